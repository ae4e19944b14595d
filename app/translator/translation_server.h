// The translation companion: a small server on 127.0.0.1 that takes the client's translation
// requests (id, source and target language words, a UTF-16 text ended by a zero character),
// translates each text with Apertium and answers with the same layout. A text it cannot
// translate (no pair for its languages, Apertium missing, slow or failing) comes back as it was,
// so the client shows the line at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A request cut from the stream: 12 header bytes, then the text up to its zero character.
struct CompanionRequest {
    int32_t id = 0;
    uint32_t source = 0;
    uint32_t target = 0;
    std::u16string text;
};

// Requests may arrive in pieces or several at once; one that has not ended within the limit
// is dropped with the connection.
inline constexpr size_t kCompanionRequestLimit = 4096;
class CCompanionRequestStream {
public:
    // Every request the bytes complete; false in ok when a request outgrew the limit.
    std::vector<CompanionRequest> Feed(const uint8_t* data, size_t size, bool& ok);

private:
    std::vector<uint8_t> m_Buffer;
};

// The reply to a request: the same header, the text and a zero character.
std::vector<uint8_t> EncodeCompanionReply(const CompanionRequest& request, const std::u16string& text);

// The Apertium pair for two of the client's three-letter codes ("enu", "esp", ...), from a fixed
// table; empty when there is none.
std::string_view FindApertiumPair(std::string_view source, std::string_view target);

// Apertium run on one text (argv only; 5 s, bounded output); nothing when it failed.
inline constexpr uint32_t kApertiumTimeoutMs = 5000;
inline constexpr size_t kApertiumOutputLimit = 16384;
std::optional<std::u16string> TranslateWithApertium(const std::string& apertium, std::string_view pair,
                                                    const std::u16string& text);

class CTranslationCompanion {
public:
    // The translator of a pair and a text; the default runs Apertium.
    using Translator =
        std::function<std::optional<std::u16string>(std::string_view pair, const std::u16string& text)>;

    // languages: the language id (the low byte of a language word) of each of the client's codes.
    CTranslationCompanion(std::map<uint8_t, std::string> languages, Translator translator);
    ~CTranslationCompanion();
    CTranslationCompanion(const CTranslationCompanion&) = delete;
    CTranslationCompanion& operator=(const CTranslationCompanion&) = delete;

    // Listens on 127.0.0.1 (port 0: any); false when the port cannot be had.
    bool Listen(uint16_t port);
    uint16_t Port() const { return m_Port; }
    // Waits at most waitMs for a client or its requests and answers them.
    void Poll(int waitMs);
    // The reply text of one request (what Poll sends).
    std::u16string Answer(const CompanionRequest& request);

private:
    struct Client {
        int socket = -1;
        CCompanionRequestStream stream;
    };
    void Drop(size_t index);

    std::map<uint8_t, std::string> m_Languages;
    Translator m_Translator;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::vector<Client> m_Clients;
};
