// The test server's messenger mailbox: what a GM service answers to the client's messenger
// lines, for one account. A client line (without its zero character) goes in, the reply lines
// come out (each without its zero character), ready for the GM-service listener to send.
//   "/s "       the message list                "/r N"     a body, or DEAD for a gone message
//   "/o N"      deletes message N               "/j N 1"   marks message N read
//   "/x\r\n..." delivers a mail (to this mailbox when addressed to the account, else dropped)
//   "/b "       the address book                "/a", "/d", "/v" change or delete an entry
//   "/g URL"    a web page ("/h"), or "/f" for an unknown address
// A client fetches the address book only when a message list tells it to, with the service's
// new-address notice: a message from the service itself (sender "0"<0@0>(0), subject
// NEW_ADDRESS) that the client takes out of the list and deletes ("/o N") before it asks for
// the book ("/b "). A client starts with an empty book, so each one that connects is sent the
// notice in its next list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CGMServiceListener;

namespace testserver {

struct CMailboxMessage {
    int32_t number = 0;
    std::u16string to, from, fromAddress, date, subject, body;
    int32_t read = 0;
};

struct CMailboxAddress {
    std::u16string address, name, description;
};

class CGMMailbox {
public:
    // A mailbox for the account number with a greeting, two letters and an address book.
    explicit CGMMailbox(int32_t account);
    std::vector<std::u16string> Answer(std::u16string_view line);
    // The new-address notice goes into the list (under a number of its own) until a client
    // deletes it; a notice already waiting is kept.
    void PostAddressNotice();

    int32_t m_Account = 0;
    int32_t m_NextNumber = 1;
    // The number of the new-address notice waiting in the list, or 0 when none waits.
    int32_t m_AddressNotice = 0;
    std::vector<CMailboxMessage> m_Messages;
    std::vector<CMailboxAddress> m_Addresses;
    // Every line the client sent, in order (tests read them).
    std::vector<std::u16string> m_Received;

private:
    std::u16string ListText() const;
    std::u16string AddressText() const;
    CMailboxMessage* Find(int32_t number);
};

// The test server's GM for GM chat: RequestLine() asks the player for a session; the player's
// answer ("/i N NAME") is greeted, each "/m" line the player sends is relayed back as the
// player's ("You"), and "bye" ends the session ("/e"). The player's "/e" ends it too.
class CGMChatScript {
public:
    std::vector<std::u16string> Answer(std::u16string_view line);
    // "/i" with the session and the GM's name, as the service sends it.
    std::u16string RequestLine() const;

    int32_t m_Session = 7;
    std::u16string m_Name = u"Gwen";
    // Every line the client sent, in order (tests read them).
    std::vector<std::u16string> m_Received;
};

// The mailbox's and the GM chat's commands, plugged into the listener: what the test server
// program and the end-to-end tests run. Each client that connects gets the new-address notice.
void PlugGMService(CGMServiceListener& listener, CGMMailbox& mailbox, CGMChatScript& chat);

} // namespace testserver
