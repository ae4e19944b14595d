/*
 * Turns a call from the GM queue into a page and carries out what the GM then chooses for it.
 * ShowGMCall unpacks the payload with ParseGMCall, builds the text, puts it into one reused page
 * and keeps the call in g_GMCallRecord. RunGMCallMenuCommand takes its data from that record:
 * player commands go out as lines of speech, resolutions as messages that also close the page.
 * Escalation first opens a note window, and SendGMCallEscalation sends the note.
 * g_GMCallCustomerSerial is kept apart from the record, because a call on another shard leaves it
 * untouched and a resolution clears it.
 */
#include "community/gm_calls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/crt_random.h"
#include "base/text_utf16.h"
#include "community/escalate_gump.h"
#include "community/gm_call_menu.h"
#include "community/link_func.h"
#include "gump/gump.h"
#include "gump/html_gump.h"
#include "net/message_builders.h"
#include "net/shard_connections.h"
#include "net/transport/message_codec.h"
#include "settings/client_state.h"
#include "world/facets.h"
#include "world/journal.h"
#include "world/outgoing_speech.h"
#include "world/player.h"
#include "world/scene_object.h"
#include "world/serial_index.h"
#include "world/shard_switching.h"

// Replaced by the next call that parses, and not cleared when the page closes. The menu commands
// read it, so it has to describe the call whose text is on the page.
CGMCallRecord g_GMCallRecord;
// kGMCallNone means that no customer is marked; GetGMCallCustomerSerial reports that as 0.
uint32_t g_GMCallCustomerSerial = kGMCallNone;
CLivePointer<CHtmlGump> g_GMCallPageGump;

namespace {

constexpr int32_t kQueueHue = 33;
constexpr int32_t kSystemFont = 3;
// The call page: small frame and its document flag.
constexpr int32_t kGMCallPageFlags = 0x2002;

// Big-endian fields, each bounded by the payload; past the end a field reads 0 or empty.
struct CallReader {
    std::span<const uint8_t> bytes;
    // May run past the end, because Read advances by the full size even where bytes are missing;
    // Left then gives 0 instead of wrapping around.
    size_t at = 0;
    size_t Left() const { return at < bytes.size() ? bytes.size() - at : 0; }
    uint32_t Read(size_t size) {
        // Missing bytes count as zeros at the low end: if only 00 01 is left, a four-byte read
        // gives 00 01 00 00, which is 65536.
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value = (value << 8) | (at + i < bytes.size() ? bytes[at + i] : 0);
        at += size;
        return value;
    }
    // A length byte and that many bytes; the first capacity - 1 are kept. Past the end there
    // is nothing to point at: no address is formed there, not even for an empty copy.
    void Text(char* out, size_t capacity) {
        const size_t stated = Read(1);
        const size_t length = std::min(stated, Left());
        const size_t kept = std::min(length, capacity - 1);
        if (kept) std::memcpy(out, bytes.subspan(at, kept).data(), kept);
        out[kept] = 0;
        // Moves on by the whole length and not by what was kept, or the next field would start
        // inside this text. With a capacity of 29, a 40-byte text keeps 28 bytes and a closing
        // zero, and 40 are passed over.
        at += length;
    }
};

// Text from the message goes onto the page as text: the page's markup characters are escaped.
void AppendShown(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        // The backslash is escaped too, since it is the escape character itself: a<b becomes a\<b.
        if (c == u'<' || c == u'>' || c == u'\\') out.push_back(u'\\');
        out.push_back(c);
    }
}

void AppendShown(std::u16string& out, const char* text) {
    AppendShown(out, WidenString(text));
}

// Adds its text without escaping, so it is meant for the page's own tags, labels and formatted
// numbers; names and notes from the message go through AppendShown.
void AppendMarkup(std::u16string& out, const char* text) {
    out += WidenString(text);
}

const char* CallTypeName(uint32_t type) {
    switch (type) {
    case 0:
        return "STUCK";
    case 1:
        return "OTHER";
    case 2:
        return "HARASSMENT";
    case 3:
        return "ADVICE";
    case 4:
        return "TRANSFER";
    case 8:
        return "HELPME";
    default:
        return "UNKNOWN";
    }
}

} // namespace

uint32_t GetGMCallCustomerSerial() {
    return g_GMCallCustomerSerial == kGMCallNone ? 0 : g_GMCallCustomerSerial;
}

bool ParseGMCall(std::span<const uint8_t> payload, CGMCallRecord& record) {
    CallReader in{payload};
    in.Read(4);
    const uint32_t callId = in.Read(4);
    if (callId == kGMCallNone) return false;
    // Cleared only after the id has been accepted, so a payload without a call leaves the caller's
    // record as it was. From here on the order of the reads is the layout of the message.
    record = CGMCallRecord{};
    record.callId = callId;
    record.firstNumber = in.Read(4);
    record.secondNumber = in.Read(4);
    record.customerSerial = in.Read(4);
    // The id text stands in the message only for this special id. For an ordinary call the number
    // is printed instead, so the page can show idText in both cases.
    if (callId == kGMCallIdByText)
        in.Text(record.idText, sizeof record.idText);
    else
        std::snprintf(record.idText, sizeof record.idText, "%u", callId);
    in.Text(record.customerName, sizeof record.customerName);
    record.value = static_cast<uint16_t>(in.Read(2));
    in.Text(record.shardName, sizeof record.shardName);
    record.callTime = in.Read(4);
    record.facet = static_cast<uint16_t>(in.Read(2));
    record.x = in.Read(4);
    record.y = in.Read(4);
    record.z = in.Read(4);
    record.volume = in.Read(4);
    record.rank = in.Read(4);
    record.hidden = in.Read(4);
    record.type = in.Read(4);
    record.here = static_cast<int32_t>(in.Read(1));
    for (size_t i = 0; i < 3; ++i)
        record.language[i] = static_cast<char>(in.Read(1));
    record.language[3] = 0;
    const size_t stated = in.Read(2);
    // Each character takes two bytes, so halving what is left keeps the second byte inside the
    // payload: a stated 100 with 31 bytes left gives 15 characters.
    const size_t chars = std::min(stated, in.Left() / 2);
    for (size_t i = 0; i < chars; ++i) {
        // Stored as the sender wrote them (little-endian).
        const char16_t c = static_cast<char16_t>(payload[in.at] | (payload[in.at + 1] << 8));
        in.at += 2;
        if (c == 0) break;
        record.text.push_back(c);
    }
    return true;
}

std::string FormatGMCallTime(uint32_t seconds) {
    // Hours and minutes are added only when they are reached, the seconds in any case: 3725 gives
    // "1h 2m 5s" and 7205 gives "2h 5s".
    std::string text;
    char part[24];
    if (seconds > 3600) {
        std::snprintf(part, sizeof part, "%uh ", seconds / 3600);
        text += part;
        seconds %= 3600;
    }
    if (seconds > 60) {
        std::snprintf(part, sizeof part, "%um ", seconds / 60);
        text += part;
        seconds %= 60;
    }
    std::snprintf(part, sizeof part, "%us", seconds);
    return text + part;
}

std::u16string BuildGMCallPageText(const CGMCallRecord& r, const char* facetName) {
    std::u16string page;
    char number[64];
    AppendMarkup(page, "Customer: ");
    AppendShown(page, r.customerName);
    std::snprintf(number, sizeof number, " %u (%u) ", r.secondNumber, r.firstNumber);
    AppendMarkup(page, number);
    AppendMarkup(page, r.customerSerial == kGMCustomerOffline ? "Offline<BR>" : "<BR>");
    AppendMarkup(page, "Coords: ");
    AppendShown(page, r.shardName);
    // The record holds z as an unsigned number; the cast brings back the sign, so 0xFFFFFFFB is
    // shown as -5.
    std::snprintf(number, sizeof number, " (%u,%u,%d) map ", r.x, r.y, static_cast<int32_t>(r.z));
    AppendMarkup(page, number);
    AppendShown(page, facetName ? facetName : "");
    AppendMarkup(page, "<BR>ID: ");
    AppendShown(page, r.idText);
    std::snprintf(number, sizeof number, "<BR>Rank: %u  Volume: %u<BR>", r.rank, r.volume);
    AppendMarkup(page, number);
    AppendMarkup(page, "Type: ");
    AppendMarkup(page, CallTypeName(r.type));
    AppendMarkup(page, "<BR>Call Time: ");
    AppendMarkup(page, FormatGMCallTime(r.callTime).c_str());
    AppendMarkup(page, "<BR><BR>[");
    AppendShown(page, r.language);
    AppendMarkup(page, "] ");
    AppendShown(page, r.text);
    return page;
}

std::string FormatGMQueueCount(uint32_t count) {
    if (count == 0) return "There are currently 0 calls in the global queue that you can answer.";
    if (count == 1) return "There is currently 1 call in the global queue that you can answer.";
    char text[96];
    std::snprintf(text, sizeof text, "There are currently %u calls in the global queue that you can answer.",
                  count);
    return text;
}

void ShowGMQueueCount(uint32_t count) {
    ShowSystemMessage(kQueueHue, kSystemFont, FormatGMQueueCount(count).c_str());
}

void ShowGMCall(std::span<const uint8_t> payload) {
    // Parsed into a local record first, so an empty queue changes neither the page nor the call it
    // shows.
    CGMCallRecord record;
    if (!ParseGMCall(payload, record)) {
        ShowSystemMessage(kQueueHue, kSystemFont,
                          "There is nothing in the queue available to you at this time.");
        return;
    }
    const std::u16string text = BuildGMCallPageText(record, GetFacetName(record.facet));
    if (!g_GMCallPageGump) {
        g_GMCallPageGump = new CHtmlGump(nullptr, 0, kGMCallPageFlags, 0, 0);
        g_GMCallPageGump->SetText(text.c_str(), 0);
        g_GMCallPageGump->SetRect(g_HtmlGumpLastX, g_HtmlGumpLastY, g_HtmlGumpLastWidth,
                                  g_HtmlGumpLastHeight);
        g_GMCallPageGump->m_Movable = 1;
        g_GMCallPageGump->m_Resizable = 1;
        g_GMCallPageGump->m_GMCallPage = 1;
        CGump::Attach(g_GMCallPageGump, nullptr, 0);
    } else {
        // An open page only gets new text and keeps the place and size the GM gave it.
        g_GMCallPageGump->SetText(text.c_str(), 0);
    }
    g_GMCallRecord = std::move(record);
    const CGMCallRecord& call = g_GMCallRecord;
    // Shard names are compared without regard to case. For a call elsewhere, a known connection
    // gets a teleport line to a point near 6000, 2000 with a random offset, and an unknown one
    // gets a notice. Both return early, so g_GMCallCustomerSerial keeps its earlier value.
    if (!call.here && strcasecmp(call.shardName, g_ShardName) != 0) {
        SaveShardState();
        if (FindConnectionRecordByName(call.shardName)) {
            const int y = 2000 + CrtRandBelow(15);
            const int x = 6000 + CrtRandBelow(15);
            char speech[48];
            const int length = std::snprintf(speech, sizeof speech, "=tp (%d %d) f", x, y);
            SendNarrowSpeech(speech, length, 0);
        } else {
            char notice[256];
            std::snprintf(notice, sizeof notice, "You are not connected to %s!", call.shardName);
            ShowSystemMessage(kQueueHue, kSystemFont, notice);
        }
        return;
    }
    g_GMCallCustomerSerial = call.customerSerial;
}

void ForgetGMCallPage(const CHtmlGump* page) {
    // Other pages may be reported here as well and change nothing. For the call page, the menu has
    // to go too, since its commands belong to that page.
    if (!page || page != g_GMCallPageGump) return;
    g_GMCallPageGump = nullptr;
    CloseGMCallMenu();
}

namespace {

struct Resolution {
    int32_t command;
    int32_t category;
};
// Pairs a menu command with the category sent for it: 23, General Game Play, goes out as 22. A
// resolution row added to the menu needs an entry here, or choosing it does nothing.
constexpr Resolution kResolutions[] = {{23, 22}, {24, 17}, {25, 18}, {26, 19}, {27, 36}, {28, 28},
                                       {29, 24}, {30, 34}, {31, 32}, {32, 29}, {33, 30}, {34, 23},
                                       {35, 37}, {36, 27}, {37, 35}, {38, 31}, {39, 33}, {40, 21},
                                       {41, 20}, {42, 26}, {43, 25}, {45, 14}};
constexpr int32_t kEscalateCategory = 14;
constexpr uint8_t kVisibilityCommand = 0x6B;
constexpr uint8_t kResolveCommand = 0xDB;
constexpr uint8_t kEscalateCommand = 0xEF;

void SendToolSpeech(const char* format, uint32_t serial) {
    // The format must hold exactly one %u. The longest line used, "=fl #" with a ten-digit serial,
    // is 15 characters, well within the buffer.
    char speech[48];
    const int length = std::snprintf(speech, sizeof speech, format, serial);
    SendNarrowSpeech(speech, length, 0);
}

void CloseGMCallPage() {
    delete g_GMCallPageGump; // its destructor forgets it
    g_GMCallPageGump = nullptr;
}

void ResolveGMCall(int32_t category) {
    // The same line as Stop Follow: the GM's own serial ends any following before the call is
    // resolved or escalated.
    SendToolSpeech("=fl #%u", g_PlayerSerial);
    if (category == kEscalateCategory) {
        // Nothing is sent for the call yet, and the page stays open until the note goes out.
        OpenEscalateGump(category, g_GMCallPageGump);
        return;
    }
    uint8_t message[600] = {};
    SendTextCommand(message, kVisibilityCommand, "vislist 0", 9);
    SendBuiltMessage(message);
    if (g_GMCallCustomerSerial != kGMCallNone) {
        // The customer is looked up and invalidated while the serial is still known; the next step
        // forgets it.
        if (CSceneObject* customer = FindObjectBySerial(g_GMCallCustomerSerial))
            InvalidateSceneObject(customer);
        g_GMCallCustomerSerial = kGMCallNone;
    }
    const std::string number = std::to_string(category);
    // A call known by text has no number of its own, so its id goes along with the CLOSE command;
    // otherwise the category alone is sent as decimal text.
    if (g_GMCallRecord.callId == kGMCallIdByText) {
        const std::u16string wide = WidenString(number);
        SendGMQueueCommand(message, g_GMCallRecord.idText, "CLOSE", wide, u"No Details");
    } else {
        SendTextCommand(message, kResolveCommand, number.c_str(), static_cast<uint32_t>(number.size()));
    }
    SendBuiltMessage(message);
    CloseGMCallPage();
}

} // namespace

int32_t GMCallResolutionCategory(int32_t command) {
    for (const Resolution& r : kResolutions)
        if (r.command == command) return r.category;
    return -1;
}

void RunGMCallMenuCommand(int32_t command) {
    const CGMCallRecord& call = g_GMCallRecord;
    switch (command) {
    case 20:
        SendToolSpeech("=go #%u", call.customerSerial);
        return;
    case 21: {
        const char* facet = GetFacetName(call.facet);
        // The map letter is the first letter of the facet name in lower case, or f without a name.
        // The cast to unsigned char is needed because tolower must not get a negative value.
        const char letter =
            static_cast<char>(std::tolower(static_cast<unsigned char>(facet && *facet ? *facet : 'f')));
        char speech[64];
        const int length =
            std::snprintf(speech, sizeof speech, "=tp (%u %u %u) %c", call.x, call.y, call.z, letter);
        SendNarrowSpeech(speech, length, 0);
        return;
    }
    case 5:
        SendToolSpeech("=tr #%u", call.customerSerial);
        return;
    case 3:
        SendToolSpeech("=ip #%u", call.customerSerial);
        return;
    case 46:
        SendToolSpeech("=ss %u", call.customerSerial);
        return;
    case 47:
        // With a serial of 0 there is no customer to follow, so the GM's own serial is used, as
        // for Stop Follow.
        SendToolSpeech("=fl #%u", call.customerSerial ? call.customerSerial : g_PlayerSerial);
        return;
    case 48:
        SendToolSpeech("=fl #%u", g_PlayerSerial);
        return;
    case 1:
        CloseGMCallPage();
        return;
    default: {
        const int32_t category = GMCallResolutionCategory(command);
        if (category >= 0) ResolveGMCall(category);
        return;
    }
    }
}

void SendGMCallEscalation(int32_t category, std::u16string_view text) {
    SendGMCallEscalation(category, text, g_GMCallRecord.callId, g_GMCallRecord.idText);
}

void SendGMCallEscalation(int32_t category, std::u16string_view text, uint32_t callId, const char* idText) {
    // Cut before either form is built, because the message buffer is sized from the same limit.
    text = text.substr(0, kGMEscalationTextLimit);
    char id[sizeof g_GMCallRecord.idText] = {};
    std::snprintf(id, sizeof id, "%s", idText ? idText : "");
    const std::string number = std::to_string(category);
    std::vector<uint8_t> message(64 + sizeof id + 4 * kGMEscalationTextLimit);
    if (callId == kGMCallIdByText) {
        SendGMQueueCommand(message.data(), id, "ESCALATE", WidenString(number), text);
    } else {
        BeginMessage(message.data(), 0x12);
        WriteMessageByte(message.data(), kEscalateCommand);
        // The category goes as decimal text with its closing zero, hence size() + 1. The word
        // after it counts bytes and not characters: a note of five characters is announced as 10.
        WriteMessageBytes(message.data(),
                          std::span(reinterpret_cast<const uint8_t*>(number.data()), number.size() + 1));
        WriteMessageWord(message.data(), static_cast<uint16_t>(2 * text.size()));
        // The note's characters go as they are kept, low byte first.
        for (char16_t c : text) {
            WriteMessageByte(message.data(), static_cast<uint8_t>(c & 0xFF));
            WriteMessageByte(message.data(), static_cast<uint8_t>(c >> 8));
        }
    }
    SendBuiltMessage(message.data());
    // The page may show a newer call by now: that one stays.
    if (callId == g_GMCallRecord.callId && std::strcmp(id, g_GMCallRecord.idText) == 0) CloseGMCallPage();
}
