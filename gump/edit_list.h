// Edit lists: scrollable columns of text entry rows (8-bit in CEditListGump, UTF-16 in
// CUnicodeEditListGump) whose last row always stands ready for a new entry. Filling the ready
// row adds a new one below it; emptying another row removes it. The owner window hears of
// every change through OnChildChanged (the list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/input_control.h"

class CButtonGump;

// How the two kinds place their rows.
struct CEditListGeometry {
    int32_t rowWidth;
    int32_t rowHeight;      // the spacing of the rows as AddEntry places them
    int32_t topY;           // a row above this is hidden
    int32_t separatorArt;   // added to the background art
    int32_t separatorExtra; // pixels of separators below the last row
};

// The shared body; Row is the text entry class of the rows.
template <typename Row> class CEditListBase : public CGump {
public:
    using Char = typename Row::Text::value_type;

    // Deletes every row.
    ~CEditListBase() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    // Remembers the grab point, raises the list and counts the click.
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    // Past 4 pixels a held press drags the owner window.
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    // With the new-entry flag, Delete removes the selected row (never the ready row).
    void OnKey(int32_t key) override;
    void OnChildChanged(CGump* child) override;
    void OnTabKey() override;
    void OnChildFocus(CGump* child) override;

    // A row with the text and value; nothing once the most rows exist.
    void AddEntry(const Char* text, int32_t value);
    // The row goes (its control after the handler that asked), the rows below move up.
    void RemoveEntry(Row* row);
    // The background art and, over it, the separators down to the last row.
    void DrawBackground();
    // The selected row takes back its hue.
    void ClearSelection();
    void ScrollLineUp();
    void ScrollLineDown();

    int32_t RowCount() const { return static_cast<int32_t>(m_Rows.size()); }
    Row* RowAt(int32_t n) const { return m_Rows[static_cast<size_t>(n)]; }
    // The ready row (the last one), or null.
    Row* ReadyRow() const { return m_Rows.empty() ? nullptr : m_Rows.back(); }
    Row* SelectedRow() const { return m_Selected; }

    CButtonGump* m_UpButton = nullptr;
    CButtonGump* m_DownButton = nullptr;
    // m_Dragging of the base: a held press moves the owner window.
    int32_t m_Pressed = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_ClickState = 0;
    // Rows are picked (a double click starts player selection) rather than typed, and the
    // ready row reads "(new)".
    int32_t m_NewEntry = 0;
    uint16_t m_SelectedHue = 0;
    int16_t m_RowX = 10;
    int32_t m_MostRows = 0;
    int32_t m_FirstVisible = 0;
    int32_t m_RowTextLength = 29;
    int32_t m_BackgroundArt = 0;

protected:
    CEditListBase(int32_t x, int32_t y, int32_t backgroundArt, int32_t mostRows,
                  const CEditListGeometry& geometry);
    // Where AddEntry puts the row offset rows below the first visible one.
    virtual int32_t RowY(int32_t offset) const = 0;
    virtual Row* MakeRow(int32_t y) = 0;
    // Selecting a row marks it (the 8-bit rows change hue).
    virtual bool MarksSelection() const = 0;

private:
    int32_t IndexOf(const CGump* row) const;
    // Moves every row from `from` on by dy, hides those outside the area and shows the others.
    void MoveRows(size_t from, int32_t dy);
    bool Fits(const Row* row) const;
    bool RowsHiddenBelow() const;
    void UpdateArrows();
    int32_t Step() const;
    void TellParent();

    std::vector<Row*> m_Rows;
    Row* m_Selected = nullptr;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    CEditListGeometry m_Geometry;
};

class CEditListGump : public CEditListBase<CInputControlGump> {
public:
    CEditListGump(int32_t x, int32_t y, int32_t unused1, int32_t unused2, int32_t backgroundArt,
                  int32_t mostRows);
    bool IsEditListGump() const override { return true; }

protected:
    int32_t RowY(int32_t offset) const override;
    CInputControlGump* MakeRow(int32_t y) override;
    bool MarksSelection() const override { return true; }
};

class CUnicodeEditListGump : public CEditListBase<CUnicodeInputControlGump> {
public:
    CUnicodeEditListGump(int32_t x, int32_t y, int32_t unused1, int32_t unused2, int32_t backgroundArt,
                         int32_t mostRows, int32_t rowTextLength);
    bool IsUnicodeEditListGump() const override { return true; }
    // An 8-bit text widened character by character.
    void AddEntryAnsi(const char* text, int32_t value);

protected:
    int32_t RowY(int32_t offset) const override;
    CUnicodeInputControlGump* MakeRow(int32_t y) override;
    bool MarksSelection() const override { return false; }
};

// The hue of the selected row of an 8-bit edit list.
inline constexpr uint16_t kEditListSelectedHue = 88;
// The separator art whose height (+ 1) the 8-bit rows move by.
inline constexpr int32_t kEditListSeparatorArt = 5031;
