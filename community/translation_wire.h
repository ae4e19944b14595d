// The translation server's requests and replies on the wire, the stream they arrive in, and the
// requests that wait for them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Bytes before the text of a request or reply: id, source language, target language.
inline constexpr size_t kTranslationHeaderSize = 12;
// A reply that has not ended within this many bytes is thrown away.
inline constexpr size_t kTranslationStreamLimit = 4096;
// An unanswered request calls back with its own text after this long.
inline constexpr uint32_t kTranslationTimeoutMs = 10000;
// Requests held back while a connection is being opened; more are refused.
inline constexpr size_t kTranslationUnsentLimit = 32;

// The language word of the wire: the language id of the code in bits 0-7, its third letter in
// bits 16-23.
uint32_t TranslationLanguageWord(const char* code);

// id, source word, target word (little-endian), then the UTF-16 text and a zero character.
std::vector<uint8_t> EncodeTranslationRequest(int32_t id, const char* source, const char* target,
                                              const std::u16string& text);

struct TranslationReply {
    int32_t id = 0;
    std::u16string text;
};

// Replies may arrive in pieces or several in one receive: each ends with its zero character.
class CTranslationReplyStream {
public:
    // The bytes received; every reply they complete, in order. A reply growing past the limit
    // without its end is dropped with what follows until the stream is fed again.
    std::vector<TranslationReply> Feed(const uint8_t* data, size_t size);
    size_t Buffered() const { return m_Buffer.size(); }
    void Clear() { m_Buffer.clear(); }

private:
    std::vector<uint8_t> m_Buffer;
};

// The requests waiting for their replies. Each callback gets the request's id and the line to
// show: the prefix followed by the translation, or by the original text when no reply came in
// time.
class CTranslationRequests {
public:
    using Callback = std::function<void(int32_t id, const std::u16string& line)>;

    // A new request's id (1, 2, ...; never 0 or below).
    int32_t Add(const std::u16string& prefix, const std::u16string& text, Callback callback, uint32_t now);
    // The reply's request is answered and dropped; false for an id that waits for nothing.
    bool Answer(const TranslationReply& reply);
    // Every request older than the timeout calls back with its own text and is dropped.
    void Expire(uint32_t now);
    // The request will not be answered: it calls back with its own text at once and is dropped.
    void GiveUp(int32_t id);
    size_t Pending() const { return m_Requests.size(); }
    void Clear() {
        m_Requests.clear();
        m_NextId = 1;
    }

private:
    struct Request {
        int32_t id = 0;
        std::u16string prefix;
        std::u16string text;
        Callback callback;
        uint32_t sentAt = 0;
    };
    std::vector<Request> m_Requests;
    int32_t m_NextId = 1;
};
