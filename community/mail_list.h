// The two list views of the messenger: the message list of the messages window (messages
// grouped by recipient, the group of the selection opened, Shift-click ranges, a second click
// reads) and the address list of the address book and picker. Rows are one-line HTML views
// over a nine-piece background, rebuilt from the stores whenever the list redraws.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/pixel/rect.h"
#include "gump/html_gump.h"

class CMailListGump;
class CMailAddressListGump;

inline constexpr int32_t kMailRowHeight = 18;
inline constexpr int32_t kMailRowLimit = 500;
// Row view flags: one plain line without caret or scroll bar (italic when unread).
inline constexpr int32_t kMailRowReadFlags = 439;
inline constexpr int32_t kMailRowUnreadFlags = 4535;
inline constexpr int32_t kMailListFrameArt = 3500;
// The command the list sends its window when the selected message is clicked again.
inline constexpr int32_t kMailReadCommand = 49;
// The status colours of the message list.
inline constexpr uint16_t kMailUnavailableColour = 0x3C00;
inline constexpr uint16_t kMailStatusColour = 0x3DEF;

// Each pixel of the rectangle becomes its complement (15 bits, 16 with RGB565); a result of 0
// becomes 1, so the pixel stays drawn.
void InvertGumpRect(CPixelBuffer& buffer, const Rect& rect);

// A row: a press goes to its list.
class CMailRowGump : public CHtmlGump {
public:
    CMailRowGump(CGump* list, int32_t index, int32_t flags);
    void OnLeftDown(int32_t x, int32_t y) override;
    // 0 message row, 1 group row, 2 address row.
    int32_t m_Kind = 0;
    // The message (the group's first one) or the address entry.
    int32_t m_Index = 0;
    uint8_t m_Read = 0;
    uint8_t m_Expanded = 0;
};

class CMailListGump : public CUnicodeWindowGump {
public:
    // Attached to the window, with its scroll bar.
    explicit CMailListGump(CGump* window);
    ~CMailListGump() override;

    // The list takes the rectangle (in its window); -1 lets a column take its default.
    void SetRect(const Rect& rect, int32_t fromX, int32_t subjectX, int32_t dateX);
    // Background, status or column headers, the rows, the scroll bar.
    void Redraw();
    void Rebuild();
    // A press on a message row, and on a group row.
    void ClickMessage(int32_t index);
    void ClickGroup(int32_t firstIndex, bool expanded);
    bool HasSelection() const { return m_SelectionStart >= 0; }
    // The selection's lower and upper message indexes (start and end in order).
    int32_t SelectionLow() const;
    int32_t SelectionHigh() const;

    bool IsMailListGump() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;

    std::vector<CMailRowGump*> m_MessageRows;
    std::vector<CMailRowGump*> m_GroupRows;
    // Group rows after the expanded group.
    std::vector<CMailRowGump*> m_LaterGroupRows;
    int32_t m_SelectionStart = -1;
    int32_t m_SelectionEnd = -1;
    Rect m_Inner{};
    int32_t m_FromX = 0;
    int32_t m_SubjectX = 0;
    int32_t m_DateX = 0;
    int32_t m_ScrollRange = 1;
    int32_t m_Scroll = 0;
    CScrollBarGump* m_ScrollBar = nullptr;

private:
    void DropRows();
};

class CMailAddressListGump : public CUnicodeWindowGump {
public:
    explicit CMailAddressListGump(CGump* window);
    ~CMailAddressListGump() override;

    void SetRect(const Rect& rect);
    void Redraw();
    void Rebuild();
    void ClickEntry(int32_t index);

    bool IsMailListGump() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;

    std::vector<CMailRowGump*> m_Rows;
    int32_t m_Selected = -1;
    Rect m_Inner{};
    int32_t m_ScrollRange = 1;
    int32_t m_Scroll = 0;
    CScrollBarGump* m_ScrollBar = nullptr;

private:
    void DropRows();
};
