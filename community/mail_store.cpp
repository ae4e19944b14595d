/*
 * Turns line-based mail text into messages and address entries, held in two global vectors that
 * stay sorted because each new record is inserted at its place. ParseMailList finds the number
 * line that opens each message and hands the lines below it to ParseMailHeader; StoreMailBody
 * later attaches a body by that same number, so the header has to be stored first.
 * ParseMailAddressList feeds the other vector line by line. Inserts, erases and scans of both
 * vectors run under one recursive lock, while most of the parsing happens before it is taken.
 * Indexes are plain positions and shift with every insert or erase.
 */
#include "community/mail_store.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "community/gm_service.h"

std::recursive_mutex g_MailStoreLock;
// Ordered by toName, then by sortKey, so the messages of one recipient stay next to each other.
// The vector owns the records through pointers: an insert moves the pointers only, and a record
// keeps its address until it is erased.
std::vector<std::unique_ptr<CMailMessage>> g_MailMessages;
// Marked entries come first; within each half the order is name, then description.
std::vector<std::unique_ptr<CMailAddress>> g_MailAddresses;
// Raised by ParseMailHeader for a NEW_ADDRESS notice and read by ParseMailList after its loop, so
// several notices in one list lead to a single request.
uint8_t g_MailAddressesChanged = 0;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr size_t kNone = std::u16string_view::npos;
// The sender of the service's own notices.
constexpr std::u16string_view kPlaceholderSender = u"\"0\"<0@0>(0)";
// Seconds of the sort key's year.
constexpr int64_t kSecondsPerYear = 31536000;
// The longest zone name kept while reading a date; longer ones are refused by length anyway.
constexpr size_t kZoneLimit = 8;

// Folds a to z only; other letters, accented ones included, compare exactly.
char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
    return true;
}

// [position, end of line) without its CR, and where the next line starts.
struct Line {
    // A view into the caller's text, valid only as long as that text is.
    std::u16string_view text;
    size_t next = 0;
};
// For "ab\r\ncd" at 0 the text is "ab" and next is 4. The last line needs no line break: next is
// then the text's size, which is also the answer for a position past the end, so loops over next
// always finish.
Line LineAt(std::u16string_view text, size_t position) {
    if (position >= text.size()) return {{}, text.size()};
    size_t end = text.find(u'\n', position);
    const size_t next = end == kNone ? text.size() : end + 1;
    if (end == kNone) end = text.size();
    std::u16string_view line = text.substr(position, end - position);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    return {line, next};
}

// The decimal number a line starts with, or 0 when it starts with none (saturating).
int32_t LeadingNumber(std::u16string_view line) {
    int64_t value = 0;
    size_t i = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (line[i] - u'0'), INT32_MAX);
    return i == 0 ? 0 : static_cast<int32_t>(value);
}

std::u16string Bounded(std::u16string_view text) {
    std::u16string out(text);
    CutMailText(out, kMailTextLimit);
    return out;
}

std::u16string NumberText(int32_t number) {
    const std::string narrow = std::to_string(number);
    return std::u16string(narrow.begin(), narrow.end());
}

// The date as the list shows it, M/D/YY.
std::u16string ShownDate(const std::tm& tm) {
    // The second remainder keeps years before 1900 positive: tm_year 104 shows as 04, and -1 as
    // 99.
    const int year = ((tm.tm_year % 100) + 100) % 100;
    std::string text = std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" +
                       (year < 10 ? "0" : "") + std::to_string(year);
    return std::u16string(text.begin(), text.end());
}

// The date text in 8 bits: characters above 127 cannot be part of a date.
std::string NarrowDate(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // The replacement keeps one character for one, so field positions and the zone's length stay
    // as they were in the wide text.
    for (const char16_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// A scanf-like reader of the date text with every field bounded.
class CDateReader {
public:
    // The text has to be null-terminated and outlive the reader; the terminator is what stops
    // every read.
    explicit CDateReader(const char* text) : m_Text(text) {}
    bool AtEnd() const { return m_Text[m_Pos] == 0; }
    void SkipSpace() {
        while (IsSpace(m_Text[m_Pos]))
            ++m_Pos;
    }
    // Exactly count characters, spaces included.
    bool Chars(char* out, size_t count) {
        // Leading spaces are not skipped here, unlike in Int and Word. A failed read keeps the
        // position where the text ended.
        for (size_t i = 0; i < count; ++i) {
            if (m_Text[m_Pos] == 0) return false;
            out[i] = m_Text[m_Pos++];
        }
        return true;
    }
    bool Literal(char c) {
        if (m_Text[m_Pos] != c) return false;
        ++m_Pos;
        return true;
    }
    // Accepts a leading sign and stops at the first non-digit, so "13:04" yields 13 and leaves the
    // colon for Literal. Large numbers saturate instead of overflowing. On failure value is
    // untouched, though spaces and a sign may already be consumed.
    bool Int(int32_t& value) {
        SkipSpace();
        bool negative = false;
        if (m_Text[m_Pos] == '-' || m_Text[m_Pos] == '+') negative = m_Text[m_Pos++] == '-';
        if (m_Text[m_Pos] < '0' || m_Text[m_Pos] > '9') return false;
        int64_t result = 0;
        while (m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
            result = std::min<int64_t>(result * 10 + (m_Text[m_Pos++] - '0'), INT32_MAX);
        value = static_cast<int32_t>(negative ? -result : result);
        return true;
    }
    // A run of non-space characters: its first limit characters (out holds limit + 1) and its
    // whole length.
    bool Word(char* out, size_t limit, size_t& length) {
        SkipSpace();
        if (AtEnd()) return false;
        length = 0;
        while (m_Text[m_Pos] != 0 && !IsSpace(m_Text[m_Pos])) {
            // Counting goes on past limit while storing stops, so a ten-letter zone reports length
            // 10 and is refused by ZoneOffset rather than passing as its first eight letters.
            if (length < limit) out[length] = m_Text[m_Pos];
            ++m_Pos;
            ++length;
        }
        out[std::min(length, limit)] = 0;
        return true;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    const char* m_Text;
    size_t m_Pos = 0;
};

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The month by its letters, or -1.
int32_t MonthOf(const char month[3]) {
    const char a = UpperChar(month[0]), b = UpperChar(month[1]), c = UpperChar(month[2]);
    switch (a) {
    case 'A':
        return b == 'P' ? 3 : 7;
    case 'D':
        return 11;
    case 'F':
        return 1;
    case 'J':
        if (b == 'A') return 0;
        return c == 'N' ? 5 : 6;
    case 'M':
        return c == 'R' ? 2 : 4;
    case 'N':
        return 10;
    case 'O':
        return 9;
    case 'S':
        return 8;
    default:
        return -1;
    }
}

// The zone's offset from UTC in minutes; false when the zone does not read.
bool ZoneOffset(const char* zone, size_t length, int32_t& minutes) {
    minutes = 0;
    // The length picks the form: one letter, two letters, a three-letter North American name or
    // GMT, or a sign with four digits. One-letter and two-letter zones are all read as UTC, with J
    // refused.
    switch (length) {
    case 1: {
        const char c = UpperChar(zone[0]);
        return c >= 'A' && c <= 'Z' && c != 'J';
    }
    case 2:
        return true;
    case 3: {
        // S in the middle means standard time and any other letter daylight time, one hour closer
        // to UTC: EST is -300, EDT is -240.
        const bool standard = UpperChar(zone[1]) == 'S';
        switch (UpperChar(zone[0])) {
        case 'C':
            minutes = standard ? -360 : -300;
            return true;
        case 'E':
            minutes = standard ? -300 : -240;
            return true;
        case 'G':
            return true;
        case 'M':
            minutes = standard ? -420 : -360;
            return true;
        case 'P':
            minutes = standard ? -480 : -420;
            return true;
        default:
            return false;
        }
    }
    case 5: {
        for (size_t i = 1; i < 5; ++i)
            if (zone[i] < '0' || zone[i] > '9') return false;
        // The digits are HHMM, so "+0530" gives 5 * 60 + 30 = 330 and "-0800" gives -480.
        const int32_t value =
            ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[3] - '0') * 10 + (zone[4] - '0');
        if (zone[0] == '-')
            minutes = -value;
        else if (zone[0] == '+')
            minutes = value;
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// Where the new message goes: before the first with a greater to name, or with an equal to
// name and a later date.
size_t MessageSlot(const CMailMessage& message) {
    // Equal name and key do not stop the search, so a new message lands behind its equals: with
    // keys 10, 20, 20 for one recipient, another 20 goes after the third. Names compare by code
    // unit, case included. The caller holds the lock, as the slot is only good until the next
    // change.
    for (size_t i = 0; i < g_MailMessages.size(); ++i) {
        const CMailMessage& stored = *g_MailMessages[i];
        const int order = stored.toName.compare(message.toName);
        if (order > 0 || (order == 0 && stored.sortKey > message.sortKey)) return i;
    }
    return g_MailMessages.size();
}

size_t AddressSlot(const CMailAddress& entry) {
    for (size_t i = 0; i < g_MailAddresses.size(); ++i) {
        const CMailAddress& stored = *g_MailAddresses[i];
        // An unmarked entry ends the marked half, so a marked one goes in front of it at the
        // latest. An unmarked entry skips the whole marked half through the continue below.
        if (!stored.marked && entry.marked) return i;
        if (stored.marked != entry.marked) continue;
        const int order = stored.name.compare(entry.name);
        if (order > 0 || (order == 0 && stored.description.compare(entry.description) > 0)) return i;
    }
    return g_MailAddresses.size();
}

// Where the line after a line break at or after position starts, and whether it is the
// line "DEAD".
bool IsDeadNotice(std::u16string_view text, size_t lineBreak) {
    const Line next = LineAt(text, lineBreak + 1);
    if (next.text.size() != 4 || !StartsWithNoCase(next.text, u"DEAD")) return false;
    // The notice line ends with a line break of its own.
    return next.next > lineBreak + 1 && text[next.next - 1] == u'\n';
}

// The first empty line at or after position: where the text after it starts, or kNone.
size_t AfterFirstEmptyLine(std::u16string_view text, size_t position) {
    // An empty line is a line break directly followed by another, with an optional CR between. In
    // "A\r\n\r\nB" the break at 2 is followed by CR and LF, so the result is 5, the position of B.
    size_t at = text.find(u'\n', position);
    while (at != kNone) {
        size_t next = at + 1;
        if (next < text.size() && text[next] == u'\r') ++next;
        if (next < text.size() && text[next] == u'\n') return next + 1;
        at = text.find(u'\n', at + 1);
    }
    return kNone;
}

// The body's closing line "." with its line breaks.
void CutFinalDot(std::u16string& body) {
    // The break before the dot goes too, so "Hi\r\n.\r\n" becomes "Hi". At most one ending is cut;
    // a dot line further up stays in the body.
    for (const std::u16string_view end : {std::u16string_view(u"\r\n.\r\n"), std::u16string_view(u"\n.\n")}) {
        if (body.size() >= end.size() && std::u16string_view(body).substr(body.size() - end.size()) == end) {
            body.resize(body.size() - end.size());
            return;
        }
    }
}

} // namespace

void CutMailText(std::u16string& text, size_t limit) {
    if (text.size() <= limit) return;
    size_t keep = limit;
    // A high surrogate whose low half would be cut goes with it.
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text.resize(keep);
}

// Returns what stands between open and its closing partner, searching from position to the end of
// that line only. For a line holding "Ann" <1@2> the opener < gives 1@2. No opener gives an empty
// string; a missing closer ends the token at the line end or at limit.
std::u16string CopyBracketedToken(std::u16string_view text, size_t position, char16_t open, size_t limit) {
    size_t at = position;
    while (at < text.size() && text[at] != 0 && text[at] != u'\r' && text[at] != u'\n' && text[at] != open)
        ++at;
    if (at >= text.size() || text[at] != open) return {};
    // Characters without a partner, such as the double quote, close themselves.
    char16_t close = open;
    switch (open) {
    case u'(':
        close = u')';
        break;
    case u'<':
        close = u'>';
        break;
    case u'{':
        close = u'}';
        break;
    case u'[':
        close = u']';
        break;
    default:
        break;
    }
    std::u16string out;
    for (++at; at < text.size() && out.size() < limit; ++at) {
        const char16_t c = text[at];
        if (c == close || c == 0 || c == u'\r' || c == u'\n') break;
        out.push_back(c);
    }
    CutMailText(out, limit);
    return out;
}

// Uses the same three delimiters ParseMailAddressLine searches for, so the text can be read back
// as long as the fields hold no delimiters or line breaks and keep to kMailTextLimit.
std::u16string MailAddressText(const CMailAddress& entry) {
    return u"<" + entry.address + u"> \"" + entry.name + u"\" (" + entry.description + u")";
}

// Returns 0 with tm filled in UTC, -1 for null or blank text, -2 when a field, the month or the
// zone does not read, -3 for values out of range and -4 when the conversion fails. On any failure
// tm is left as it was.
int32_t ParseMailDate(std::tm& tm, const char* text) {
    if (!text) return -1;
    CDateReader reader(text);
    reader.SkipSpace();
    if (reader.AtEnd()) return -1;
    char weekday[4] = {}, month[3] = {};
    int32_t day = 0, hour = 0, minute = 0, second = 0, year = 0;
    char zone[kZoneLimit + 1] = {};
    size_t zoneLength = 0;
    // The fields of "%4c %3c %d %d:%d:%d %d %s", in order: how many were read.
    const auto read = [&]() -> int {
        if (!reader.Chars(weekday, 4)) return 0;
        reader.SkipSpace();
        if (!reader.Chars(month, 3)) return 1;
        if (!reader.Int(day)) return 2;
        if (!reader.Int(hour)) return 3;
        if (!reader.Literal(':') || !reader.Int(minute)) return 4;
        if (!reader.Literal(':') || !reader.Int(second)) return 5;
        if (!reader.Int(year)) return 6;
        if (!reader.Word(zone, kZoneLimit, zoneLength)) return 7;
        return 8;
    };
    const int fields = read();
    if (fields < 7) return -2;
    // All fields but the zone were read, so the time counts as UTC.
    if (fields == 7) {
        zone[0] = 'U';
        zone[1] = 'T';
        zone[2] = 0;
        zoneLength = 2;
    }
    const int32_t monthIndex = MonthOf(month);
    if (monthIndex < 0) return -2;
    int32_t offset = 0;
    if (!ZoneOffset(zone, zoneLength, offset)) return -2;
    // Fields far outside their ranges would overflow the time arithmetic.
    if (year < 1 || year > 9999 || day < 0 || day > 1000 || hour < 0 || hour > 1000 || minute < 0 ||
        minute > 100000 || second < 0 || second > 1000000)
        return -3;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = monthIndex;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = 0;
    // UTC throughout: neither the TZ setting nor daylight saving moves a mail's date.
    const time_t seconds = timegm(&local);
    // The offset is local time minus UTC, hence the subtraction: January 5, 23:30 EST has offset
    // -300, which adds five hours and gives January 6, 04:30.
    const time_t utc = seconds - static_cast<time_t>(offset) * 60;
    std::tm result{};
    if (!gmtime_r(&utc, &result)) return -4;
    tm = result;
    return 0;
}

// Expects position just below the number line and returns where the next message's number line
// starts, or the text's size when there is none. All lines are optional, in any order; unknown
// ones are skipped, and a repeated one replaces the earlier value.
size_t ParseMailHeader(std::u16string_view text, size_t position, int32_t number) {
    // One slot is always left free, so the store holds at most kMailStoreSlots - 1 messages.
    // Returning the text's size ends ParseMailList's loop, and the rest of the list is dropped.
    if (MailMessageCount() + 1 >= kMailStoreSlots) return text.size();
    CMailMessage message;
    message.number = number;
    bool placeholder = false;
    std::u16string dateText;
    while (position < text.size()) {
        const Line line = LineAt(text, position);
        // Left unconsumed, because ParseMailList has to read this line again to get the next
        // message's number.
        if (LeadingNumber(line.text) > 0) break;
        const size_t start = position;
        position = line.next;
        if (StartsWithNoCase(line.text, u"To: ")) {
            message.toAddress = CopyBracketedToken(text, start, u'<', kMailTextLimit);
            message.toName = CopyBracketedToken(text, start, u'"', kMailTextLimit);
        } else if (StartsWithNoCase(line.text, u"From: ")) {
            message.fromAddress = CopyBracketedToken(text, start, u'<', kMailTextLimit);
            message.fromName = CopyBracketedToken(text, start, u'"', kMailTextLimit);
            placeholder = line.text.substr(6).starts_with(kPlaceholderSender);
        } else if (StartsWithNoCase(line.text, u"Date: ")) {
            dateText = Bounded(line.text.substr(6));
        } else if (StartsWithNoCase(line.text, u"Subject: ")) {
            message.subject = Bounded(line.text.substr(9));
        } else if (StartsWithNoCase(line.text, u"Read: ")) {
            // Anything but a digit reads as unread.
            const char16_t c = line.text.size() > 6 ? line.text[6] : u'0';
            message.read = c >= u'0' && c <= u'9' ? c - u'0' : 0;
        }
    }
    // Such a notice is never stored: it is answered with its number and only raises the flag. Both
    // the sender and the subject must match, so a player's mail with that subject is kept as an
    // ordinary message.
    if (placeholder && StartsWithNoCase(message.subject, u"NEW_ADDRESS")) {
        g_MailAddressesChanged = 1;
        SendGMServiceWideText(8, NumberText(number).c_str());
        return position;
    }
    std::tm tm{};
    const std::string narrow = NarrowDate(dateText);
    // A date that does not read is no reason to drop the message; it is stored with the default
    // date and sort key.
    if (ParseMailDate(tm, narrow.c_str()) == 0) {
        message.date = ShownDate(tm);
        message.sortKey = int64_t{tm.tm_year} * kSecondsPerYear + int64_t{tm.tm_yday} * 86400 +
                          int64_t{tm.tm_hour} * 3600 + int64_t{tm.tm_min} * 60 + tm.tm_sec;
    }
    const Lock lock(g_MailStoreLock);
    // Checked again under the lock, since the count may have grown while the header was being
    // parsed.
    if (MailMessageCount() + 1 >= kMailStoreSlots) return text.size();
    const size_t slot = MessageSlot(message);
    g_MailMessages.insert(g_MailMessages.begin() + static_cast<std::ptrdiff_t>(slot),
                          std::make_unique<CMailMessage>(std::move(message)));
    return position;
}

// Adds to what is already stored and does not compare numbers, so reading the same list twice
// without ClearMailStore or ResetMailStore in between stores its messages twice.
void ParseMailList(std::u16string_view text) {
    g_MailAddressesChanged = 0;
    size_t position = 0;
    while (position < text.size()) {
        const Line line = LineAt(text, position);
        const int32_t number = LeadingNumber(line.text);
        // Lines outside a message are skipped one at a time. Either branch moves position forward,
        // which is what ends the loop.
        position = number > 0 ? ParseMailHeader(text, line.next, number) : line.next;
    }
    if (g_MailAddressesChanged) SendGMServiceWideText(2, u"");
    RedrawMailListViews();
}

// The first line carries the message number. Returns the message's current index, or -1 when no
// stored message has the number or the text is a DEAD notice; neither case changes a stored body.
int32_t StoreMailBody(std::u16string_view text) {
    const Lock lock(g_MailStoreLock);
    const int32_t number = LeadingNumber(LineAt(text, 0).text);
    int32_t index = -1;
    for (size_t i = 0; i < g_MailMessages.size(); ++i)
        if (number > 0 && g_MailMessages[i]->number == number) {
            index = static_cast<int32_t>(i);
            break;
        }
    if (index < 0) return -1;
    const size_t lineBreak = text.find(u'\n');
    if (lineBreak != kNone && IsDeadNotice(text, lineBreak)) {
        SendGMServiceWideText(9, u"");
        return -1;
    }
    CMailMessage& message = *g_MailMessages[static_cast<size_t>(index)];
    // The search starts at the number line's own break, so an empty line right below it already
    // counts. Without any empty line the body is stored empty.
    const size_t start = lineBreak == kNone ? kNone : AfterFirstEmptyLine(text, lineBreak);
    message.body = start == kNone ? std::u16string() : std::u16string(text.substr(start));
    CutFinalDot(message.body);
    // Set for an empty body too, so hasBody tells "received" apart from "not yet received", which
    // the text alone could not.
    message.hasBody = 1;
    return index;
}

// An index out of range is ignored. Later messages move down by one, so indexes kept elsewhere
// have to be adjusted.
void DeleteMail(int32_t index) {
    const Lock lock(g_MailStoreLock);
    if (index < 0 || index >= MailMessageCount()) return;
    g_MailMessages.erase(g_MailMessages.begin() + index);
}

void DeleteMailAddress(int32_t index) {
    const Lock lock(g_MailStoreLock);
    if (index < 0 || index >= MailAddressCount()) return;
    g_MailAddresses.erase(g_MailAddresses.begin() + index);
}

void ClearMailStore() {
    const Lock lock(g_MailStoreLock);
    g_MailMessages.clear();
}

void ClearMailAddresses() {
    const Lock lock(g_MailStoreLock);
    g_MailAddresses.clear();
}

// Unlike ClearMailStore this also sets the messenger's status.
void ResetMailStore() {
    const Lock lock(g_MailStoreLock);
    g_MessengerStatus = 3;
    // The dropped records are freed too: nothing else holds them.
    g_MailMessages.clear();
}

void ResetMailAddresses() {
    const Lock lock(g_MailStoreLock);
    g_MailAddresses.clear();
}

int32_t CountUnreadMail() {
    const Lock lock(g_MailStoreLock);
    return static_cast<int32_t>(std::count_if(g_MailMessages.begin(), g_MailMessages.end(),
                                              [](const auto& message) { return message->read == 0; }));
}

// The three fields are found by their delimiters, not by order, and a missing one stays empty.
void ParseMailAddressLine(std::u16string_view line) {
    if (MailAddressCount() + 1 >= kMailStoreSlots) return;
    CMailAddress entry;
    entry.address = CopyBracketedToken(line, 0, u'<', kMailTextLimit);
    entry.name = CopyBracketedToken(line, 0, u'"', kMailTextLimit);
    entry.description = CopyBracketedToken(line, 0, u'(', kMailTextLimit);
    // The mark is a control character with code 1 to 5 at the start of the description, not a
    // digit: "1" has code 49 and leaves the entry unmarked. The character stays in the
    // description.
    entry.marked = !entry.description.empty() && entry.description[0] >= 1 && entry.description[0] <= 5;
    const Lock lock(g_MailStoreLock);
    // The check before the lock only saves parsing when the list is full; this one decides.
    if (MailAddressCount() + 1 >= kMailStoreSlots) return;
    const size_t slot = AddressSlot(entry);
    g_MailAddresses.insert(g_MailAddresses.begin() + static_cast<std::ptrdiff_t>(slot),
                           std::make_unique<CMailAddress>(std::move(entry)));
}

void ParseMailAddressList(std::u16string_view text) {
    size_t position = 0;
    while (position < text.size()) {
        const Line line = LineAt(text, position);
        // A line starting with a dot ends the list, and whatever follows it is ignored.
        if (line.text.starts_with(u'.')) break;
        ParseMailAddressLine(line.text);
        position = line.next;
    }
    // One redraw after the loop covers all the added entries.
    RedrawMailAddressViews();
}
