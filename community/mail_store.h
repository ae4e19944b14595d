// The messenger's mail as the GM service sends it: the message headers of the account
// ("/s" lists), message bodies fetched one at a time ("/r") and the address book ("/b"),
// with the parsers of the three payloads and of the mail dates. Every payload comes from
// the network: tokens are bounded, counts are capped, and a line may end with CR LF or LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Slots of each store; at most one less is kept.
inline constexpr int32_t kMailStoreSlots = 2000;
// The characters a stored text keeps (a header token, a date, a subject).
inline constexpr size_t kMailTextLimit = 255;

struct CMailMessage {
    std::u16string toName;
    std::u16string toAddress;
    std::u16string fromName;
    std::u16string fromAddress;
    std::u16string subject;
    // As shown, "M/D/YY"; empty when the date did not parse.
    std::u16string date;
    // Seconds since 1900 counted in 365-day years (0 for a date that did not parse). 64 bits:
    // the count passes 32 bits for years after 1968.
    int64_t sortKey = 0;
    int32_t number = 0;
    uint8_t hasBody = 0;
    std::u16string body;
    // 0 unread.
    int32_t read = 0;
};

struct CMailAddress {
    std::u16string address;
    std::u16string name;
    std::u16string description;
    // The description starts with a character from 1 to 5: one of the messenger's own
    // contacts (sorted first, description not shown, mail signed with the account name).
    uint8_t marked = 0;
};

// Guards both stores (taken again by the same thread where one operation calls another).
extern std::recursive_mutex g_MailStoreLock;
// Kept sorted by to name, then date.
extern std::vector<std::unique_ptr<CMailMessage>> g_MailMessages;
// Marked entries first, then by name and description.
extern std::vector<std::unique_ptr<CMailAddress>> g_MailAddresses;
// A list being parsed held a new-address notice: the address book is fetched afterwards.
extern uint8_t g_MailAddressesChanged;

inline int32_t MailMessageCount() {
    return static_cast<int32_t>(g_MailMessages.size());
}
inline int32_t MailAddressCount() {
    return static_cast<int32_t>(g_MailAddresses.size());
}

// Parses a message list into the store; asks for the address book when a new-address
// notice was met; the open message list redraws.
void ParseMailList(std::u16string_view text);
// Parses the header lines from position (the line after the number line) for message
// number; returns where the next message's number line starts (the text's size when the
// store is full: the rest of the list is dropped).
size_t ParseMailHeader(std::u16string_view text, size_t position, int32_t number);
// Attaches a "/r" body to its message: the message's index, or -1 (unknown number, or the
// service reports the message as gone, which fetches the list again).
int32_t StoreMailBody(std::u16string_view text);
// Out-of-range indexes do nothing.
void DeleteMail(int32_t index);
void DeleteMailAddress(int32_t index);
void ClearMailStore();
void ClearMailAddresses();
// Before a new list: the messenger shows "Processing..." and the old records go.
void ResetMailStore();
void ResetMailAddresses();
int32_t CountUnreadMail();
void ParseMailAddressList(std::u16string_view text);
void ParseMailAddressLine(std::u16string_view line);

// "Www Mmm d hh:mm:ss yyyy [zone]" into tm (in UTC, the zone's offset taken off): 0; -1 for
// no text or only spaces, -2 for a text or zone that does not read, -3 and -4 when the time
// cannot be computed. tm is left alone on a failure.
int32_t ParseMailDate(std::tm& tm, const char* text);
// The text after open up to its closing partner (")" for "(", ">" for "<", "}" for "{",
// "]" for "[", else open itself), the line's end or limit characters; empty when open is
// not on the line that starts at position.
std::u16string CopyBracketedToken(std::u16string_view text, size_t position, char16_t open, size_t limit);

// An address book entry as the service takes it back: <address> "name" (description).
std::u16string MailAddressText(const CMailAddress& entry);
// The text cut to limit characters without splitting a surrogate pair.
void CutMailText(std::u16string& text, size_t limit);

// What the store asks of the open windows (messenger_gump.cpp): the message list redraws;
// the address lists of the address book and picker redraw.
void RedrawMailListViews();
void RedrawMailAddressViews();
