// The IFF string tables: loading, keys, id ranges, layout and damaged tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "base/string_tables.h"
#include "base/texts_test_folder.h"
#include "tools/make_install/install_writer.h"

namespace {

void U32(std::string& out, uint32_t v) {
    char bytes[4];
    StoreU32LE(bytes, v);
    out.append(bytes, 4);
}

// The span only points into the string, which must outlive every use of the result.
std::span<const uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string Block(const char* tag, const std::string& data) {
    return AsText(EncodeIffChunk(tag, AsBytes(data)));
}

std::string Form(const char* type, const std::string& children) {
    return AsText(EncodeIffForm(type, AsBytes(children)));
}

// The zero after the code and the one after the identity are added as characters, because
// appending a C string would drop them. A character size of 1 goes with 8-bit texts and 2 with
// 16-bit ones. The count is written as given, which lets a test announce more strings than it
// stores.
std::string Info(const char* code, uint32_t characterSize, const char* identity, uint32_t count) {
    std::string info = std::string(code) + '\0';
    U32(info, characterSize);
    U32(info, 0);
    info += std::string(identity) + '\0';
    U32(info, 0);
    U32(info, count);
    return Block("INFO", info);
}

std::string Table(const std::string& info, const std::string& chunks) {
    return Form("DATA", Form("LANG", info + chunks));
}

// The strings lie back to back, each closed by its own zero, so a string's place follows from
// counting terminators.
std::string Texts(std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* text : texts)
        out += std::string(text) + '\0';
    return Block("TEXT", out);
}

std::string Ints(const char* tag, std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values)
        U32(out, v);
    return Block(tag, out);
}

// A missing string becomes "(null)", so a failed lookup shows up as a failed comparison instead of
// a null access, and differs from an empty text.
std::u16string Text(const CWideString* s) {
    return s && s->GetText() ? std::u16string(s->GetText()) : u"(null)";
}

} // namespace

// TKEY gives a place, a key count and then the keys: 0, 2, 5, 9 assigns keys 5 and 9 to string 0,
// then 1, 1, 9 assigns key 9 to string 1, and 2, 0 leaves string 2 without keys. TIME holds a
// first and last id for each string, POSN two numbers and COLR three. The JUNK chunk and the SKIP
// form have to be passed over, so the text inside SKIP must not raise the count above 3.
TEST(StringTables, KeysRangesAndLayout) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    folder.Write("install/keys.enu",
                 Table(Info("enu", 1, "keys", 3),
                       Texts({"zero", "one", "two"}) + Ints("TKEY", {0, 2, 5, 9, 1, 1, 9, 2, 0}) +
                           Ints("TIME", {100, 199, 150, 250, 300, 300}) + Ints("POSN", {1, 2, 3, 4, 5, 6}) +
                           Ints("COLR", {255, 128, 1, 0, 0, 0, 1, 2, 3}) + Ints("FONT", {7, 8, 9}) +
                           Block("JUNK", "xyz") + Form("SKIP", Block("TEXT", "nope"))));
    CStringTable* table = OpenStringTable("keys", "enu", "keys", false, false, true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 3);
    // Strings 0 and 1 both carry key 9; the first one wins.
    EXPECT_EQ(Text(table->GetString(9)), u"zero");
    EXPECT_EQ(Text(table->GetString(5)), u"zero");
    EXPECT_EQ(table->GetString(4), nullptr);
    EXPECT_EQ(table->GetString(0), nullptr); // with keys, numbers are keys, not places
    int32_t index = 0;
    // Id 160 lies in 100..199 and also in 150..250, and the earlier string is returned. Id 200
    // lies only in the second range.
    EXPECT_EQ(Text(table->FindByIdRange(160, index)), u"zero");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Text(table->FindByIdRange(200, index)), u"one");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(table->FindByIdRange(299, index), nullptr);
    // A miss overwrites the index with -1, so the place found by the previous search does not
    // linger.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(table->GetPositionY(2), 6);
    EXPECT_EQ(table->GetColor(0), 255 * 65536 + 128 * 256 + 1);
    EXPECT_EQ(table->GetFont(1), 8);
    // Only places 0 to 2 have a font; a place past the end gives 0.
    EXPECT_EQ(table->GetFont(3), 0);

    // Opened again: the loaded table, not a second one.
    EXPECT_EQ(OpenStringTable("KEYS", "ENU", "Keys", false, false, true), table);
    // The list still has a single entry, so opening the table under names in other letter case
    // added nothing.
    EXPECT_EQ(g_StringTables->m_Next, nullptr);
}

TEST(StringTables, WideTextsAndDamagedTables) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    std::string wide;
    // Each 16-bit unit is stored low byte first. Four units and a terminator of two zero bytes
    // make a text of 10 bytes.
    for (char16_t c : std::u16string(u"K\u00f6ln")) {
        char unit[2];
        StoreU16LE(unit, c);
        wide.append(unit, 2);
    }
    wide += std::string(2, '\0');
    folder.Write("install/wide.enu", Table(Info("enu", 2, "wide", 1), Block("TEXT", wide)));
    CStringTable* table = OpenStringTable("wide", "enu", "wide", false, false, true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Text(table->GetString(0)), u"K\u00f6ln");

    // More strings announced than the text holds, a key list of 1500 keys, and an
    // absurd count: nothing is read past the chunks and no key is lost before the thousandth.
    std::string keys;
    // One TKEY record: string 0 with 1500 keys, numbered 0 to 1499.
    U32(keys, 0);
    U32(keys, 1500);
    for (uint32_t k = 0; k < 1500; ++k)
        U32(keys, k);
    folder.Write("install/damaged.enu", Table(Info("enu", 1, "damaged", 4),
                                              Texts({"only"}) + Block("TKEY", keys) + Ints("TIME", {1, 2})));
    table = OpenStringTable("damaged", "enu", "damaged", false, false, true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Text(table->GetString(999)), u"only");
    // Keys 0 to 999 are kept and the rest are dropped, so 1000 is the first key that finds
    // nothing.
    EXPECT_EQ(table->GetString(1000), nullptr);
    int32_t index = 0;
    EXPECT_EQ(Text(table->FindByIdRange(2, index)), u"only");
    EXPECT_EQ(table->FindByIdRange(0, index), nullptr); // the missing ranges read as 0..0

    // The announced count is the largest signed 32-bit number, with only two strings behind it.
    // The count must come out below 1000, and without a TKEY chunk string 1 is still found by its
    // place.
    folder.Write("install/huge.enu", Table(Info("enu", 1, "huge", 0x7FFFFFFF), Texts({"a", "b"})));
    table = OpenStringTable("huge", "enu", "huge", false, false, true);
    ASSERT_NE(table, nullptr);
    EXPECT_LT(table->GetCount(), 1000);
    EXPECT_EQ(Text(table->GetString(1)), u"b");
}

// Damages a valid string table and a valid cliloc file in 150 rounds and loads both. Refusing a
// table is fine; one that does load must keep its count, text lengths and search results within
// what the file could hold. The fixed seed makes each run repeat the same damage.
TEST(StringTables, DamagedFilesNeverReadOutOfBounds) {
    CTextsTestFolder folder;
    folder.UseInstallation("install");
    const std::string seed =
        Table(Info("enu", 1, "fuzz", 3), Texts({"a", "bb", "ccc"}) + Ints("TKEY", {0, 1, 4, 1, 2, 5, 6}) +
                                             Ints("TIME", {1, 2, 3, 4, 5, 6}) + Ints("COLR", {1, 2, 3}));
    // The explicit lengths here and below keep the zero bytes, at which a plain C string would
    // end.
    std::string cliloc("\x02\x00\x00\x00\x01\x00", 6);
    for (int i = 0; i < 4; ++i)
        cliloc += std::string("\x20\xA1\x07\x00\x00\x05\x00hello", 12);
    std::mt19937 random(12345);
    for (int round = 0; round < 150; ++round) {
        std::string table = seed, texts = cliloc;
        for (std::string* bytes : {&table, &texts}) {
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits; ++e) {
                // The string never becomes empty, since shortening keeps at least at + 1 bytes, so
                // this remainder never divides by zero.
                const size_t at = random() % bytes->size();
                switch (random() % 3) {
                case 0:
                    (*bytes)[at] = static_cast<char>(random());
                    break;
                case 1:
                    bytes->resize(at + 1);
                    break;
                default:
                    bytes->insert(at, 1, static_cast<char>(random()));
                    break;
                }
            }
        }
        folder.Write("install/fuzz.enu", table);
        folder.Write("install/cliloc.fuzz", texts);
        if (CStringTable* loaded = OpenStringTable("fuzz", "enu", "fuzz", true, false, true)) {
            // Nothing the table holds is larger than its file.
            EXPECT_LE(static_cast<size_t>(loaded->GetCount()), table.size());
            // The numbers include a negative one, the undamaged keys 4, 5 and 6, and others that
            // match no key in the undamaged table.
            for (int32_t n = -1; n < 8; ++n)
                if (const CWideString* text = loaded->GetString(n); text && text->GetText()) {
                    EXPECT_LE(std::char_traits<char16_t>::length(text->GetText()), table.size());
                }
            int32_t index = 0;
            const CWideString* found = loaded->FindByIdRange(3, index);
            // The index and the returned string must agree: -1 goes with null, and any other value
            // has to be a valid place.
            if (index == -1) {
                EXPECT_EQ(found, nullptr);
            } else {
                EXPECT_TRUE(index >= 0 && index < loaded->GetCount()) << index;
            }
        }
        // A new table for each round keeps entries of earlier files out of the count. In the bound
        // below, a file of six bytes or less counts as 0, because the unsigned subtraction would
        // wrap for a shorter one.
        CClilocTable clilocTable;
        clilocTable.Load("cliloc.fuzz");
        // Each entry takes at least its seven-byte head after the six-byte file head.
        EXPECT_LE(clilocTable.GetCount() * 7, texts.size() > 6 ? texts.size() - 6 : 0);
        for (int32_t id = 499990; id < 500010; ++id)
            if (const std::string* text = clilocTable.Find(id)) {
                EXPECT_LE(text->size(), std::min(kMaxClilocTextBytes, texts.size()));
            }
    }
}
