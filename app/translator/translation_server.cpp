/*
 * Serves the translation requests of local clients from one thread. Poll does all the socket work:
 * it accepts a client, feeds the received bytes to that client's own request stream, and sends
 * back what Answer makes of each completed request. Answer turns the language words into codes,
 * the codes into a pair, and hands pair and text to the translator given at construction. Listen
 * has to succeed before the first Poll, which waits on the listener. A translation runs inside
 * Poll, so the other clients wait until it ends.
 */
#include "app/translator/translation_server.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/text_utf8.h"
#include "platform/net.h"
#include "platform/pipe_process.h"

namespace {

// Three 32-bit words: id, source and target.
constexpr size_t kHeader = 12;
// A client may keep this many connections open at once; more are turned away.
constexpr size_t kClientLimit = 8;

// The bytes are least significant first whatever the host's order; widening to uint32_t before the
// shift keeps a top byte of 0x80 or more out of signed arithmetic.
uint32_t LoadWord(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Pair {
    std::string_view source;
    std::string_view target;
    std::string_view mode;
};

// The client's codes of English and Spanish, and the pairs Apertium is asked for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLanguageNames = {{
    {"enu", "eng"},
    {"eng", "eng"},
    {"enc", "eng"},
    {"esp", "spa"},
    {"esn", "spa"},
    {"esm", "spa"},
    {"spa", "spa"},
}};
constexpr std::array<Pair, 2> kPairs = {{{"eng", "spa", "eng-spa"}, {"spa", "eng", "spa-eng"}}};

// Only the first three characters count, in either case: "ENU" becomes "enu" and gives "eng". An
// unknown or empty code gives an empty view. The result points into the constant table, not into
// the local copy, so it stays valid after the return.
std::string_view LanguageName(std::string_view code) {
    std::string lower(code.substr(0, 3));
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [client, name] : kLanguageNames)
        if (client == lower) return name;
    return {};
}

std::string ToUtf8(const std::u16string& text) {
    const int32_t size = WideToUtf8(nullptr, text.c_str(), 0);
    std::string out(static_cast<size_t>(std::max(size, 1)), '\0');
    WideToUtf8(out.data(), text.c_str(), static_cast<int32_t>(out.size()) + 1);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// UTF-16 never needs more units than the UTF-8 form has bytes, so size + 1 leaves room for the
// ending zero; the resize then cuts the string at that zero.
std::u16string ToWide(const std::string& text) {
    std::u16string out(text.size() + 1, u'\0');
    Utf8ToWide(out.data(), text.c_str(), static_cast<int32_t>(out.size()));
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

} // namespace

// Bytes pile up in m_Buffer until a request's zero character arrives; an unfinished tail stays for
// the next call. With the text "Hi" the characters lie at 12 and 14 and the zero at 16, so the
// next request starts at 18.
std::vector<CompanionRequest> CCompanionRequestStream::Feed(const uint8_t* data, size_t size, bool& ok) {
    ok = true;
    std::vector<CompanionRequest> requests;
    m_Buffer.insert(m_Buffer.end(), data, data + size);
    size_t start = 0;
    for (;;) {
        size_t end = std::string::npos;
        // The search begins behind the header, whose words may hold zero bytes, and steps by whole
        // characters, so a zero high byte followed by a zero low byte does not end the text.
        for (size_t at = start + kHeader; at + 1 < m_Buffer.size(); at += 2)
            if (m_Buffer[at] == 0 && m_Buffer[at + 1] == 0) {
                end = at;
                break;
            }
        if (end == std::string::npos) break;
        CompanionRequest request;
        request.id = static_cast<int32_t>(LoadWord(&m_Buffer[start]));
        request.source = LoadWord(&m_Buffer[start + 4]);
        request.target = LoadWord(&m_Buffer[start + 8]);
        for (size_t at = start + kHeader; at < end; at += 2)
            request.text.push_back(static_cast<char16_t>(m_Buffer[at] | m_Buffer[at + 1] << 8));
        requests.push_back(std::move(request));
        start = end + 2;
    }
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<ptrdiff_t>(start));
    // Measured after the complete requests are cut away, so several short ones together may exceed
    // the limit; those already cut are still returned when ok is false.
    if (m_Buffer.size() > kCompanionRequestLimit) {
        m_Buffer.clear();
        ok = false;
    }
    return requests;
}

std::vector<uint8_t> EncodeCompanionReply(const CompanionRequest& request, const std::u16string& text) {
    std::vector<uint8_t> out;
    PutWord(out, static_cast<uint32_t>(request.id));
    PutWord(out, request.source);
    PutWord(out, request.target);
    for (char16_t c : text) {
        // The receiver takes the first zero as the end, so nothing may follow one inside the text.
        if (c == 0) break;
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.insert(out.end(), {0, 0});
    return out;
}

// "enu" and "esp" become "eng" and "spa" and give "eng-spa"; two codes of the same language match
// no pair.
std::string_view FindApertiumPair(std::string_view source, std::string_view target) {
    const std::string_view from = LanguageName(source), to = LanguageName(target);
    for (const Pair& pair : kPairs)
        if (!from.empty() && pair.source == from && pair.target == to) return pair.mode;
    return {};
}

std::optional<std::u16string> TranslateWithApertium(const std::string& apertium, std::string_view pair,
                                                    const std::u16string& text) {
    if (apertium.empty() || pair.empty()) return std::nullopt;
    // The text goes on standard input, never into an argument: "-u" leaves unknown words unmarked.
    const platform::PipeRunResult run = platform::RunProgramWithInput(
        {apertium, "-u", std::string(pair)}, ToUtf8(text) + "\n", kApertiumTimeoutMs, kApertiumOutputLimit);
    if (!run.ok) return std::nullopt;
    std::string output = run.output;
    // Removes the newline added to the input along with other trailing blanks; output that was
    // nothing else counts as a failure.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' '))
        output.pop_back();
    if (output.empty()) return std::nullopt;
    return ToWide(output);
}

CTranslationCompanion::CTranslationCompanion(std::map<uint8_t, std::string> languages, Translator translator)
    : m_Languages(std::move(languages)), m_Translator(std::move(translator)) {}

CTranslationCompanion::~CTranslationCompanion() {
    for (Client& client : m_Clients)
        platform::CloseSocket(client.socket);
    platform::CloseSocket(m_Listener);
}

bool CTranslationCompanion::Listen(uint16_t port) {
    m_Listener = platform::ListenTcpLoopback(port, &m_Port);
    return m_Listener != platform::kInvalidSocket;
}

std::u16string CTranslationCompanion::Answer(const CompanionRequest& request) {
    const auto code = [&](uint32_t word) {
        // The cast keeps the low byte: a word of 0x0409 looks up id 9.
        const auto found = m_Languages.find(static_cast<uint8_t>(word));
        return found == m_Languages.end() ? std::string() : found->second;
    };
    // The code strings are temporaries that die with this statement; the pair survives because it
    // views the constant table.
    const std::string_view pair = FindApertiumPair(code(request.source), code(request.target));
    if (pair.empty() || !m_Translator) return request.text;
    return m_Translator(pair, request.text).value_or(request.text);
}

void CTranslationCompanion::Drop(size_t index) {
    platform::CloseSocket(m_Clients[index].socket);
    m_Clients.erase(m_Clients.begin() + static_cast<ptrdiff_t>(index));
}

void CTranslationCompanion::Poll(int waitMs) {
    std::vector<platform::PollEntry> entries;
    entries.push_back(platform::PollEntry{m_Listener});
    for (const Client& client : m_Clients)
        entries.push_back(platform::PollEntry{client.socket});
    platform::PollSockets(entries, waitMs);
    if (entries[0].readable) {
        const int socket = platform::AcceptSocket(m_Listener);
        if (socket != platform::kInvalidSocket) {
            if (m_Clients.size() >= kClientLimit) {
                platform::CloseSocket(socket);
            } else {
                platform::SetSocketBlocking(socket, false);
                m_Clients.push_back(Client{socket, {}});
            }
        }
    }
    // Runs backwards because Drop shifts the later clients down, and those are already done.
    // Client i belongs to entry i + 1, the listener being entry 0; a client accepted just now has
    // no entry and waits for the next Poll.
    for (size_t i = m_Clients.size(); i-- > 0;) {
        if (i + 1 >= entries.size() || !(entries[i + 1].readable || entries[i + 1].failed)) continue;
        uint8_t buffer[1024];
        const platform::IoResult result = platform::ReceiveSocket(m_Clients[i].socket, buffer);
        if (result.status == platform::IoStatus::WouldBlock) continue;
        if (result.status != platform::IoStatus::Ok || result.count == 0) {
            Drop(i);
            continue;
        }
        bool ok = true;
        bool sent = true;
        for (const CompanionRequest& request : m_Clients[i].stream.Feed(buffer, result.count, ok)) {
            const std::vector<uint8_t> reply = EncodeCompanionReply(request, Answer(request));
            // Blocking during the send lets a reply wait for room in the socket's buffer;
            // receiving needs the non-blocking mode back.
            platform::SetSocketBlocking(m_Clients[i].socket, true);
            // After one incomplete send no further reply goes out, as the client could no longer
            // tell where a reply starts.
            sent = sent && platform::SendSocket(m_Clients[i].socket, reply).count == reply.size();
            platform::SetSocketBlocking(m_Clients[i].socket, false);
        }
        if (!ok || !sent) Drop(i);
    }
}
