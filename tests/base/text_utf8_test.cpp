/*
 * Checks both directions of the conversion between UTF-8 and UTF-16 units, each unit being
 * converted by itself: a surrogate takes three bytes of its own, and a four-byte sequence becomes
 * a single replacement character. Tables cover well-formed and broken input and the limits of the
 * destination. Random bytes and a round trip of every non-zero unit then run the decoder and the
 * encoder one after the other. Buffers are mostly sized to the limit passed in, so a stray access
 * falls outside the allocation.
 */
#include "base/text_utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char16_t R = kReplacementChar;

// The source on the heap with nothing after its terminator, so the sanitizer
// sees a read past it.
std::unique_ptr<char[]> ExactSource(const std::string& bytes) {
    auto source = std::make_unique<char[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), source.get());
    source[bytes.size()] = 0;
    return source;
}

// The result is read up to its terminator, so this relies on Utf8ToWide storing one within n
// units; the 0x5555 filling would not stand in for it.
std::u16string Decode(const std::string& bytes, int32_t n = 64) {
    const auto source = ExactSource(bytes);
    std::vector<char16_t> destination(static_cast<size_t>(n), 0x5555);
    Utf8ToWide(destination.data(), source.get(), n);
    return std::u16string(destination.data());
}

TEST(TextUtf8, DecodesOneToThreeByteSequencesAndReplacesBrokenOnes) {
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    // E4 B8 80 decodes as 0x4000 + 0xE00 + 0 = 0x4E00. A broken or over-long sequence yields one
    // replacement for the lead byte and the continuation bytes that belong to it, while F8 is no
    // lead byte, so its five bytes yield five. Literals are split before an A, which would
    // otherwise extend the hex escape.
    const Case cases[] = {
        {"A", u"A"},
        {"\xC2\x80", u"\u0080"},                     // smallest two-byte character
        {"\xC3\xA9", u"\u00e9"},                     //
        {"\xDF\xBF", u"\u07ff"},                     //
        {"\xE0\xA0\x80", u"\u0800"},                 // smallest three-byte character
        {"\xE4\xB8\x80", u"\u4e00"},                 //
        {"\xEF\xBF\xBF", u"\uffff"},                 //
        {"\xED\xA0\x80", std::u16string(1, 0xD800)}, // a surrogate unit, as WideToUtf8 writes it
        {"\xF0\x9F\x98\x80", {R}},                   // outside the Basic Multilingual Plane: one character
        {"\xF0\x9F\x98\x80"
         "A",
         {R, u'A'}},               // ... and nothing after it is swallowed
        {"\xF4\x90\x80\x80", {R}}, // beyond U+10FFFF
        {"\x80", {R}},             // stray continuation byte
        {"\xBF"
         "A",
         {R, u'A'}},           //
        {"\xC3", {R}},         // cut short by the terminator
        {"\xE4\xB8", {R}},     //
        {"\xF0\x9F\x98", {R}}, //
        {"\xE4\xB8"
         "A",
         {R, u'A'}},                 // cut short by an ordinary character
        {"\xC3\xC3\xA9", {R, 0xE9}}, // cut short by the next lead byte
        {"\xC0\x80"
         "A",
         {R, u'A'}},                               // over-long zero does not end the text
        {"\xC1\xBF", {R}},                         //
        {"\xE0\x80\x80", {R}},                     //
        {"\xF0\x8F\xBF\xBF", {R}},                 //
        {"\xF8\x88\x80\x80\x80", {R, R, R, R, R}}, // no five-byte forms
        {"\xFF"
         "A",
         {R, u'A'}}, //
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.text) << testing::PrintToString(std::string(c.bytes));
}

TEST(TextUtf8, DecodingKeepsInsideTheDestination) {
    struct Case {
        const char* bytes;
        int32_t n;
        std::u16string text;
        // One past the stored terminator: abcde with n 3 stores a, b and the terminator, giving 3,
        // while n 7 gives 6.
        ptrdiff_t end; // returned position minus the destination
    };
    const Case cases[] = {
        {"abcde", 3, u"ab", 3},    // the last slot is always the terminator
        {"abcde", 5, u"abcd", 5},  //
        {"abcde", 6, u"abcde", 6}, // the source's terminator fits and is stored
        {"abcde", 7, u"abcde", 6}, //
        {"abcde", 1, u"", 1},      //
        {"\xC3\xA9\xE4\xB8\x80", 2, u"\u00e9", 2},
        {"\xE4\xB8", 2, {R}, 2}, //
    };
    for (const Case& c : cases) {
        const auto source = ExactSource(c.bytes);
        std::vector<char16_t> destination(static_cast<size_t>(c.n), 0x5555);
        char16_t* end = Utf8ToWide(destination.data(), source.get(), c.n);
        EXPECT_EQ(std::u16string(destination.data()), c.text) << c.bytes << " n=" << c.n;
        EXPECT_EQ(end - destination.data(), c.end) << c.bytes << " n=" << c.n;
    }
    char16_t untouched[2] = {u'x', 0};
    // With n 0 not even a terminator may be written.
    EXPECT_EQ(Utf8ToWide(untouched, "abc", 0), untouched);
    EXPECT_EQ(untouched[0], u'x');
    EXPECT_EQ(Utf8ToWide(nullptr, "abc", 4), nullptr);
    // A null source stores an empty text, yet the returned position is the destination itself and
    // not one past the terminator.
    EXPECT_EQ(Utf8ToWide(untouched, nullptr, 2), untouched);
    EXPECT_EQ(untouched[0], 0);
}

// Random byte soup, mostly of lead and continuation bytes, through exactly
// sized buffers: the sanitizer fails the test on any read or write outside.
TEST(TextUtf8, RandomBytesNeverLeaveTheirBuffers) {
    std::mt19937 random(99);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const size_t length = random() % 12;
        for (size_t i = 0; i < length; ++i) {
            // A quarter are continuation bytes, a quarter 0xC0 to 0xFF, and the rest any value but
            // zero, which would end the text early.
            const uint32_t pick = random() % 4;
            uint8_t byte = pick == 0   ? 0x80 + random() % 0x40
                           : pick == 1 ? 0xC0 + random() % 0x40
                                       : 1 + random() % 0xFF;
            bytes += static_cast<char>(byte);
        }
        const int32_t n = 1 + static_cast<int32_t>(random() % 16);
        const auto source = ExactSource(bytes);
        std::vector<char16_t> destination(static_cast<size_t>(n));
        char16_t* end = Utf8ToWide(destination.data(), source.get(), n);
        ASSERT_LE(end - destination.data(), n);
        // Shorter texts pass through the vector's own zeros; for a text that fills the buffer this
        // proves that the last slot went to the terminator.
        ASSERT_EQ(destination[static_cast<size_t>(n) - 1], 0);

        // As many bytes as there were units: a unit can need three, so the encoder often runs out
        // of room.
        std::vector<char> encoded(static_cast<size_t>(n));
        const int32_t written = WideToUtf8(encoded.data(), destination.data(), n);
        ASSERT_GE(written, 1);
        ASSERT_LE(written, n);
        ASSERT_EQ(encoded[static_cast<size_t>(written) - 1], 0);
    }
}

TEST(TextUtf8, EveryUnitRoundTrips) {
    std::u16string all;
    // Zero is left out because it would end the text. The counter is wider than char16_t, which
    // could never exceed 0xFFFF and would loop forever.
    for (uint32_t c = 1; c <= 0xFFFF; ++c)
        all += static_cast<char16_t>(c);
    const int32_t size = WideToUtf8(nullptr, all.c_str(), 0);
    // 127 + 3840 + 190464 bytes and the terminator make 194432.
    EXPECT_EQ(size, 0x7F * 1 + (0x800 - 0x80) * 2 + (0x10000 - 0x800) * 3 + 1);
    // A buffer of just size bytes would lose the last character, since the encoder leaves the
    // final byte unused.
    std::vector<char> encoded(static_cast<size_t>(size) + 2);
    EXPECT_EQ(WideToUtf8(encoded.data(), all.c_str(), size + 2), size);
    std::vector<char16_t> decoded(all.size() + 1);
    Utf8ToWide(decoded.data(), encoded.data(), static_cast<int32_t>(decoded.size()));
    // Compared inside EXPECT_TRUE so that a failure does not print all 65535 units.
    EXPECT_TRUE(std::u16string(decoded.data()) == all);
}

TEST(TextUtf8, EncodingNeverUsesTheLastByte) {
    struct Case {
        const char16_t* text;
        int32_t n;
        std::string bytes; // terminator included
    };
    // The two characters need 2 + 3 bytes and a terminator, 6 in all, but with n 6 the second is
    // dropped to keep the last byte free; n 7 is the first size that takes both. A character is
    // left out whole, never split. Lengths are given explicitly because the terminator belongs to
    // the expected bytes.
    const Case cases[] = {
        {u"\u00e9\u4e00", 4, std::string("\xC3\xA9\0", 3)},
        {u"\u00e9\u4e00", 6, std::string("\xC3\xA9\0", 3)},
        {u"\u00e9\u4e00", 7, std::string("\xC3\xA9\xE4\xB8\x80\0", 6)},
        {u"ab", 3, std::string("a\0", 2)},
        {u"abc", 5, std::string("abc\0", 4)},
        {u"abc", 1, std::string("\0", 1)},
        {u"abc", 2, std::string("\0", 1)},
        {u"\u07ff\u0800", 16, std::string("\xDF\xBF\xE0\xA0\x80\0", 6)},
    };
    for (const Case& c : cases) {
        std::vector<char> destination(static_cast<size_t>(c.n), '\x55');
        const int32_t written = WideToUtf8(destination.data(), c.text, c.n);
        EXPECT_EQ(std::string(destination.data(), static_cast<size_t>(written)), c.bytes)
            << testing::PrintToString(std::u16string(c.text)) << " n=" << c.n;
        // With n 1 the only byte has to hold the terminator, so there is no spare one to check.
        if (c.n > 1) {
            EXPECT_EQ(destination.back(), '\x55')
                << testing::PrintToString(std::u16string(c.text)) << " n=" << c.n;
        }
    }
    // A null destination with n 0 only measures, terminator included: 2 + 3 + 1. With any other n,
    // as in the last check, it is refused with 0.
    EXPECT_EQ(WideToUtf8(nullptr, u"\u00e9\u4e00", 0), 6);
    EXPECT_EQ(WideToUtf8(nullptr, u"", 0), 1);
    char unused[4];
    EXPECT_EQ(WideToUtf8(unused, nullptr, 4), 0);
    EXPECT_EQ(WideToUtf8(nullptr, u"a", 4), 0);
}

} // namespace
