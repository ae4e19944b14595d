// Bulletin boards: the board window lists its messages as a scrolling tree of one-line rows
// (a row per message, replies under their thread's row behind a toggle); the message window
// shows one message, or in compose mode lets the player write a new one or a reply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CBblineGump;
class CButtonGump;
class CThumbGump;
class CUnicodeInputControlGump;

// Set while a row's message request waits for its answer (at the tick it was sent); the
// reply-to serial the row remembered for the next message window.
extern uint8_t g_BulletinRequestPending;
extern uint32_t g_BulletinRequestTime;
extern uint32_t g_BulletinReplyTo;
// A lost answer blocks further requests no longer than this.
inline constexpr uint32_t kBulletinRequestTimeout = 10000;

class CBulletinboardGump : public CGump {
public:
    static constexpr size_t kNameChars = 31;
    static constexpr size_t kAuthorChars = 29;
    static constexpr size_t kTextChars = 79;
    static constexpr size_t kTimeChars = 37;
    static constexpr int32_t kRowHeight = 18;
    static constexpr int32_t kListLeft = 109;
    static constexpr int32_t kListTop = 159;
    static constexpr int32_t kListRight = 354;
    static constexpr int32_t kListBottom = 324;

    CBulletinboardGump() = default;
    CBulletinboardGump(CSceneObject* board, std::u16string name);
    ~CBulletinboardGump() override;
    // Lets a waiting request go and forgets the board's messages.
    void LeaveOwnerLists() override;
    bool IsBulletinboardGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return HitTestBookFrame(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;

    // Takes a message row off the board (and deletes it); ignored while the board closes.
    void RemoveMessageLine(CGump* line);
    // A message summary joins the board's tree (parent 0, or one without a row: a top message).
    void AddMessageLine(uint32_t message, uint32_t parent, std::u16string author, std::u16string subject,
                        std::u16string time);
    // A compose window for this board.
    void OpenComposer(uint32_t replyTo, std::u16string subject);
    // The row's replies show or hide (a row without replies does nothing).
    void ToggleExpand(CBblineGump* row);
    void ScrollUp();
    void ScrollDown();

    // Button callbacks.
    void PostNewCallback() { OpenComposer(0, std::u16string()); }
    void ScrollUpCallback() { ScrollUp(); }
    void ScrollDownCallback() { ScrollDown(); }

    // A row is shown when it has no parent row or its parent row is expanded.
    bool IsShown(const CBblineGump* row) const;
    CBblineGump* RowOf(uint32_t message) const;
    std::vector<CBblineGump*> ShownRows() const;

    std::u16string m_Name;
    // The rows in list order (top to bottom).
    std::vector<CBblineGump*> m_Rows;
    CBblineGump* m_FirstRow = nullptr;
    CThumbGump* m_ScrollThumb = nullptr;
    CButtonGump* m_UpButton = nullptr;
    CButtonGump* m_DownButton = nullptr;
    int32_t m_Closing = 0;

private:
    // Rows take their places from the first row down; the thumb follows.
    void Layout();
};

class CBblineGump : public CGump {
public:
    static constexpr int32_t kToggleArt = 5401;
    static constexpr int32_t kRowArt = 5411;

    CBblineGump(CBulletinboardGump* board, uint32_t message, uint32_t parent, const std::u16string& text);
    ~CBblineGump() override;
    // The message item forgets the row.
    void LeaveOwnerLists() override;
    bool IsBblineGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    // Redraws the toggle corner for the expand state.
    void DrawToggle();

    CBulletinboardGump* m_Board = nullptr;
    uint32_t m_Message = 0;
    // The message this row answers, by serial (0 for a top-level message).
    uint32_t m_ParentMessage = 0;
    // -1 no replies, 0 replies hidden, 1 shown.
    int32_t m_ExpandState = -1;
    std::u16string m_Text;
    int32_t m_ButtonDown = 0;
    int32_t m_ClickState = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_DragStarted = 0;
    // A first press on the toggle already flipped it: the settled click does not again.
    int32_t m_Toggled = 0;

private:
    void RequestMessage();
};

// A bulletin message window: read mode shows a message, compose mode writes one.
class CBbmsgGump : public CGump {
public:
    static constexpr int kBodyLineLimit = 80;
    static constexpr int kEditLineLimit = 79;
    static constexpr size_t kLineChars = 80;
    static constexpr int32_t kBodyLeft = 30;
    static constexpr int32_t kBodyTop = 120;
    static constexpr int32_t kBodyRight = 245;

    // readMode 1 shows the message item; 0 composes for the board item.
    CBbmsgGump(CSceneObject* item, uint32_t replyTo, std::u16string author, std::u16string subject,
               std::u16string time, uint8_t readMode);
    ~CBbmsgGump() override;
    // The message item forgets the window.
    void LeaveOwnerLists() override;
    bool IsBbmsgGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void OnKey(int32_t key) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kLeastMessageHeight; }

    // Lines past the 80th are dropped; each is cut to 80 characters.
    void AddBodyLine(std::u16string line);
    void RenderBody();
    // Button callbacks: post (compose) or reply (read), scrolling.
    void ActionCallback();
    void ScrollUpCallback();
    void ScrollDownCallback();

    int32_t BodyBottom() const;
    // Lines that fit the body area.
    int32_t VisibleLines() const;

    uint32_t m_ReplyTo = 0;
    std::u16string m_Author;
    std::u16string m_Subject;
    std::u16string m_Time;
    uint8_t m_ReadMode = 1;
    std::vector<std::u16string> m_Body;
    int32_t m_FirstLine = 0;
    int32_t m_CaretLine = 0;
    int32_t m_CaretColumn = 0;
    int32_t m_LineHeight = 1;
    int32_t m_TextBase = 0;
    int32_t m_ButtonDown = 0;
    int32_t m_RenderCount = 0;
    CUnicodeInputControlGump* m_SubjectEntry = nullptr;
    CThumbGump* m_BodyThumb = nullptr;
    CButtonGump* m_ActionButton = nullptr;

private:
    void DrawBackground();
    void BuildChildren();
    void TypeCharacter(char16_t ch);
    void Wrap(int32_t line);
    void Enter();
    void Backspace();
    void MoveCaret(int32_t key);
    // The body scrolls so that the caret's line shows.
    void ScrollToCaret();
    void PlaceThumb();
};
