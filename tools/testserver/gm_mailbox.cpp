/*
 * Plays the far end of a messenger and a GM chat for tests: a client line goes in as text and the
 * reply lines come out, with no socket involved. The mailbox answers from messages and addresses
 * held in memory, which the client's own commands change; letters and the address notice draw
 * their numbers from one counter. The chat script replies only to lines that carry its own session
 * number and name. PlugGMService joins both to a listener by command letter.
 */
#include "tools/testserver/gm_mailbox.h"

#include <algorithm>

#include "tools/testserver/gm_listener.h"

namespace testserver {

namespace {

std::u16string Number(int32_t n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

int32_t ReadNumber(std::u16string_view text) {
    int32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        // The cap applies after each digit, so the next step reaches at most 99999999 * 10 + 9 =
        // 999999999, which fits in 32 bits. Text without a leading digit gives 0.
        value = std::min(value * 10 + (c - u'0'), 99999999);
    }
    return value;
}

// The argument after a two-letter command and its space, without the line end.
std::u16string_view Argument(std::u16string_view line) {
    // The result points into the caller's line and must not outlive it; "/r 12" with its line end
    // gives "12".
    std::u16string_view rest = line.size() > 3 ? line.substr(3) : std::u16string_view();
    while (!rest.empty() && (rest.back() == u'\n' || rest.back() == u'\r'))
        rest.remove_suffix(1);
    return rest;
}

// The text of a header line's key in a delivered mail, up to its line end.
std::u16string HeaderValue(std::u16string_view mail, std::u16string_view key) {
    const size_t at = mail.find(key);
    if (at == std::u16string_view::npos) return {};
    const size_t start = at + key.size();
    const size_t end = mail.find(u"\r\n", start);
    return std::u16string(mail.substr(start, end == std::u16string_view::npos ? end : end - start));
}

// The text between open and close in a header value.
std::u16string Between(std::u16string_view text, char16_t open, char16_t close) {
    const size_t a = text.find(open);
    if (a == std::u16string_view::npos) return {};
    // Searching from a + 1 lets open and close be the same character, as for names in quotes; when
    // close is missing, the rest of the text is taken.
    const size_t b = text.find(close, a + 1);
    return std::u16string(text.substr(a + 1, b == std::u16string_view::npos ? b : b - a - 1));
}

} // namespace

CGMMailbox::CGMMailbox(int32_t account) : m_Account(account) {
    m_Messages.push_back({m_NextNumber++, u"You", u"Quellmoor Post", u"1@messenger.quellmoor.net",
                          u"Mon Jul 15 12:00:00 2005 GMT", u"Welcome to the messenger",
                          u"Letters from friends arrive here.", 1});
    m_Messages.push_back({m_NextNumber++, u"You", u"Bob Reed", u"12@messenger.quellmoor.net",
                          u"Tue Jul 16 09:30:00 2005 PST", u"Ferry times",
                          u"The ferry leaves the <B>northern pier</B> at dawn.", 0});
    m_Messages.push_back({m_NextNumber++, u"You", u"Cora Vale", u"13@messenger.quellmoor.net",
                          u"Wed Jul 17 18:00:00 2005 +0100", u"The old road",
                          u"Meet me where the old road crosses the marsh.", 0});
    m_Addresses.push_back({u"12@messenger.quellmoor.net", u"Bob Reed", u"ferryman"});
    m_Addresses.push_back({u"13@messenger.quellmoor.net", u"Cora Vale", u""});
    m_Addresses.push_back({u"1@messenger.quellmoor.net", u"Quellmoor Post", u"\x01"});
}

CMailboxMessage* CGMMailbox::Find(int32_t number) {
    for (CMailboxMessage& message : m_Messages)
        if (message.number == number) return &message;
    return nullptr;
}

void CGMMailbox::PostAddressNotice() {
    // 0 means no notice is waiting. A further connect keeps the waiting one and its number; once
    // "/o" has removed it, the next connect posts a new one.
    if (m_AddressNotice == 0) m_AddressNotice = m_NextNumber++;
}

std::u16string CGMMailbox::ListText() const {
    std::u16string text;
    if (m_AddressNotice != 0) {
        // The service's own sender, which the client recognises by exactly this text.
        text += Number(m_AddressNotice) + u"\r\n";
        text += u"To: <" + Number(m_Account) + u"@messenger.quellmoor.net> \"You\" ()\r\n";
        text += u"From: \"0\"<0@0>(0)\r\n";
        text += u"Date: Mon Jul 15 12:00:00 2005 GMT\r\n";
        text += u"Subject: NEW_ADDRESS\r\n";
    }
    for (const CMailboxMessage& m : m_Messages) {
        text += Number(m.number) + u"\r\n";
        text += u"To: <" + Number(m_Account) + u"@messenger.quellmoor.net> \"" + m.to + u"\" ()\r\n";
        text += u"From: <" + m.fromAddress + u"> \"" + m.from + u"\" ()\r\n";
        text += u"Date: " + m.date + u"\r\n";
        text += u"Subject: " + m.subject + u"\r\n";
        text += u"Read: " + Number(m.read) + u"\r\n";
    }
    return text;
}

std::u16string CGMMailbox::AddressText() const {
    std::u16string text;
    for (const CMailboxAddress& a : m_Addresses)
        text += u"<" + a.address + u"> \"" + a.name + u"\" (" + a.description + u")\r\n";
    // The address book ends with a line holding a single dot, unlike the mail list, which has no
    // end mark.
    return text + u".\r\n";
}

std::vector<std::u16string> CGMMailbox::Answer(std::u16string_view line) {
    // Recorded before any check, so malformed and unanswered lines are kept as well.
    m_Received.emplace_back(line);
    if (line.size() < 2 || line[0] != u'/') return {};
    const std::u16string_view argument = Argument(line);
    switch (line[1]) {
    case u's':
        return {u"/s  " + ListText()};
    case u'r': {
        const int32_t number = ReadNumber(argument);
        // Fetching a letter does not mark it read; that takes a "/j". An unknown number is
        // answered with DEAD instead of a body.
        const CMailboxMessage* message = Find(number);
        if (!message) return {u"/r  " + Number(number) + u"\r\nDEAD\r\n"};
        return {u"/r  " + Number(number) + u"\r\nX-Mailbox: test\r\n\r\n" + message->body + u"\r\n.\r\n"};
    }
    case u'o': {
        const int32_t number = ReadNumber(argument);
        // Notice and letters share one counter, so a number removes one or the other; an unknown
        // one changes nothing, and no reply goes out either way.
        if (number == m_AddressNotice) m_AddressNotice = 0;
        std::erase_if(m_Messages, [number](const CMailboxMessage& m) { return m.number == number; });
        return {};
    }
    case u'j':
        if (CMailboxMessage* message = Find(ReadNumber(argument))) message->read = 1;
        return {};
    case u'x': {
        // The mail starts at the fifth character, one later than Argument would cut, and keeps its
        // line ends, which HeaderValue and the search for the empty line rely on.
        const std::u16string_view mail = line.size() > 4 ? line.substr(4) : std::u16string_view();
        const std::u16string to = HeaderValue(mail, u"To: ");
        const std::u16string from = HeaderValue(mail, u"From: ");
        const size_t bodyAt = mail.find(u"\r\n\r\n");
        std::u16string body =
            bodyAt == std::u16string_view::npos ? u"" : std::u16string(mail.substr(bodyAt + 4));
        while (!body.empty() && (body.back() == u'\n' || body.back() == u'\r'))
            body.pop_back();
        // Mail to the account itself lands in this mailbox; anything else leaves the test server.
        if (Between(to, u'<', u'@') != Number(m_Account)) return {u"/K  Mail sent."};
        m_Messages.push_back({m_NextNumber++, Between(to, u'"', u'"'), Between(from, u'"', u'"'),
                              Between(from, u'<', u'>'), u"Thu Jul 18 08:00:00 2005 GMT",
                              HeaderValue(mail, u"Subject: "), body, 0});
        return {u"/K  Mail sent.", u"/s  " + ListText()};
    }
    case u'b':
        return {u"/b  " + AddressText()};
    case u'a':
    case u'd':
    case u'v': {
        // "/a <own address> <address> ..." names the entry after the own address.
        std::u16string_view entry = argument;
        // With "/a" the text up to the first ">" is the own address and is cut away. Of "<1@h>
        // <12@h> (pal)" there remains " <12@h> (pal)", so the entry 12@h gets the description
        // "pal"; an address not in the book is not added.
        if (line[1] == u'a') {
            const size_t close = entry.find(u'>');
            entry = close == std::u16string_view::npos ? std::u16string_view() : entry.substr(close + 1);
        }
        const std::u16string address = Between(entry, u'<', u'>');
        for (auto it = m_Addresses.begin(); it != m_Addresses.end(); ++it) {
            if (it->address != address) continue;
            if (line[1] == u'a')
                it->description = Between(entry, u'(', u')');
            else
                m_Addresses.erase(it);
            // Erasing leaves the iterator invalid, so the loop must end here.
            break;
        }
        return {};
    }
    case u'g': {
        if (argument.find(u"quellmoor.net") == std::u16string_view::npos) return {u"/f  "};
        return {u"/h  <TITLE>Quellmoor Messenger</TITLE><BODY>Welcome to the messenger's own pages.<BR>"
                u"<A HREF=\"http://www.quellmoor.net/messenger/news\">News</A></BODY>"};
    }
    default:
        return {};
    }
}

std::u16string CGMChatScript::RequestLine() const {
    // The service's lines carry two characters between the command and its argument.
    return u"/i  " + Number(m_Session) + u" " + m_Name;
}

std::vector<std::u16string> CGMChatScript::Answer(std::u16string_view line) {
    m_Received.emplace_back(line);
    if (line.size() < 2 || line[0] != u'/') return {};
    const std::u16string_view argument = Argument(line);
    const std::u16string session = Number(m_Session) + u" " + m_Name;
    // Lines of another session (or of no session) are not this GM's.
    if (argument.substr(0, session.size()) != session) return {};
    // Setting bit 0x20 folds ASCII capitals: "I" is 0x49 and becomes 0x69, "i".
    switch (line[1] | 0x20) {
    case u'i':
        return {u"/m  " + session + u" Hello, how can I help?"};
    case u'm': {
        std::u16string_view text = argument.substr(session.size());
        if (!text.empty() && text.front() == u' ') text.remove_prefix(1);
        // The client's words come back under "You": in session 5 with GM as the name, "/m 5 GM
        // bye" gives "/m  5 You bye", then "/e".
        std::vector<std::u16string> replies{u"/m  " + Number(m_Session) + u" You " + std::u16string(text)};
        if (text == u"bye") replies.emplace_back(u"/e");
        return replies;
    }
    default:
        return {};
    }
}

// The mailbox and the chat are captured by reference and must outlive their use by the listener.
void PlugGMService(CGMServiceListener& listener, CGMMailbox& mailbox, CGMChatScript& chat) {
    listener.OnConnect([&mailbox](size_t) { mailbox.PostAddressNotice(); });
    // The handler needs no letter of its own, as Answer reads it from the line. It returns true
    // even without a reply, so later handlers of these letters and catch-all ones do not see the
    // line.
    for (const char16_t command : std::u16string_view(u"srojxbadvg"))
        listener.On(command, [&mailbox](const std::u16string& line, std::vector<std::u16string>& replies) {
            std::vector<std::u16string> answer = mailbox.Answer(line);
            replies.insert(replies.end(), answer.begin(), answer.end());
            return true;
        });
    for (const char16_t command : std::u16string_view(u"ime"))
        listener.On(command, [&chat](const std::u16string& line, std::vector<std::u16string>& replies) {
            std::vector<std::u16string> answer = chat.Answer(line);
            replies.insert(replies.end(), answer.begin(), answer.end());
            return true;
        });
}

} // namespace testserver
