// The translation wire: request ids and sizes, replies in pieces or several at once, replies for
// no request, a peer that never answers, and a reply that never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/translation_wire.h"

namespace translation_wire_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the translation connection from the bytes up: the request encoder, the stream that cuts
// received bytes into replies, and the table of requests waiting for an answer. Replies are built
// here with the request encoder, so the tests rely on both directions sharing one layout: an id,
// two language words, then text closed by a zero character. Stream and table are tested apart; the
// id is what ties a reply to its waiting request.
Bytes Reply(int32_t id, const std::u16string& text) {
    return EncodeTranslationRequest(id, "ENU", "DEU", text);
}

TEST(TranslationWire, RequestLayout) {
    // Five letters make 24 bytes: 4 for the id, 4 for each of the two language words, 5 * 2 for
    // the text and 2 for the closing zero character.
    const Bytes request = EncodeTranslationRequest(1, "DEU", "ENU", u"hallo");
    ASSERT_EQ(request.size(), 24u);
    EXPECT_EQ(request[0], 1);
    EXPECT_EQ(request[1] | request[2] | request[3], 0);
    // The third letter in bits 16-23 of each language word.
    EXPECT_EQ(request[6], 'U');
    EXPECT_EQ(request[10], 'U');
    EXPECT_EQ(request[12], 'h');
    EXPECT_EQ(request[13], 0);
    EXPECT_EQ(request[22], 0);
    EXPECT_EQ(request[23], 0);
    EXPECT_EQ(TranslationLanguageWord(nullptr), 0u);
    EXPECT_EQ(TranslationLanguageWord(""), 0u);
}

TEST(TranslationWire, IdsCountFromOne) {
    CTranslationRequests requests;
    EXPECT_EQ(requests.Add(u"", u"a", nullptr, 0), 1);
    EXPECT_EQ(requests.Add(u"", u"b", nullptr, 0), 2);
    EXPECT_EQ(requests.Pending(), 2u);
}

TEST(TranslationWire, RepliesInPiecesAndTogether) {
    const Bytes one = Reply(1, u"hello");
    const Bytes two = Reply(2, u"good day");
    Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());

    // The first reply takes 12 + 10 + 2 = 24 bytes, the second 12 + 16 + 2 = 30. A cut at 13
    // splits the two bytes of the first letter, and one at 24 + 7 = 31 stops inside the second
    // header.
    const struct {
        const char* name;
        std::vector<size_t> cuts; // receive sizes, the last takes the rest
    } cases[] = {
        {"whole", {}},
        {"byte by byte", std::vector<size_t>(both.size(), 1)},
        {"cut inside the header", {5}},
        {"cut inside a character", {13}},
        {"first and half the second", {one.size() + 7}},
    };
    for (const auto& c : cases) {
        CTranslationReplyStream stream;
        std::vector<TranslationReply> got;
        size_t at = 0;
        for (size_t cut : c.cuts) {
            if (at >= both.size()) break;
            cut = std::min(cut, both.size() - at);
            for (TranslationReply& reply : stream.Feed(&both[at], cut))
                got.push_back(reply);
            at += cut;
        }
        // Feeds what the cuts left over. After "byte by byte" that is zero bytes, which must add
        // no reply; data() + at may point one past the end, where both[at] may not be used.
        for (TranslationReply& reply : stream.Feed(both.data() + at, both.size() - at))
            got.push_back(reply);
        ASSERT_EQ(got.size(), 2u) << c.name;
        EXPECT_EQ(got[0].id, 1) << c.name;
        EXPECT_EQ(got[0].text, u"hello") << c.name;
        EXPECT_EQ(got[1].id, 2) << c.name;
        EXPECT_EQ(got[1].text, u"good day") << c.name;
        EXPECT_EQ(stream.Buffered(), 0u) << c.name;
    }
}

TEST(TranslationWire, AnswersUnknownIdsAndSilence) {
    CTranslationRequests requests;
    std::vector<std::pair<int32_t, std::u16string>> shown;
    const auto show = [&](int32_t id, const std::u16string& line) { shown.emplace_back(id, line); };
    const int32_t first = requests.Add(u"Wren: ", u"hallo", show, 1000);
    const int32_t second = requests.Add(u"", u"tschüss", show, 5000);

    EXPECT_TRUE(requests.Answer({first, u"hello"}));
    // Answered requests go: the same id again waits for nothing, nor does an unknown one.
    EXPECT_FALSE(requests.Answer({first, u"hello"}));
    EXPECT_FALSE(requests.Answer({77, u"?"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, u"Wren: hello");

    // A silent peer: after ten seconds the line shows as written.
    requests.Expire(5000 + kTranslationTimeoutMs - 1);
    // Only the second request is left, one millisecond short of its timeout; the limit itself
    // already counts as expired.
    EXPECT_EQ(requests.Pending(), 1u);
    requests.Expire(5000 + kTranslationTimeoutMs);
    EXPECT_EQ(requests.Pending(), 0u);
    // Had the answered request stayed in the table, its own expiry would have added a third line.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::pair<int32_t, std::u16string>{second, u"tschüss"}));
}

TEST(TranslationWire, AReplyThatNeverEndsIsDropped) {
    CTranslationReplyStream stream;
    // Two 'a' bytes read as the character 0x6161, so no zero character ever closes this text.
    const Bytes endless(kTranslationStreamLimit + 10, 'a');
    EXPECT_TRUE(stream.Feed(endless.data(), endless.size()).empty());
    EXPECT_EQ(stream.Buffered(), 0u);
    const Bytes next = Reply(3, u"ok");
    const auto replies = stream.Feed(next.data(), next.size());
    ASSERT_EQ(replies.size(), 1u);
    // The right id shows that the stream begins again at a header, with none of the dropped bytes
    // in front.
    EXPECT_EQ(replies[0].id, 3);
}

} // namespace
} // namespace translation_wire_test
