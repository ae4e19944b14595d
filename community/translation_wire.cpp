/*
 * Turns translation requests into bytes, cuts received bytes back into replies, and keeps the
 * requests that wait. The id handed out by Add is the key throughout: it leads the encoded header,
 * Feed reads it back from a reply, and Answer looks it up. Expire and GiveUp end a request with
 * its original text instead. Time and bytes come from the caller; nothing here reads a clock or a
 * socket.
 */
#include "community/translation_wire.h"

#include <algorithm>

#include "base/languages.h"

namespace {

void PutU32LE(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetU32LE(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

} // namespace

uint32_t TranslationLanguageWord(const char* code) {
    if (!code || !code[0]) return 0;
    // The third letter is read only when the second is not zero, so a one-letter code is not read
    // past its end. For "ENU" the 'U' puts 0x55 in bits 16-23.
    const uint32_t third = code[1] ? static_cast<uint8_t>(code[2]) : 0;
    return uint32_t{GetLanguageId(code)} | third << 16;
}

std::vector<uint8_t> EncodeTranslationRequest(int32_t id, const char* source, const char* target,
                                              const std::u16string& text) {
    std::vector<uint8_t> out;
    out.reserve(kTranslationHeaderSize + 2 * text.size() + 2);
    PutU32LE(out, static_cast<uint32_t>(id));
    PutU32LE(out, TranslationLanguageWord(source));
    PutU32LE(out, TranslationLanguageWord(target));
    for (char16_t c : text) {
        if (c == 0) break; // a zero would end the text early on the other side
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<TranslationReply> CTranslationReplyStream::Feed(const uint8_t* data, size_t size) {
    std::vector<TranslationReply> replies;
    if (data && size) m_Buffer.insert(m_Buffer.end(), data, data + size);
    size_t start = 0;
    for (;;) {
        // The zero character that ends the text sits on an even offset after the header.
        size_t end = std::string::npos;
        // Stepping by whole characters matters: 'A' followed by U+0100 is 41 00 00 01, whose two
        // middle zeros are no end mark. A lone last byte waits for its partner.
        for (size_t at = start + kTranslationHeaderSize; at + 1 < m_Buffer.size(); at += 2)
            if (m_Buffer[at] == 0 && m_Buffer[at + 1] == 0) {
                end = at;
                break;
            }
        if (end == std::string::npos) break;
        TranslationReply reply;
        reply.id = static_cast<int32_t>(GetU32LE(&m_Buffer[start]));
        for (size_t at = start + kTranslationHeaderSize; at < end; at += 2)
            reply.text.push_back(static_cast<char16_t>(m_Buffer[at] | m_Buffer[at + 1] << 8));
        replies.push_back(std::move(reply));
        start = end + 2;
    }
    // Only the finished replies go; an incomplete tail stays and is scanned again on the next
    // call.
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(start));
    // A reply that never ends must not hold the buffer for ever.
    if (m_Buffer.size() > kTranslationStreamLimit) m_Buffer.clear();
    return replies;
}

int32_t CTranslationRequests::Add(const std::u16string& prefix, const std::u16string& text, Callback callback,
                                  uint32_t now) {
    if (m_NextId <= 0) m_NextId = 1;
    const int32_t id = m_NextId++;
    m_Requests.push_back(Request{id, prefix, text, std::move(callback), now});
    return id;
}

bool CTranslationRequests::Answer(const TranslationReply& reply) {
    const auto found = std::find_if(m_Requests.begin(), m_Requests.end(),
                                    [&](const Request& request) { return request.id == reply.id; });
    if (found == m_Requests.end()) return false;
    // Dropped before the call: a callback may add a request of its own.
    Request request = std::move(*found);
    m_Requests.erase(found);
    if (request.callback) request.callback(request.id, request.prefix + reply.text);
    return true;
}

void CTranslationRequests::Expire(uint32_t now) {
    std::vector<Request> late;
    for (auto it = m_Requests.begin(); it != m_Requests.end();) {
        // The unsigned difference survives a clock that wraps: sent at 0xFFFFF000 and checked at
        // 0x1000, the age is 8192 ms, still in time.
        if (now - it->sentAt >= kTranslationTimeoutMs) {
            // Late requests are moved out first and called back after the loop, because a callback
            // that adds a request could invalidate the iterator.
            late.push_back(std::move(*it));
            it = m_Requests.erase(it);
        } else {
            ++it;
        }
    }
    // The hidden line shows as it was written.
    for (Request& request : late)
        if (request.callback) request.callback(request.id, request.prefix + request.text);
}

void CTranslationRequests::GiveUp(int32_t id) {
    const auto found = std::find_if(m_Requests.begin(), m_Requests.end(),
                                    [id](const Request& request) { return request.id == id; });
    if (found == m_Requests.end()) return;
    // Removed before the call, as in Answer; an id that no longer waits was ignored above, so a
    // callback does not run twice.
    Request request = std::move(*found);
    m_Requests.erase(found);
    if (request.callback) request.callback(request.id, request.prefix + request.text);
}
