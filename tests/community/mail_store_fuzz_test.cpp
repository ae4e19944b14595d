// Seeded random mail payloads (lists, bodies, address books, dates) made of the pieces the
// parsers look for, each handed over in a buffer of exactly its size so the sanitizers catch
// a read past it; the stores stay within their slots whatever arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "community/gm_service.h"
#include "community/mail_store.h"

namespace mail_store_fuzz_test {
namespace {

// std::mt19937 gives the same sequence on every platform, and the draws are reduced with % instead
// of a library distribution, so a failing round repeats everywhere.
constexpr uint32_t kFuzzSeed = 0x3A11B0C5;

const char16_t* const kPieces[] = {
    u"1",           u"42",   u"-7",     u"\r\n",   u"\n",
    u"\r",          u"To: ", u"from: ", u"Date: ", u"Subject: ",
    u"Read: ",      u"<",    u">",      u"\"",     u"(",
    u")",           u"\x03", u"DEAD",   u".",      u"\"0\"<0@0>(0)",
    u"NEW_ADDRESS", u"Mon ", u"Jul ",   u"15 ",    u"12:00:00 ",
    u"2005 ",       u"PST",  u"+0100",  u"\xD83D", u" ",
    u"name",
};

// Joins 0 to 79 pieces. One draw in 20 adds a run of up to 399 x's to press on the length limits;
// one in ten of the rest adds an arbitrary 16-bit unit, which may be a NUL or half a surrogate
// pair. An extra draw here changes every later round.
std::u16string MakeText(std::mt19937& random) {
    std::u16string text;
    const int pieces = static_cast<int>(random() % 80);
    for (int i = 0; i < pieces; ++i) {
        if (random() % 20 == 0)
            text.append(random() % 400, u'x');
        else if (random() % 10 == 0)
            text.push_back(static_cast<char16_t>(random()));
        else
            text += kPieces[random() % std::size(kPieces)];
    }
    return text;
}

// The view points into holder, so holder must outlive the parser call. A std::u16string keeps a
// terminator after its text, which would hide a read one past the end. Empty text still gets one
// element.
std::u16string_view Exact(const std::u16string& text, std::unique_ptr<char16_t[]>& holder) {
    holder = std::make_unique<char16_t[]>(std::max<size_t>(text.size(), 1));
    std::copy(text.begin(), text.end(), holder.get());
    return std::u16string_view(holder.get(), text.size());
}

TEST(MailStoreFuzz, RandomPayloadsStayInsideTheirBuffersAndTheStores) {
    std::mt19937 random(kFuzzSeed);
    // Without a socket object the parsers' requests go nowhere.
    ASSERT_EQ(g_GMSSock, nullptr);
    // Each of the four parsers gets 100 rounds, and the test does not clear the stores in between.
    for (int round = 0; round < 400; ++round) {
        std::unique_ptr<char16_t[]> holder;
        const std::u16string text = MakeText(random);
        switch (round % 4) {
        case 0:
            ParseMailList(Exact(text, holder));
            break;
        case 1: {
            const int32_t index = StoreMailBody(Exact(text, holder));
            EXPECT_LT(index, MailMessageCount());
            break;
        }
        case 2:
            ParseMailAddressList(Exact(text, holder));
            break;
        default: {
            // Masking to seven bits turns 0xD83D into '=' (0x3D), and a unit such as 0x0100 into a
            // NUL that ends the C string early.
            std::string narrow;
            for (const char16_t c : text)
                narrow.push_back(static_cast<char>(c & 0x7F));
            std::tm tm{};
            const int32_t result = ParseMailDate(tm, narrow.c_str());
            EXPECT_TRUE(result <= 0 && result >= -4);
            if (result == 0) {
                EXPECT_TRUE(tm.tm_mon >= 0 && tm.tm_mon < 12);
            }
        }
        }
        EXPECT_LT(MailMessageCount(), kMailStoreSlots);
        EXPECT_LT(MailAddressCount(), kMailStoreSlots);
        for (const auto& message : g_MailMessages) {
            EXPECT_LE(message->toName.size(), kMailTextLimit);
            EXPECT_LE(message->subject.size(), kMailTextLimit);
        }
    }
    // The stores outlive the test, so they are emptied for whichever test runs next.
    ClearMailStore();
    ClearMailAddresses();
}

} // namespace
} // namespace mail_store_fuzz_test
