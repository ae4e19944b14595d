// The translation companion: requests cut from a stream in pieces or together (and one that
// never ends dropped), the pair table, texts it cannot translate coming back as they were,
// requests and replies over loopback, and real Apertium when it is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/translator/translation_server.h"
#include "platform/net.h"
#include "platform/process.h"

namespace translation_companion_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The language words of the client: id in the low byte, the code's third letter in bits 16-23.
constexpr uint32_t kEnglish = 101 | uint32_t{'u'} << 16;
constexpr uint32_t kSpanish = 10 | uint32_t{'p'} << 16;
constexpr uint32_t kGerman = 7 | uint32_t{'u'} << 16;

Bytes Request(int32_t id, uint32_t source, uint32_t target, const std::u16string& text) {
    return EncodeCompanionReply(CompanionRequest{id, source, target, u""}, text);
}

std::optional<std::u16string> Upper(std::string_view pair, const std::u16string& text) {
    if (text == u"fail") return std::nullopt;
    std::u16string out = std::u16string(pair.begin(), pair.end()) + u":";
    for (char16_t c : text)
        out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    return out;
}

TEST(TranslationCompanion, RequestsFromAStream) {
    CCompanionRequestStream stream;
    bool ok = true;
    Bytes both = Request(1, kSpanish, kEnglish, u"hola");
    const Bytes second = Request(2, kEnglish, kSpanish, u"yes");
    both.insert(both.end(), second.begin(), second.end());
    // In two pieces, the cut inside the first text: nothing, then both.
    EXPECT_TRUE(stream.Feed(both.data(), 15, ok).empty());
    EXPECT_TRUE(ok);
    const std::vector<CompanionRequest> requests = stream.Feed(both.data() + 15, both.size() - 15, ok);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 1);
    EXPECT_EQ(requests[0].source, kSpanish);
    EXPECT_EQ(requests[0].text, u"hola");
    EXPECT_EQ(requests[1].text, u"yes");
    // A zero byte pair inside the header is no end.
    const Bytes zeroHeader = Request(0, 0, 0, u"ok");
    ASSERT_EQ(stream.Feed(zeroHeader.data(), zeroHeader.size(), ok).size(), 1u);
    // A request that never ends is dropped with the connection.
    const Bytes endless(kCompanionRequestLimit + 2, 'a');
    EXPECT_TRUE(stream.Feed(endless.data(), endless.size(), ok).empty());
    EXPECT_FALSE(ok);
}

TEST(TranslationCompanion, PairsAndTextsItCannotTranslate) {
    EXPECT_EQ(FindApertiumPair("enu", "esp"), "eng-spa");
    EXPECT_EQ(FindApertiumPair("ESN", "ENU"), "spa-eng");
    EXPECT_EQ(FindApertiumPair("enu", "enu"), "");
    EXPECT_EQ(FindApertiumPair("deu", "enu"), "");
    EXPECT_EQ(FindApertiumPair("", ""), "");
    CTranslationCompanion companion({{101, "enu"}, {10, "esp"}, {7, "deu"}}, Upper);
    EXPECT_EQ(companion.Answer({1, kSpanish, kEnglish, u"hola"}), u"spa-eng:HOLA");
    EXPECT_EQ(companion.Answer({2, kGerman, kEnglish, u"hallo"}), u"hallo"); // no pair
    EXPECT_EQ(companion.Answer({3, 99, kEnglish, u"?"}), u"?");              // unknown id
    EXPECT_EQ(companion.Answer({4, kSpanish, kEnglish, u"fail"}), u"fail");  // translator failed
    EXPECT_EQ(TranslateWithApertium("", "eng-spa", u"hello"), std::nullopt); // no Apertium
    EXPECT_EQ(TranslateWithApertium("/nonexistent/apertium", "eng-spa", u"hello"), std::nullopt);
}

TEST(TranslationCompanion, RepliesOverLoopback) {
    CTranslationCompanion companion({{101, "enu"}, {10, "esp"}}, Upper);
    ASSERT_TRUE(companion.Listen(0));
    const int socket = platform::OpenTcpSocket();
    ASSERT_TRUE(platform::ConnectSocket(socket, platform::kLoopbackAddress, companion.Port()));
    Bytes both = Request(7, kSpanish, kEnglish, u"uno");
    const Bytes second = Request(8, kSpanish, kEnglish, u"dos");
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_EQ(platform::SendSocket(socket, both).count, both.size());
    Bytes received;
    const Bytes expected = [] {
        Bytes out = Request(7, kSpanish, kEnglish, u"spa-eng:UNO");
        const Bytes next = Request(8, kSpanish, kEnglish, u"spa-eng:DOS");
        out.insert(out.end(), next.begin(), next.end());
        return out;
    }();
    platform::SetSocketBlocking(socket, false);
    for (int i = 0; i < 200 && received.size() < expected.size(); ++i) {
        companion.Poll(10);
        uint8_t buffer[256];
        const platform::IoResult result = platform::ReceiveSocket(socket, buffer);
        if (result.status == platform::IoStatus::Ok)
            received.insert(received.end(), buffer, buffer + result.count);
    }
    EXPECT_EQ(received, expected);
    platform::CloseSocket(socket);
}

TEST(TranslationCompanion, RealApertium) {
    const std::string apertium = platform::FindProgramOnPath("apertium");
    if (apertium.empty()) GTEST_SKIP() << "Apertium is not installed";
    const std::optional<std::u16string> spanish = TranslateWithApertium(apertium, "eng-spa", u"Good morning");
    if (!spanish) GTEST_SKIP() << "the English-Spanish pair is not installed";
    EXPECT_FALSE(spanish->empty());
    EXPECT_NE(*spanish, u"Good morning");
    // Words that look like options stay text: the text never becomes an argument.
    const std::optional<std::u16string> dashes = TranslateWithApertium(apertium, "spa-eng", u"-h --help");
    ASSERT_TRUE(dashes.has_value());
    EXPECT_NE(dashes->find(u"help"), std::u16string::npos);
}

} // namespace
} // namespace translation_companion_test
