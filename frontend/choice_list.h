// The choice lists of the front end: a scroll-shaped list of up to 100 rows that reports
// the row the player presses, either into a target text entry or, in its sort mode (the
// body of the server list), as the chosen server; and the same rows as a bare panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gump/gump.h"

class CInputControlGump;
class CThumbGump;

inline constexpr int32_t kChoiceListRows = 100;
// Each column keeps at most this many characters (an 80-byte field with its terminator).
inline constexpr size_t kChoiceColumnLength = 79;
inline constexpr int32_t kChoiceMarkerArt = 2360;

struct ChoiceRow {
    int32_t id = 0;
    uint16_t hue = 0; // 0: the default
    std::string text;
    std::u16string wideText;
    std::string column2;
    std::string column3;
};

// The row store of both list kinds.
class CChoiceRows {
public:
    // Appends a row; a null text leaves that column empty. A full store takes no more.
    bool Add(int32_t id, const char* text, uint16_t hue, const char* column2, const char* column3);
    bool AddWide(int32_t id, const char16_t* text, uint16_t hue);
    void Clear() { m_Count = 0; }
    // Every text emptied, the rows kept.
    void ClearTexts();
    int32_t Count() const { return m_Count; }
    const ChoiceRow& Row(int32_t n) const { return m_Rows[n]; }

private:
    ChoiceRow m_Rows[kChoiceListRows];
    int32_t m_Count = 0;
};

// What both list kinds share: the row store, the owner and its target entry, the row area,
// the hovered and first shown rows, and the click model: a press held for one frame chooses
// the row under it, and a press released sooner chooses on its release.
class CChoiceListGump : public CGump {
public:
    ~CChoiceListGump() override;
    // Tells the owner that a list with a target entry closed.
    void LeaveOwnerLists() override;

    bool HitTest(int32_t x, int32_t y) override;
    // Remembers the press, raises the list and counts it as a first or second press.
    void OnLeftDown(int32_t x, int32_t y) override;
    // A long press or a second press starts the counting anew; a press that has not chosen
    // yet chooses now.
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    // Every frame while hovered or captured: the double-click time runs out, and a press
    // held for a frame chooses.
    void OnMouseTick() override;
    // The thumb at position of extent: the first shown row follows it.
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    bool IsGameAreaRelative() const override { return true; }

    virtual void Redraw() = 0;
    const CChoiceRows& Rows() const { return m_Rows; }
    // The height of one row in the list's font.
    int32_t LineHeight() const;

    int32_t m_Hovered = -1;
    bool m_LongPress = false;
    bool m_ButtonHeld = false;
    // Set by a press until it has chosen (on a frame tick or on its release).
    bool m_ChoicePending = false;
    uint32_t m_PressTick = 0;
    int32_t m_ClickState = 0;
    int32_t m_TickCounter = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    int32_t m_TextLeft = 0;
    int32_t m_TextTop = 0;
    int32_t m_TextRight = 0;
    int32_t m_TextBottom = 0;
    int32_t m_FirstRow = 0;
    std::string m_Title;
    CObjectHandle<CGump> m_Owner;
    CObjectHandle<CInputControlGump> m_Target;
    int32_t m_Font = 5;
    bool m_Wide = false;

protected:
    // A list of width x height at x, y with one frame; art names the frame pieces, not a
    // hit-test image, so the list has no tooltip of its art.
    CChoiceListGump(CGump* owner, CInputControlGump* target, bool wide, int32_t art, int32_t x, int32_t y,
                    int32_t width, int32_t height);
    // The row under a local point inside the row area up to right; -1 outside it or past
    // the last row.
    int32_t RowUnder(int32_t x, int32_t y, int32_t right) const;
    // The press held for a frame chooses at its point; the list may be gone afterwards.
    virtual void ChooseAtPress(int32_t x, int32_t y) = 0;
    // The target entry takes the row's id as its value and its text, and redraws.
    void FillTarget(const ChoiceRow& row);
    // A row's text: 8-bit text cut to the width with three dots, wide text as it is.
    void DrawRowText(const ChoiceRow& row, int32_t x, int32_t y, int32_t width, int32_t hue);

    CChoiceRows m_Rows;
};

// Line height of a bitmap font's row ("Ag" measured).
int32_t ChoiceLineHeight(int32_t font);

class CScrollchoiceGump : public CChoiceListGump {
public:
    // Sort mode adds the ping and loss columns, the sort buttons and the markers.
    CScrollchoiceGump(CGump* owner, int32_t art, int32_t x, int32_t y, int32_t width, int32_t height,
                      CInputControlGump* target, bool sortMode, bool wide);
    // The server list's body returns to the start screen (not chosen from) or shows
    // "Connecting... " (chosen).
    void LeaveOwnerLists() override;

    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    // The row under a local point chosen.
    virtual void OnChoose(int32_t x, int32_t y);

    bool AddItem(int32_t id, const char* text, uint16_t hue, const char* column2, const char* column3);
    void ClearRows();
    void ClearTexts();
    void Redraw() override;
    // The arrows of the scroll bar.
    void ScrollUp();
    void ScrollDown();
    // The three sort buttons (sort mode): they sort the server list this list belongs to.
    void SortDefault();
    void SortByLoad();
    void SortByPing();

    // The row under a local point, -1 outside the text area or past the last row.
    int32_t RowAt(int32_t x, int32_t y) const;

    // The ids shown with the default, load and ping markers; -1 none.
    int32_t m_Markers[3] = {-1, -1, -1};
    CThumbGump* m_Thumb = nullptr;
    bool m_BackToStart = true;
    // Set when the list goes without any step of the login road (a replaced server list).
    bool m_Quiet = false;
    int32_t m_BarX = 0;
    int32_t m_BarTop = 0;
    int32_t m_BarBottom = 0;
    // Server indexes in the current sort order (one byte each); null until a sort ran.
    std::unique_ptr<uint8_t[]> m_SortOrder;
    bool m_SortMode = false;
    int32_t m_Column2Left = 0;
    int32_t m_Column2Right = 0;
    int32_t m_Column3Left = 0;
    int32_t m_Column3Right = 0;
    bool m_ClosableByRightClick = true;

protected:
    void ChooseAtPress(int32_t x, int32_t y) override { OnChoose(x, y); }
};

// The same row store as a bare panel without scroll bar or columns (the one-row colour
// panels of the appearance screen). Every row turns hue 33 while the mouse is over the
// panel; a press tells the owner at once, and a choice tells it about the entry and the
// panel.
class CPanelChoiceGump : public CChoiceListGump {
public:
    CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner,
                     CInputControlGump* target, int32_t art, bool wide);

    void OnLeftDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    bool IsAutoClosable() const override { return false; }

    bool AddItem(int32_t id, const char* text, uint16_t hue);
    bool AddWideItem(int32_t id, const char16_t* text, uint16_t hue);
    void Redraw() override;
    // The row under a local point filled into the target entry; the owner hears of the
    // entry (when there is one) and of the panel.
    void Choose(int32_t x, int32_t y);
    // The row under a local point, by the line height the rows are drawn with.
    int32_t RowAt(int32_t x, int32_t y) const;

    // Set by a right click; the owner decides what a closed panel means.
    bool m_Closed = false;
    // The mouse is over the panel.
    bool m_MouseOver = false;

protected:
    void ChooseAtPress(int32_t x, int32_t y) override { Choose(x, y); }
};
