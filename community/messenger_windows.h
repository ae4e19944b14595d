// The seven messenger windows on the messenger frame: the web page window, the messages window
// with its message list, the address book and the address picker, the compose window (new
// message, reply, forward), the help-mail window and the read window. Each exists at most once:
// opening one closes the one that exists. They reach the mail service only through GM-service
// lines.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "community/mail_store.h"
#include "community/messenger_gump.h"

class CMessengerWebGump;
class CMessengerMessagesGump;
class CMessengerAddressBookGump;
class CMessengerAddressPickerGump;
class CMessengerComposeGump;
class CMessengerReadGump;

extern CLivePointer<CMessengerWebGump> g_MessengerWebGump;
extern CLivePointer<CMessengerAddressBookGump> g_MessengerAddressBookGump;
extern CLivePointer<CMessengerAddressPickerGump> g_MessengerAddressPickerGump;
// Also the help-mail window.
extern CLivePointer<CMessengerComposeGump> g_MessengerComposeGump;
extern CLivePointer<CMessengerReadGump> g_MessengerReadGump;
// The open messages window as its own class (g_MessengerMessagesGump holds it as a gump).
CMessengerMessagesGump* MessengerMessagesWindow();

// The placeholders of the compose window's views.
inline constexpr char16_t kRecipientPlaceholder[] = u"[Click here to select recipient.]";
inline constexpr char16_t kSubjectPlaceholder[] = u"[Enter message subject here.]";
inline constexpr char16_t kBodyPlaceholder[] = u"[Enter message body here.]\n";
inline constexpr char16_t kMessengerUnavailable[] = u"Quell Messenger not available";

// Where the desktop file keeps the web window (tag 13) and the messages window (tag 14).
struct CMessengerPlacement {
    bool kept = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool minimized = false;
    bool open = false;
};
extern CMessengerPlacement g_MessengerWebPlacement;
extern CMessengerPlacement g_MessengerMessagesPlacement;
// What the desktop file keeps now: the open window's place (where it restores to), else the
// place read last, not open.
CMessengerPlacement CurrentMessengerPlacement(bool web);

// The web window's start page ("MessengerHomePage" in the settings).
inline constexpr char16_t kMessengerHomePage[] = u"http://www.quellmoor.net/messenger/";
extern std::u16string g_MessengerHomePage;
// The account's own mail address: its number, "@" and the mail domain.
std::u16string MessengerAccountAddress();
// Who a mail is signed by: the account name for the messenger's own contacts, else the
// character and its shard.
std::u16string MessengerSenderText(bool accountName);
// The index of the stored message with that number, or -1.
int32_t FindMailByNumber(int32_t number);

class CMessengerWebGump : public CMessengerGump {
public:
    CMessengerWebGump(int32_t x, int32_t y, int32_t width, int32_t height);
    ~CMessengerWebGump() override;
    // Tells the service that the player leaves the pages.
    void LeaveOwnerLists() override;
    // The page's text in the view, its title in the frame.
    void ShowPage(const char16_t* text);
    void OnCommand(int32_t id) override;
    void UpdateButtonStates() override;
};

class CMessengerMessagesGump : public CMessengerGump {
public:
    CMessengerMessagesGump(int32_t x, int32_t y, int32_t width, int32_t height);
    ~CMessengerMessagesGump() override;
    // Drops a waiting mail action, closes the windows that belong to the messages and tells the
    // service.
    void LeaveOwnerLists() override;
    void OnCommand(int32_t id) override;
    bool OnChildResult(int32_t code, int32_t value, int32_t extra) override;
    void UpdateButtonStates() override;
    // The selected message (the selection's start) when the store still holds it, else -1.
    int32_t SelectedMessage() const;
};

class CMessengerAddressBookGump : public CMessengerGump {
public:
    CMessengerAddressBookGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height);
    ~CMessengerAddressBookGump() override;
    void OnCommand(int32_t id) override;
    bool OnChildResult(int32_t code, int32_t value, int32_t extra) override;
    void OnChildChanged(CGump* child) override { UpdateButtonStates(); }
    void UpdateButtonStates() override;
    int32_t SelectedEntry() const;
};

class CMessengerAddressPickerGump : public CMessengerGump {
public:
    CMessengerAddressPickerGump(CGump* asking, int32_t x, int32_t y, int32_t width, int32_t height);
    ~CMessengerAddressPickerGump() override;
    void OnCommand(int32_t id) override;
    CObjectHandle<CGump> m_Asking;
};

class CMessengerComposeGump : public CMessengerGump {
public:
    // Indexes into the stores, -1 where not needed.
    CMessengerComposeGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t address,
                          int32_t reply, int32_t forward);
    ~CMessengerComposeGump() override;
    // Closes its address picker.
    void LeaveOwnerLists() override;
    void OnCommand(int32_t id) override;
    bool OnChildResult(int32_t code, int32_t value, int32_t extra) override;
    void UpdateButtonStates() override;
    void OnTabKey() override;
    void RaiseOwnedPicker() override;
    // Whether the body view still holds its placeholder.
    bool BodyIsPlaceholder() const;
    // The mail text Send queues.
    std::u16string BuildMailText() const;
    // Send: queued and closed, or the notice that the service is not there (window kept).
    void Send();

    bool m_HasRecipient = false;
    CMailAddress m_Recipient;
    // The replied or forwarded message's number (0 for a new message).
    int32_t m_MessageNumber = 0;
    uint8_t m_Quote = 0;
    uint8_t m_Reply = 0;
    uint8_t m_Forward = 0;

protected:
    // The help-mail window builds itself.
    explicit CMessengerComposeGump(CGump* parent);
    void SetRecipient(const CMailAddress& entry);
    void ShowRecipient();
};

class CMessengerHelpMailGump : public CMessengerComposeGump {
public:
    CMessengerHelpMailGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                           bool chooseRecipient, const char16_t* address, const char16_t* name,
                           bool accountSender, bool subjectGiven, const char16_t* subject, bool bodyGiven,
                           const char16_t* body, const char16_t* title);
};

class CMessengerReadGump : public CMessengerGump {
public:
    CMessengerReadGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t index);
    ~CMessengerReadGump() override;
    // A reply or forward asked for from this window no longer opens one from it.
    void LeaveOwnerLists() override;
    void OnCommand(int32_t id) override;
    bool OnChildResult(int32_t code, int32_t value, int32_t extra) override;
    void UpdateButtonStates() override;
    int32_t m_MessageNumber = 0;
};

// Opens or raises the web window (it asks for the start page).
void ShowMessengerWebWindow();
// The messages window opens raised (or restored) and the list is asked for.
void ShowMessengerMessagesWindow();
