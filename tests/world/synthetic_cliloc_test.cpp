// The synthetic installation's texts by number against the numbers the client names: every
// number in the localized ranges written in the client's sources, and every number its tables
// compute (spell and ability names), has a text in tools/make_install/cliloc_texts.cpp; every
// tooltip number of the "tooltips" table named in the sources has its tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/string_tables.h"
#include "tools/make_install/install_writer.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"
#include "world_test_support.h"

namespace {

// The ranges localized string numbers lie in.
bool IsLocalizedRange(int64_t n) {
    // Both ends of each range count: 509999 is localized, 510000 is not.
    return (n >= 500000 && n <= 509999) || (n >= 1000000 && n <= 1199999) || (n >= 3000000 && n <= 3099999);
}

// Numbers in those ranges that are no text of their own: where they stand (a file, and the
// number, or 0 for every number of the file) and why.
struct CNotShown {
    // Must equal the path the scan builds, relative to the source root and with forward slashes. A
    // file that moves needs its entries changed with it.
    std::string_view file;
    int64_t number;
    std::string_view why;
};
// An entry excuses its number only in the file it names: 500000 in gump/tooltip.h passes, while
// the same number in a file without an entry still needs a text. Number 0 takes the whole file out
// of the check.
constexpr CNotShown kNotShown[] = {
    {"base/cliloc.cpp", 0, "the text machinery: token bounds and numbers that arrive from servers"},
    {"net/transport/huffman.cpp", 0, "bit patterns of the decoding table"},
    {"net/transport/connection.h", 524288, "a buffer size"},
    {"app/patcher.h", 1048576, "a size limit"},
    {"world/standing_height.cpp", 1000000, "a distance"},
    {"gump/tooltip.h", 500000, "where localized tooltips begin"},
    {"gump/tooltip.cpp", 500000, "where localized tooltips begin"},
    {"world/object_names.h", 1020000, "the base of the names by graphic"},
    {"world/spells.cpp", 3002010, "the base of a school's spell names"},
    {"world/spells.cpp", 1060408, "the base of a school's spell names"},
    {"world/spells.cpp", 1060384, "the base of a school's spell names"},
    {"world/spells.cpp", 1060194, "the base of a school's spell names"},
    {"world/spells.cpp", 1060109, "the base of a school's spell names"},
    {"world/spells.cpp", 1062862, "the base of spell descriptions, which no window shows yet"},
    {"world/spells.cpp", 1062778, "the base of spell descriptions, which no window shows yet"},
    {"world/spells.cpp", 1061289, "the base of spell descriptions, which no window shows yet"},
    {"world/weapon_abilities.cpp", 1028837, "the base of the ability names"},
    {"windows/generic_gump.cpp", 1051000, "the base of the virtue names (every one has its text)"},
    {"world/weapon_abilities.cpp", 1061692, "the base of ability descriptions, which no window shows yet"},
};

bool IsNotShown(const std::string& file, int64_t number) {
    return std::any_of(std::begin(kNotShown), std::end(kNotShown), [&](const CNotShown& entry) {
        return entry.file == file && (entry.number == 0 || entry.number == number);
    });
}

// The source without its comments and its string and character literals (each replaced by a
// blank, line breaks kept).
std::string CodeOnly(const std::string& source) {
    // One pass that chooses by the character at i and the one after it. Raw strings must be tested
    // before plain quotes, or the first quote inside a raw string would end it.
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '/' && next == '/') {
            // Stops on the line break without taking it, so the next round copies it and line
            // numbers keep matching the source.
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            const size_t end = source.find("*/", i + 2);
            // An unclosed comment runs to the end of the source. The line breaks between i and
            // stop are written out so that later numbers keep their line.
            const size_t stop = end == std::string::npos ? source.size() : end + 2;
            out.append(
                static_cast<size_t>(std::count(source.begin() + static_cast<std::ptrdiff_t>(i),
                                               source.begin() + static_cast<std::ptrdiff_t>(stop), '\n')),
                '\n');
            i = stop;
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
            // The delimiter is part of the closing mark: for R"x(a)x" open is i + 3, the delimiter
            // is the one character x, and close is )x" as a whole.
            const size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open);
            i = end == std::string::npos ? source.size() : end + close.size();
            out += ' ';
        } else if (c == '"' || c == '\'') {
            // A backslash takes the next character along, so an escaped quote does not end the
            // literal. c holds the quote that opened it, so the other kind inside is plain
            // content.
            for (++i; i < source.size() && source[i] != c && source[i] != '\n'; ++i)
                if (source[i] == '\\') ++i;
            ++i;
            out += ' ';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

struct CNamedNumber {
    std::string place; // file:line
    int64_t number;
};

// Every decimal literal in the client's sources that the test picks, with where it stands.
template <typename Pick> std::vector<CNamedNumber> NumbersInClientSources(Pick pick) {
    namespace fs = std::filesystem;
    const fs::path root(QM_SOURCE_DIR);
    // Everything at the top that is not the client: tools, tests, documents, build trees.
    const std::set<std::string> kNotClient = {"tools", "tests", "docs", "scripts", "cmake"};
    std::vector<CNamedNumber> found;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        // Only folders directly below the root are entered; files lying loose at the top are not
        // scanned. Searching with rfind from position 0 is a prefix test, so build and build-debug
        // are both skipped.
        if (!top.is_directory() || name[0] == '.' || kNotClient.count(name) || name.rfind("build", 0) == 0)
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string code = CodeOnly(buffer.str());
            const std::string file = fs::relative(entry.path(), root).generic_string();
            int line = 1;
            for (size_t i = 0; i < code.size(); ++i) {
                if (code[i] == '\n') ++line;
                // A number starts at a digit that does not continue a name or a fraction: the 2 of
                // row2 and the 5 of .5 are passed over.
                if (!std::isdigit(static_cast<unsigned char>(code[i])) ||
                    (i > 0 && (std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_' ||
                               code[i - 1] == '.')))
                    continue;
                // Letters and points join the token, so 0x1F4 or 2.5f is seen whole and rejected
                // below instead of leaving a piece that looks like a decimal number.
                size_t end = i;
                while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) ||
                                             code[end] == '_' || code[end] == '.' || code[end] == '\''))
                    ++end;
                std::string token = code.substr(i, end - i);
                // Leaves i on the token's last character; the loop's own step then lands on the
                // one after it, so a line break there is still counted.
                i = end - 1;
                token.erase(std::remove(token.begin(), token.end(), '\''), token.end()); // digit separators
                while (!token.empty() && (token.back() == 'u' || token.back() == 'U' || token.back() == 'l' ||
                                          token.back() == 'L'))
                    token.pop_back();
                // At most nine digits keep std::stoll from overflowing and the later casts to
                // int32_t exact, since 999999999 is below 2147483647.
                if (token.empty() || token.size() > 9 ||
                    !std::all_of(token.begin(), token.end(), [](char d) { return d >= '0' && d <= '9'; }))
                    continue;
                const int64_t number = std::stoll(token);
                // pick gets the file without the line, so entries in kNotShown survive edits that
                // shift lines.
                if (pick(file, number)) found.push_back({file + ":" + std::to_string(line), number});
            }
        }
    }
    return found;
}

std::map<int32_t, std::string> EnglishTexts() {
    std::map<int32_t, std::string> texts;
    // A number listed twice would silently keep its later text here, so this map cannot reveal
    // duplicates; the order test checks the list itself.
    for (const ClilocEntry& entry : SyntheticEnglishCliloc())
        texts[entry.id] = entry.text;
    return texts;
}

// A strict less-than between neighbours covers both claims: 5 after 7 is out of order, 7 after 7
// is a duplicate, and either fails.
TEST(SyntheticCliloc, EachTableRunsInAscendingOrderWithOneTextPerNumber) {
    for (std::string_view language : {"enu", "deu"}) {
        const std::span<const CNumberedText> texts = SyntheticClilocTexts(language);
        ASSERT_FALSE(texts.empty()) << language;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_FALSE(texts[i].text.empty()) << language << " " << texts[i].id;
            if (i > 0) {
                EXPECT_LT(texts[i - 1].id, texts[i].id) << language << ": out of order or twice";
            }
        }
    }
    // The names by graphic join the English table without taking a number twice.
    const std::vector<ClilocEntry> written = SyntheticEnglishCliloc();
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_LT(written[i - 1].id, written[i].id) << written[i].id << " twice";
    const std::map<int32_t, std::string> texts = EnglishTexts();
    EXPECT_EQ(texts.at(kClilocGraphicNames + 8), "coin");
}

// The scan gives the numbers with their places, EnglishTexts those that have a text; what is only
// in the first fails. The German table is not asked.
TEST(SyntheticCliloc, EveryNumberTheClientsSourcesNameHasAText) {
    const std::map<int32_t, std::string> texts = EnglishTexts();
    const std::vector<CNamedNumber> named =
        NumbersInClientSources([](const std::string& file, int64_t number) {
            return IsLocalizedRange(number) && !IsNotShown(file, number);
        });
    // The scan sees the numbers it must (the refusal of a wrong password among them).
    EXPECT_TRUE(
        std::any_of(named.begin(), named.end(), [](const CNamedNumber& n) { return n.number == 3000036; }));
    // An empty list would pass this loop unchecked, which the known number above rules out. EXPECT
    // instead of ASSERT lets one run report all the missing numbers.
    for (const CNamedNumber& n : named)
        EXPECT_TRUE(texts.count(static_cast<int32_t>(n.number)))
            << n.place << ": " << n.number
            << " has no text: add its line to tools/make_install/cliloc_texts.cpp, or, when it is no text "
               "of its own, to kNotShown in this test with the reason";
}

// These numbers are computed from bases, so the source scan cannot see them; the client's own
// functions supply them here.
TEST(SyntheticCliloc, EverySpellAndAbilityNameHasItsText) {
    const std::map<int32_t, std::string> texts = EnglishTexts();
    ASSERT_EQ(GetSpellCount(), kSpellCount);
    for (int32_t n = 0; n < GetSpellCount(); ++n) {
        const int32_t id = GetSpellIdAt(n);
        const auto text = texts.find(GetSpellClilocId(id));
        ASSERT_NE(text, texts.end()) << "spell " << id;
        EXPECT_EQ(text->second, GetSpellName(id));
    }
    // Runs one past each end. 0 and kAbilityCount + 1 need a text too, but only 1 to kAbilityCount
    // are compared with GetAbilityName.
    for (int32_t n = 0; n <= kAbilityCount + 1; ++n) {
        const auto text = texts.find(GetAbilityNameClilocId(n));
        ASSERT_NE(text, texts.end()) << "ability " << n;
        if (n >= 1 && n <= kAbilityCount) {
            EXPECT_EQ(text->second, GetAbilityName(n));
        }
    }
}

TEST(SyntheticTooltips, EveryTooltipNumberTheClientsSourcesNameHasItsTooltip) {
    const std::span<const CNumberedText> tooltips = SyntheticTooltipTexts();
    std::map<int32_t, std::string_view> texts;
    for (size_t i = 0; i < tooltips.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(tooltips[i - 1].id, tooltips[i].id) << "out of order or twice";
        }
        texts[tooltips[i].id] = tooltips[i].text;
    }
    const std::vector<CNamedNumber> named = NumbersInClientSources([](const std::string&, int64_t number) {
        // kNotShown does not apply here: an unrelated constant that falls among these 1000 numbers
        // needs a tooltip text as well.
        return number >= kTooltipTableFirst && number < kTooltipTableFirst + 1000;
    });
    EXPECT_TRUE(
        std::any_of(named.begin(), named.end(), [](const CNamedNumber& n) { return n.number == 100019; }));
    for (const CNamedNumber& n : named)
        EXPECT_TRUE(texts.count(static_cast<int32_t>(n.number)))
            << n.place << ": tooltip " << n.number
            << " has no text in tools/make_install/string_table_writer.cpp";

    // The written table holds each text at its place, the gaps empty.
    CTempInstall install;
    ASSERT_TRUE(WriteStringTableFiles(install.Dir()));
    const CStringTable* table = OpenStringTable("tooltips", "enu", "tooltips", true, false, true);
    ASSERT_NE(table, nullptr);
    // Strings are asked for by place, tooltips by full number: place 19 is compared with tooltip
    // 100019.
    const CWideString* next = table->GetString(19);
    ASSERT_NE(next, nullptr);
    const std::string_view expected = texts.at(100019);
    // A null text counts as empty and fails the comparison instead of crashing. The expected text
    // is widened character by character, which suits plain ASCII only.
    EXPECT_EQ(std::u16string(next->GetText() ? next->GetText() : u""),
              std::u16string(expected.begin(), expected.end()));
    ASSERT_NE(table->GetString(3), nullptr);
    EXPECT_TRUE(table->GetString(3)->IsEmpty());
    DestroyStringTables();
}

} // namespace
