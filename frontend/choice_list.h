// The choice lists of the front end: a scroll-shaped list of up to 100 rows that reports
// the row the player presses, either into a target text entry or, in its sort mode (the
// body of the server list), as the chosen server.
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

class CScrollchoiceGump : public CGump {
public:
    // Sort mode adds the ping and loss columns, the sort buttons and the markers.
    CScrollchoiceGump(CGump* owner, int32_t art, int32_t x, int32_t y, int32_t width, int32_t height,
                      CInputControlGump* target, bool sortMode, bool wide);
    // Tells the owner a list with a target closed; the server list's body returns to the
    // start screen (not chosen from) or shows "Connecting... " (chosen).
    ~CScrollchoiceGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    bool IsGameAreaRelative() const override { return true; }
    // The row under a local point chosen.
    virtual void OnChoose(int32_t x, int32_t y);

    bool AddItem(int32_t id, const char* text, uint16_t hue, const char* column2, const char* column3);
    void ClearRows();
    void ClearTexts();
    void Redraw();
    // The arrows of the scroll bar.
    void ScrollUp();
    void ScrollDown();
    // The three sort buttons (sort mode): they sort the server list this list belongs to.
    void SortDefault();
    void SortByLoad();
    void SortByPing();

    // The row under a local point, -1 outside the text area or past the last row.
    int32_t RowAt(int32_t x, int32_t y) const;
    int32_t LineHeight() const;
    const CChoiceRows& Rows() const { return m_Rows; }

    int32_t m_Hovered = -1;
    bool m_LongPress = false;
    bool m_ButtonHeld = false;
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
    // The ids shown with the default, load and ping markers; -1 none.
    int32_t m_Markers[3] = {-1, -1, -1};
    std::string m_Title;
    CGump* m_Owner = nullptr;
    CInputControlGump* m_Target = nullptr;
    CThumbGump* m_Thumb = nullptr;
    bool m_BackToStart = true;
    // Set when the list goes without any step of the login road (a replaced server list).
    bool m_Quiet = false;
    int32_t m_BarX = 0;
    int32_t m_BarTop = 0;
    int32_t m_BarBottom = 0;
    int32_t m_Font = 5;
    // Server indexes in the current sort order (one byte each); null until a sort ran.
    std::unique_ptr<uint8_t[]> m_SortOrder;
    bool m_SortMode = false;
    int32_t m_Column2Left = 0;
    int32_t m_Column2Right = 0;
    int32_t m_Column3Left = 0;
    int32_t m_Column3Right = 0;
    bool m_Wide = false;
    bool m_ClosableByRightClick = true;

private:
    CChoiceRows m_Rows;
};
