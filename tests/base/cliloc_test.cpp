// Cliloc texts, the substitution of arguments, and the language of the system locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/languages.h"
#include "base/reports.h"
#include "base/texts_test_folder.h"
#include "support/locale_scope.h"

namespace {

// A negative claimedLength makes the encoder write the text's real size.
struct ClilocRecord {
    int32_t id;
    std::string text;
    int32_t claimedLength = -1; // the length field when it should lie
};

// Builds the bytes of a file: a six-byte header, then for each record the id in four bytes, one
// zero byte, the length in two bytes and the text without a terminator. Numbers go low byte first.
std::string EncodeCliloc(const std::vector<ClilocRecord>& records) {
    // The size is given because the literal holds zero bytes; read as a C string it would end
    // after the first byte.
    std::string out("\x02\x00\x00\x00\x01\x00", 6);
    for (const ClilocRecord& r : records) {
        const uint32_t id = static_cast<uint32_t>(r.id);
        const uint16_t length = static_cast<uint16_t>(r.claimedLength >= 0 ? r.claimedLength : r.text.size());
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(id >> (8 * i));
        out += '\0';
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += r.text;
    }
    return out;
}

// A string without text compares as an empty one, so tests need no null check of their own.
std::u16string Text(const CWideString& s) {
    return s.GetText() ? std::u16string(s.GetText()) : std::u16string();
}

// FormatLocalizedString changes the string in place, so each call works on a fresh one.
std::u16string Format(const char16_t* text, const char16_t* arguments, int32_t id = 1000,
                      bool literal = false) {
    CWideString s(text);
    FormatLocalizedString(s, arguments, id, literal);
    return Text(s);
}

} // namespace

TEST(Cliloc, LoadsRecordsCutsLongTextsAndStopsAtTheFileEnd) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    // The last record claims 200 bytes, but only the nine of "cut short" follow before the file
    // ends.
    folder.Write("install/cliloc.enu", EncodeCliloc({{500000, "Quellmoor"},
                                                     {500001, "first"},
                                                     {500002, std::string(5000, 'a')},
                                                     {500001, "second"},
                                                     {500003, "cut short", 200}}));
    g_ClilocTable = std::make_unique<CClilocTable>();
    ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
    // Five records leave four entries, because 500001 comes twice and the later text replaces the
    // earlier.
    EXPECT_EQ(g_ClilocTable->GetCount(), 4u);
    EXPECT_EQ(Text(GetLocalizedString(500001)), u"second");
    EXPECT_EQ(g_ClilocTable->Find(500002)->size(), kMaxClilocTextBytes);
    EXPECT_EQ(*g_ClilocTable->Find(500003), "cut short");

    EXPECT_EQ(Text(GetLocalizedString(42)), u"Error (MegaCliloc) : StringId Not Found : 42");
    // The third argument chooses the answer for an unknown id: 1 gives an empty text, 2 the same
    // error text as the call without it.
    EXPECT_EQ(Text(GetLocalizedString(42, 0, 1)), u"");
    EXPECT_EQ(Text(GetLocalizedString(42, 0, 2)), u"Error (MegaCliloc) : StringId Not Found : 42");

    std::vector<std::string> reports;
    SetReportSink([&](const ReportRecord& record) { reports.push_back(record.text); });
    EXPECT_FALSE(g_ClilocTable->Load("cliloc.xyz"));
    // The sink refers to the local vector, so it is taken out before the vector goes away.
    SetReportSink(nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Couldn't open file (cliloc.xyz)!"), std::string::npos);

    // A header cut short or a record header cut short holds nothing more.
    folder.Write("install/short.enu", EncodeCliloc({{7, "seven"}}) + std::string("\x08\x00\x00", 3));
    // A record header takes seven bytes. The three stray bytes after the first record are too few
    // for one, so loading succeeds with that record alone.
    CClilocTable shortTable;
    ASSERT_TRUE(shortTable.Load("short.enu"));
    EXPECT_EQ(shortTable.GetCount(), 1u);
}

TEST(Cliloc, FormatSubstitutesArguments) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    folder.Write("install/cliloc.enu", EncodeCliloc({{500000, "Quellmoor"}, {1999999, "last"}}));
    // The cases with #500000 and #1999999 take their texts from this global table.
    g_ClilocTable = std::make_unique<CClilocTable>();
    ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));

    // Arguments are split at tabs and counted from 1. An empty one in the middle counts, so
    // "a\t\tc" gives "a|" for the first two, but a tab at the very end opens no further argument:
    // "a\t" has no second. An argument that starts with # is looked up as an id, except when
    // literal is set or the text's own id is 1041473. Null or empty arguments leave the text as it
    // is.
    struct Case {
        const char16_t* text;
        const char16_t* arguments;
        int32_t id;
        bool literal;
        const char16_t* expected;
    } cases[] = {
        {u"You see ~1_NAME~.", u"a dog", 1000, false, u"You see a dog."},
        {u"~1~ and ~2_B~", u"x\ty", 1000, false, u"x and y"},
        {u"~1~|~2~", u"\tb", 1000, false, u"|b"},
        {u"~1~|~2~", u"a\t\tc", 1000, false, u"a|"},
        {u"~2_X~", u"a\t", 1000, false, u"Error (TID): Token Out of Range : 2 : 1000"},
        {u"~3_X~", u"a\tb", 77, false, u"Error (TID): Token Out of Range : 3 : 77"},
        {u"~0~", u"a", 77, false, u"Error (TID): Token Out of Range : 0 : 77"},
        {u"Welcome to ~#500000~!", u"x", 1000, false, u"Welcome to Quellmoor!"},
        {u"~#1999999~", u"x", 1000, false, u"last"},
        {u"~#12~", u"x", 5, false, u"Error (TID): Token Out of Range : 12 : 5"},
        {u"~1_PLACE~", u"#500000", 1000, false, u"Quellmoor"},
        {u"~1_PLACE~", u"#500000", 1000, true, u"#500000"},
        {u"~1_PLACE~", u"#500000", 1041473, false, u"#500000"},
        {u"~1_PLACE~", u"#2000000", 9, false, u"Error (TID): Provided Token Out of Range : 2000000 : 9"},
        {u"100\\~ sure, ~1~", u"x", 1000, false, u"100\\~ sure, x"},
        {u"open ~1 and never closed", u"x", 1000, false, u"open ~1 and never closed"},
        {u"~1~", nullptr, 1000, false, u"~1~"},
        {u"~1~", u"", 1000, false, u"~1~"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.text, c.arguments, c.id, c.literal), c.expected)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));

    // Arguments beyond the 32nd are not used.
    std::u16string many;
    // Argument i is the letter 'A' + i % 26, so the 32nd is 'A' + 6, a G.
    for (int i = 1; i <= 40; ++i)
        many += (i > 1 ? u"\t" : u"") + std::u16string(1, static_cast<char16_t>(u'A' + (i % 26)));
    EXPECT_EQ(Format(u"~32~", many.c_str()), std::u16string(1, static_cast<char16_t>(u'A' + 6)));
    EXPECT_EQ(Format(u"~33~", many.c_str()), u"Error (TID): Token Out of Range : 33 : 1000");
}

// The country counts where a language has several codes, as de_DE and de_AT show; what follows a
// dot or an @ does not change the result. Unknown locales fall back to enu.
TEST(Languages, SystemLocaleCodes) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"de_DE.UTF-8", "deu"}, {"de_AT", "dea"}, {"en_GB.utf8", "eng"}, {"en_US", "enu"},
                 {"pt_BR", "ptb"},       {"pt_PT", "ptg"}, {"zh_TW.Big5", "cht"}, {"zh_CN", "chs"},
                 {"fr_FR@euro", "fra"},  {"C", "enu"},     {"POSIX", "enu"},      {"xx_YY", "enu"}};
    for (const Case& c : cases) {
        CLocaleScope locale(c.locale);
        EXPECT_EQ(GetSystemLanguageCode(), c.code) << c.locale;
    }
    CLocaleScope none(nullptr);
    EXPECT_EQ(GetSystemLanguageCode(), "enu");
    // The answer changes from enu to ita within one scope, so the locale has to be read at each
    // call and not kept from the first.
    setenv("LANG", "it_IT.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguageCode(), "ita");
}
