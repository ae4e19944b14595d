// The start screen of the front end and its account box: the player types an account
// name and a password and submits them to a login server.
#pragma once

#include "base/memory.h"
#include <string>

#include "gump/gump.h"

class CButtonGump;
class CInputControlHighlightGump;

// The 640 x 480 start screen. Every return to the front end builds a new one.
class CMainMenuGump : public CGump {
public:
    // Builds the screen and its account box (g_AcctLoginGump) and sets the view to 640 x 480.
    CMainMenuGump();
    // Forgets itself as the start screen.
    ~CMainMenuGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void Tick() override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }
};

// The account box inside the start screen.
class CAcctLoginGump : public CGump {
public:
    CAcctLoginGump();
    ~CAcctLoginGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnTabKey() override;
    void OnEnterKey() override { SubmitAccountLogin(); }
    void OnEscapeKey() override { ReturnToMainMenu(); }
    void OnChildFocus(CGump* child) override;
    void Tick() override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }
    bool IsAcctLoginGump() const override { return true; }

    // The next arrow and Enter: connect, send the account login, hide the box.
    void SubmitAccountLogin();
    // Escape: a new start screen, the connection closed.
    void ReturnToMainMenu();

    CButtonGump* m_NextArrow = nullptr;
    CInputControlHighlightGump* m_AccountEntry = nullptr;
    CInputControlHighlightGump* m_PasswordEntry = nullptr;
    // The texts of the labels, as the fonts will draw them.
    std::string m_VersionText;
    bool m_RatingsButtonShown = false;
};

extern CLivePointer<CMainMenuGump> g_MainMenuGump;

// "QM Version <version>" and the patch part: " (Patch n)", or " (Patch Unknown)" for -1.
std::string BuildVersionLabelText(const char* version, int32_t patch);
// True for an empty profile language or one that begins with "enu" in any letter case.
bool IsRatingsBoardLanguage(const char* language);
// The front-end page buttons' addresses.
extern const char* const kAccountPageUrl;
extern const char* const kRegistrationPageUrl;
extern const char* const kSupportPageUrl;
extern const char* const kRatingsPageUrl;
