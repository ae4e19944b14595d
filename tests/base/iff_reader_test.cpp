/*
 * Builds IFF images in memory with the install writer and checks that the reader walks them
 * correctly and refuses damaged ones. Blocks nest, so an inner chunk or form has to be left before
 * the one around it, and leaving a block puts the reader at the next sibling. The first tests
 * follow known images step by step. The last one changes bytes at random and sends each image
 * through a recursive walk, which compares positions, lengths and copied strings with the image
 * and buffer sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/iff_reader.h"
#include "tools/make_install/install_writer.h"

namespace {

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The view carries its own length, so zero bytes inside the text are kept, as the four bytes of
// "enu\0" require.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// FORM DATA { CODE "abcde" (padded), FORM LANG { NAME "enu\0" } }, then a sibling chunk NEXT.
std::vector<uint8_t> SampleImage() {
    // CODE takes 8 + 5 + 1 = 14 bytes and LANG 12 + 8 + 4 = 24. With its own 12-byte head DATA
    // ends at offset 50, and NEXT ends the image at 60.
    auto code = EncodeIffChunk("CODE", Bytes("abcde"));
    auto lang = EncodeIffForm("LANG", EncodeIffChunk("NAME", Bytes(std::string_view("enu\0", 4))));
    return Join({EncodeIffForm("DATA", Join({code, lang})), EncodeIffChunk("NEXT", Bytes("zz"))});
}

TEST(IffReaderTest, FormsChunksPaddingAndSiblings) {
    std::vector<uint8_t> image = SampleImage();
    CIffReader reader(image);
    EXPECT_FALSE(reader.AtBlockEnd());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // The form in front is DATA, so asking for LANG fails, and the refusal leaves the reader where
    // it was: DATA can still be entered below.
    EXPECT_FALSE(reader.EnterForm(IffTag("LANG")));
    EXPECT_TRUE(reader.IsForm(0));
    ASSERT_TRUE(reader.EnterForm(IffTag("DATA")));
    // Zero matches any type in EnterForm, but it is no wildcard for the tag in EnterChunk.
    EXPECT_FALSE(reader.EnterChunk(0));
    EXPECT_EQ(reader.PeekTag(), IffTag("CODE"));

    const size_t codeStart = reader.GetOffset();
    ASSERT_TRUE(reader.EnterChunk(IffTag("CODE")));
    EXPECT_EQ(reader.GetRemaining(), 5u);
    // With true as the second argument the chunk can be left although none of its five bytes were
    // read.
    EXPECT_TRUE(reader.ExitChunk(IffTag("CODE"), true));
    EXPECT_EQ(reader.GetOffset(), codeStart + 14); // 8 + 5 + one pad byte

    ASSERT_TRUE(reader.EnterForm(0));
    ASSERT_TRUE(reader.EnterChunk(IffTag("NAME")));
    char name[8];
    EXPECT_EQ(reader.ReadString(name), 3u);
    EXPECT_STREQ(name, "enu");
    EXPECT_TRUE(reader.AtBlockEnd());
    EXPECT_TRUE(reader.ExitChunk());
    EXPECT_TRUE(reader.AtBlockEnd());
    EXPECT_TRUE(reader.ExitForm());
    EXPECT_TRUE(reader.AtBlockEnd()); // the end of DATA
    EXPECT_TRUE(reader.ExitForm());
    EXPECT_EQ(reader.PeekTag(), IffTag("NEXT"));
    EXPECT_FALSE(reader.ExitForm());
    EXPECT_FALSE(reader.ExitChunk());
}

TEST(IffReaderTest, IntegersAndStringsStayInsideTheBlockAndTheBuffer) {
    // The same four bytes come twice: read low byte first they give 1, read high byte first
    // 0x01000000 = 16777216. Then follow "longer" with its terminator and two letters without one,
    // 17 bytes in all, so the writer adds a pad byte.
    const uint8_t data[] = {1, 0, 0, 0, 1, 0, 0, 0, 'l', 'o', 'n', 'g', 'e', 'r', 0, 'x', 'y'};
    std::vector<uint8_t> image = EncodeIffChunk("INTS", data);
    CIffReader reader(image);
    ASSERT_TRUE(reader.EnterChunk(IffTag("INTS")));
    EXPECT_EQ(reader.ReadInt32(false), 1u);
    EXPECT_EQ(reader.ReadInt32(true), 16777216u);
    char small[4];
    EXPECT_EQ(reader.ReadString(small), 3u);
    EXPECT_STREQ(small, "lon");
    EXPECT_EQ(reader.GetRemaining(), 2u); // past the whole string
    // No terminator before the block ends: cut there; the pad byte is not read.
    char rest[8];
    EXPECT_EQ(reader.ReadString(rest), 2u);
    EXPECT_STREQ(rest, "xy");
    EXPECT_TRUE(reader.AtBlockEnd());
    // Reading an integer at the end of the block gives 0 and does not move into the pad byte.
    EXPECT_EQ(reader.ReadInt32(false), 0u);
    EXPECT_TRUE(reader.AtBlockEnd());
    EXPECT_EQ(reader.ReadString({}), 0u);
}

TEST(IffReaderTest, DeepNestingGrowsTheStack) {
    std::vector<uint8_t> image = EncodeIffChunk("LEAF", Bytes("x"));
    for (int i = 0; i < 64; ++i)
        image = EncodeIffForm("NEST", image);
    CIffReader reader(image);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(reader.EnterForm(IffTag("NEST"))) << i;
    ASSERT_TRUE(reader.EnterChunk(IffTag("LEAF")));
    EXPECT_EQ(reader.GetDepth(), 65u);
    EXPECT_TRUE(reader.ExitChunk());
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(reader.ExitForm());
    EXPECT_EQ(reader.GetOffset(), image.size());
}

TEST(IffReaderTest, TruncatedAndDamagedImagesAreRefused) {
    std::vector<uint8_t> whole = SampleImage();
    // DATA announces 42 bytes after its eight-byte header, but only 12 of them are left in the cut
    // image.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 20);
    CIffReader truncated(cut);
    EXPECT_FALSE(truncated.EnterForm(IffTag("DATA")));
    EXPECT_FALSE(truncated.EnterChunk(IffTag("FORM")));
    EXPECT_EQ(truncated.GetOffset(), 0u);

    // A child that claims to run past its parent.
    std::vector<uint8_t> overlong = EncodeIffForm("DATA", EncodeIffChunk("CODE", Bytes("abcd")));
    // Sizes are stored high byte first, so byte 7 of the CODE header is the lowest one. It changes
    // the size from 4 to 9, while the parent has only 4 bytes left.
    overlong[12 + 7] = 9;
    CIffReader parent(overlong);
    ASSERT_TRUE(parent.EnterForm(0));
    EXPECT_FALSE(parent.EnterChunk(IffTag("CODE")));

    // A negative size and a FORM too small for its type.
    std::vector<uint8_t> negative = EncodeIffChunk("CODE", Bytes("abcd"));
    negative[4] = 0x80;
    EXPECT_FALSE(CIffReader(negative).EnterChunk(IffTag("CODE")));
    // The four type bytes are present in the image, but a size of 2 does not cover them, so the
    // size alone causes the refusal.
    std::vector<uint8_t> tiny = Join({Bytes("FORM"), {0, 0, 0, 2}, Bytes("DATA")});
    EXPECT_FALSE(CIffReader(tiny).EnterForm(0));
    std::vector<uint8_t> empty;
    CIffReader nothing(empty);
    EXPECT_EQ(nothing.PeekTag(), 0u);
    EXPECT_FALSE(nothing.IsForm(0));
}

// Walks whatever blocks a damaged image seems to hold and counts the blocks entered; every
// place and length the reader gives stays inside the image, and every text it copies is
// terminated within its buffer.
size_t WalkEverything(CIffReader& reader, size_t imageSize, int depth) {
    char text[16];
    size_t blocks = 0;
    while (depth < 80 && reader.PeekTag() != 0) {
        bool form = reader.EnterForm(0);
        // Passing the peeked tag back accepts a chunk of any name. If that fails too, the header
        // is unusable and the walk stops instead of meeting it again.
        if (!form && !reader.EnterChunk(reader.PeekTag())) return blocks;
        ++blocks;
        EXPECT_LE(reader.GetOffset() + reader.GetRemaining(), imageSize);
        if (form) {
            blocks += WalkEverything(reader, imageSize, depth + 1);
            reader.ExitForm();
        } else {
            // The low bit of the depth picks the byte order, so nested chunks exercise both.
            reader.ReadInt32(depth & 1);
            const size_t stored = reader.ReadString(text);
            EXPECT_LT(stored, sizeof text);
            EXPECT_EQ(std::strlen(text), stored);
            EXPECT_EQ(reader.GetRemainingBytes().size(), reader.GetRemaining());
            reader.ExitChunk(0, true);
        }
        EXPECT_LE(reader.GetOffset(), imageSize);
        if (reader.AtBlockEnd()) return blocks;
    }
    return blocks;
}

TEST(IffReaderTest, MutatedImagesNeverReadOutside) {
    std::vector<uint8_t> seed = SampleImage();
    {
        CIffReader whole(seed);
        EXPECT_EQ(WalkEverything(whole, seed.size(), 0), 5u) << "DATA, CODE, LANG, NAME and NEXT";
    }
    // The fixed seed gives the same 3000 images on each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> image = seed;
        for (int flips = 1 + random() % 4; flips > 0; --flips)
            image[random() % image.size()] = static_cast<uint8_t>(random());
        // The new length runs from 0 to the full 60 bytes, so empty and uncut images both occur.
        image.resize(random() % (image.size() + 1));
        CIffReader reader(image);
        // Each block entered has a header of its own: no more blocks than eight-byte headers fit.
        EXPECT_LE(WalkEverything(reader, image.size(), 0) * 8, image.size());
    }
}

} // namespace
