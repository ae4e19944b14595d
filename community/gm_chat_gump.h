// The GM chat window: a private chat with a game master over the GM-service connection. A
// title line, a scrolling message list, an input line, minimize and close buttons and a resize
// grip, built from the GM chat copies of the Unicode window controls.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>

#include "gump/unicode_window.h"

class CButtonGump;
class CGMChatTextListGump;

inline constexpr int32_t kGMChatInputPaneHeight = 120;
// The message area always reaches at least this far down, whatever the window's height.
inline constexpr int32_t kGMChatLeastMessageBottom = 90;
inline constexpr int32_t kGMChatMinimizedArt = 2642;
// The GM's name is kept to this many characters.
inline constexpr size_t kGMChatNameChars = 255;
inline constexpr int32_t kGMChatDefaultWidth = 640;
inline constexpr int32_t kGMChatDefaultHeight = 480;

class CGMChatGump : public CUnicodeWindowGump {
public:
    CGMChatGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sessionId,
                const char16_t* gmName);
    ~CGMChatGump() override;
    // Ends the session with the service ("/e").
    void LeaveOwnerLists() override;

    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override;
    void OnKey(int32_t key) override;
    void OnCommand(int32_t) override {}
    bool IsUnicodeWindowGump() const override { return false; }
    bool IsGMChatGump() const override { return true; }
    bool IsGMChatWindowGump() const override { return true; }
    void OnChildNotify(const char16_t* text, CGump* sender) override;
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override;
    bool OnSubmitLine(const char16_t* text, CGump* sender) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;
    void CommitEdit() override;

    // A line of the message list in the colours of its type (1, 3 ops; 2 muted; 4 self;
    // 5 system; others plain).
    void AddLine(const char16_t* text, int32_t type, int32_t a = 0, int32_t b = 0, int32_t c = 0);
    // An incoming "/m" line: "name: text" of this session; lines of another session are dropped.
    void AddServiceLine(const char16_t* line);
    // The border panels, then the children, for the current size.
    void Layout();
    void LayoutChildren();
    // The smallest size that holds the buttons and the grip.
    void GetLeastSize(int32_t& width, int32_t& height) const;
    // Where the message area ends (the input pane starts).
    int32_t MessageBottom() const;

    CButtonGump* m_MinimizeButton = nullptr;
    CButtonGump* m_ResizeGrip = nullptr;
    CButtonGump* m_CloseButton = nullptr;
    CGMChatTextListGump* m_TitleList = nullptr;
    CGMChatTextListGump* m_InputLine = nullptr;
    CGMChatTextListGump* m_MessageList = nullptr;
    CGMChatScrollBarGump* m_ScrollBar = nullptr;
    CGMChatBorderPanelGump* m_Panels[7] = {};
    int32_t m_InputPaneHeight = kGMChatInputPaneHeight;
    int32_t m_SessionId = 0;
    std::u16string m_GMName;
    int32_t m_MouseDown = 0;
    // 0 none, 1 first click, 2 double click (counted only while minimized).
    int32_t m_ClickState = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_Dragging = 0;

private:
    void DrawMinimizedFrame();
    // "/i " or "/e " with the session id and the GM's name.
    void SendSessionLine(int32_t command) const;
};

extern CLivePointer<CGMChatGump> g_GMChatGump;

// Raises an open GM chat window; else, with a connected GM service, opens one at its remembered
// place (or at 0, 0 with 640 x 480), minimized when it was remembered so.
void ShowGMChatWindow();
