// The frame every messenger window and its dialog boxes share: a resizable nine-piece frame in
// one of four skins, up to fifteen frame parts (grip, minimize, close and twelve command
// buttons) placed by placement modes, a title, the TO / FROM / DATE / SUBJECT rows, a body
// text, and an optional list or HTML views laid out inside. Minimized, the window is a small
// icon that shows whether unread mail waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gump/unicode_window.h"

class CButtonGump;
class CHtmlGump;
class CMailListGump;
class CMailAddressListGump;

inline constexpr int32_t kMessengerPartCount = 15;
// Frame parts by type.
inline constexpr int32_t kPartGrip = 0;
inline constexpr int32_t kPartMinimize = 1;
inline constexpr int32_t kPartClose = 2;
inline constexpr int32_t kPartQuote = 14;
// The header rows.
inline constexpr int32_t kRowTo = 0;
inline constexpr int32_t kRowFrom = 1;
inline constexpr int32_t kRowDate = 2;
inline constexpr int32_t kRowSubject = 3;
// The characters a title, body text, row, caption or description holds.
inline constexpr size_t kMessengerTextLimit = 255;
inline constexpr int32_t kMessengerMinimumWidth = 320;
inline constexpr int32_t kMessengerMinimumHeight = 160;
// The minimized icons: unread mail waits, or not.
inline constexpr int32_t kMessengerUnreadIconArt = 4000;
inline constexpr int32_t kMessengerIconArt = 4001;
// Restoring a minimized window.
inline constexpr int32_t kMessengerRestoreSound = 81;
// The first of the nine frame pieces of each skin.
inline constexpr int32_t kMessengerSkinArt[4] = {2600, 5054, 9200, 3500};

class CMessengerGump : public CUnicodeWindowGump {
public:
    // Everything cleared, frame 1 the minimized icon, the minimum 320 x 160.
    explicit CMessengerGump(int32_t skin);
    ~CMessengerGump() override;

    // A second request for an existing type, or a type outside 0 to 14, does nothing.
    void CreateFrameButton(int32_t type, int32_t mode);
    // Frame 0 at the current size: the nine pieces, title, body text and header rows.
    void DrawFrame();
    // The parts and views placed for the current size.
    void Layout();
    // A size of 0 or less keeps that side.
    void Relayout(int32_t width, int32_t height);

    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    // Only a window with a grip (part 0) is sized by the player.
    int32_t GetLeastHeight() const override { return m_Parts[0] ? m_MinimumHeight : 0; }
    void OnKey(int32_t key) override;
    bool OnChildResult(int32_t code, int32_t value, int32_t extra) override { return true; }
    bool IsMessengerGump() const override { return true; }
    // Enables and disables the command parts for the window's state (before each draw).
    virtual void UpdateButtonStates() {}
    // A press on the window raises the address picker it opened (the compose window).
    virtual void RaiseOwnedPicker() {}
    // The window closes from inside one of its own handlers or a child's.
    void Close();
    // A window opened inside another (the address book, the compose and read windows, the boxes,
    // the mahjong table's leave question) is out of the reach of the window framework's rule with
    // the menu bar, which places top-level windows only. Such a window lies whole on the screen,
    // below the unfolded bar where the bar reaches it, and never left of or above its parent's
    // corner, where the parent's hit test ends and no click would reach it (nor past the far edges
    // of a parent that is no messenger window, whose hit test ends there too). One too tall for
    // the screen gives up rows down to its minimum when it can be sized. Where its parent's place
    // leaves it no room, the top-level window it belongs to moves to make room, no higher than
    // the bar. Nothing for a top-level window.
    void KeepNestedWindowInView();

    // The texts, each cut to kMessengerTextLimit characters on a character boundary.
    void SetTitle(std::u16string_view text);
    void SetBodyText(std::u16string_view text);
    void SetRow(int32_t row, bool shown, std::u16string_view text);
    void SetCaption(std::u16string_view text);
    const std::u16string& Title() const { return m_Title; }
    const std::u16string& BodyText() const { return m_BodyText; }
    const std::u16string& RowText(int32_t row) const { return m_RowValues[row]; }
    bool RowShown(int32_t row) const { return m_RowFlags[row] != 0; }
    // Enables (or disables) a command part that exists.
    void EnablePart(int32_t type, bool enabled);
    bool IsPartEnabled(int32_t type) const;
    // The minimized icon for the mail state now.
    void DrawIcon();
    // The skin's corner size (the top-right piece).
    int32_t CornerWidth() const;
    int32_t CornerHeight() const;
    // Where the header rows and the views begin: below the corner, and below the title line.
    int32_t ContentTop() const;

    CButtonGump* m_Parts[kMessengerPartCount] = {};
    int32_t m_Modes[kMessengerPartCount] = {};
    uint8_t m_TitleCentred = 0;
    // The description editor: its body view sits lower and is one line high.
    uint8_t m_EditBox = 0;
    CMailAddressListGump* m_AddressList = nullptr;
    CMailListGump* m_MailList = nullptr;
    CHtmlGump* m_RecipientView = nullptr;
    CHtmlGump* m_SubjectView = nullptr;
    CHtmlGump* m_BodyView = nullptr;
    CHtmlGump* m_BoxView = nullptr;
    int32_t m_MinimumWidth = kMessengerMinimumWidth;
    int32_t m_MinimumHeight = kMessengerMinimumHeight;
    int32_t m_MouseDown = 0;
    // 0 none, 1 first click on the icon, 2 double click.
    int32_t m_ClickState = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_Skin = 0;

private:
    std::u16string m_Title;
    std::u16string m_BodyText;
    uint8_t m_RowFlags[4] = {};
    std::u16string m_RowValues[4];
    std::u16string m_Caption;
};

// The code of the question box that asks whether to accept a GM's chat request.
inline constexpr int32_t kGMChatQuestionCode = 51;

// The question box: yes (part 3) answers the parent's OnChildResult(code, 0, 0); without a
// parent, the GM chat question opens the GM chat window. No (part 4) only closes.
class CMessengerQuestionGump : public CMessengerGump {
public:
    CMessengerQuestionGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code,
                           std::u16string_view text, int32_t skin);
    // The mahjong table forgets it as its leave question.
    void LeaveOwnerLists() override;
    void OnCommand(int32_t id) override;
    int32_t m_Code = 0;
};

// The notice box: one centred button (part 3).
class CMessengerNoticeGump : public CMessengerGump {
public:
    CMessengerNoticeGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code,
                         std::u16string_view text);
    void OnCommand(int32_t id) override;
    int32_t m_Code = 0;
};

// The description editor: OK hands the edited text to the parent's OnChildResult.
class CMessengerEditTextGump : public CMessengerGump {
public:
    CMessengerEditTextGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code,
                           std::u16string_view label, std::u16string_view text);
    void OnCommand(int32_t id) override;
    // The edited text OK hands to the parent's OnChildResult (which takes numbers only).
    static std::u16string s_LastText;
    int32_t m_Code = 0;
};

// The GM chat window that a question box without parent opens for code 51.
void OpenGMChatFromQuestion();
