// The drop-down lists of the selection fields: a selection-mode text entry (its owner) opens
// one under the held mouse button, the player drags over the rows and lets go on one, and the
// row's value and name go into the field. The list box then closes itself. A press let go
// before it reached a row was a click: the box stays open, holding the mouse, and the next
// click chooses the row under it (or, away from the rows, closes the box).
//
// The owner is held by a checked handle: when the field goes (with its window), the list box
// forgets it and closes. The box deletes itself through the manager's deferred delete, never
// while one of its own handlers runs.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CInputControlGump;

inline constexpr int32_t kListBoxRowLimit = 150;
inline constexpr int32_t kListBoxNameLength = 40;
inline constexpr int32_t kListBoxRowHeight = 14;
// The bar shape under the highlighted row (and its right end, + 1).
inline constexpr int32_t kListBoxHighlightArt = 5109;
inline constexpr int32_t kListBoxUpArrowArt = 2435;
inline constexpr int32_t kListBoxDownArrowArt = 2437;

class CListBoxControlGump : public CGump {
public:
    // As wide as the background art, as high as its top (art) and bottom (art + 4) pieces;
    // hidden until its creator shows it. visibleRows 0 shows every row (no scrolling).
    CListBoxControlGump(int32_t x, int32_t y, int32_t backgroundArt, int32_t unused1, int32_t unused2,
                        int32_t font, int32_t hue, int32_t visibleRows);

    void Draw(const Rect& update) override { DrawVisibleGumpSurface(update); }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    // Commits the highlighted row; the release of the opening click keeps the box open.
    void OnLeftUp(int32_t x, int32_t y) override;
    // While the box holds the mouse: the row under it lights up.
    void OnMouseDrag(int32_t x, int32_t y) override;
    // With scrolling: the mouse above or below the box scrolls one row.
    void OnMouseTick() override;
    bool IsListBoxControlGump() const override { return true; }
    // Draws one row (its background, highlight, name and the arrows), or every one for -1.
    virtual void DrawRows(int32_t row);

    // A row: ignored once 150 exist; the name cut to 40 characters. The box grows by a row
    // while its rows fit, and widens (moving left by half the growth) for a wide name.
    bool AddRow(int32_t value, const char* name);
    // The field that takes the chosen row (null: none).
    void SetOwner(CInputControlGump* owner);
    CInputControlGump* GetOwner() const { return m_Owner; }
    // The owner went away: forgotten, and the box closes.
    void ForgetOwner();

    int32_t RowCount() const { return m_RowCount; }
    int32_t RowValue(int32_t row) const { return m_Values[row]; }
    const std::string& RowName(int32_t row) const { return m_Names[row]; }

    int32_t m_Scrolling = 0;
    int32_t m_HighlightedRow = -1;
    // Set while the press that opened the box is held.
    bool m_OpeningPress = false;
    int32_t m_VisibleRows = 0;
    int32_t m_FirstVisibleRow = 0;
    int32_t m_BackgroundArt = 0;
    uint16_t m_Font = 0;
    uint16_t m_Hue = 0;

protected:
    // The field takes the highlighted row's value and name, redraws and its parent hears of
    // it; with onlyChanges, only when the value differs. The box then closes.
    void Commit(bool onlyChanges);
    // The highlighted row for a point of the rows' area starting at top; -1 outside.
    void HighlightAt(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The rows shown at once.
    int32_t ShownRows() const;

    int32_t m_RowCount = 0;
    int32_t m_Values[kListBoxRowLimit] = {};
    std::string m_Names[kListBoxRowLimit];

private:
    void DrawBackground(CPixelBuffer& buffer) const;
    CObjectHandle<CInputControlGump> m_Owner;
};

// The plain list box of a given size: rows from the top over the nine-piece frame of its
// background art, the highlighted row in hue 33; the press commits, and only a changed value.
class CListBoxControlSizedGump : public CListBoxControlGump {
public:
    CListBoxControlSizedGump(int32_t x, int32_t y, int32_t backgroundArt, int32_t width, int32_t height,
                             int32_t unused, int32_t font, int32_t hue, int32_t visibleRows);

    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override {}
    void OnMouseDrag(int32_t x, int32_t y) override;
    void DrawRows(int32_t row) override;
};

// Every list box the gump owns forgets it and closes (the gump destructor calls this).
void ForgetListBoxOwner(const CGump* owner);

// Opens a list box for a selection field under the held mouse button: shown, at the top level,
// owned by the field, with the mouse capture, and fed a drag at the mouse so that it tracks the
// mouse at once.
void OpenListBoxForField(CListBoxControlGump* box, CInputControlGump* field);
