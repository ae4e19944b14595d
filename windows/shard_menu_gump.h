// The pop-up menu of the shard connections: one row per record, greyed where it cannot be
// chosen, at the mouse pointer. While it is open it takes every click of the screen (a click
// beside it closes it) and the keyboard, as a system pop-up menu does.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gump/gump.h"
#include "world/shard_switching.h"

inline constexpr int32_t kShardMenuRowHeight = 18;

class CShardMenuGump : public CGump {
public:
    // The menu's top-left corner at the screen point, kept on the screen.
    CShardMenuGump(std::span<const ShardMenuEntry> entries, int32_t x, int32_t y,
                   std::function<void(uint32_t recordId)> chosen);
    ~CShardMenuGump() override;

    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    // Escape closes, the arrows move over the rows that can be chosen, Enter chooses.
    void OnKey(int32_t key) override;
    bool IsAutoClosable() const override { return true; }

    // The row at a screen point: -1 on the border, false beside the menu.
    bool RowAt(int32_t x, int32_t y, int32_t& row) const;
    // The menu's screen rectangle.
    Rect PanelRect() const;
    int32_t Highlighted() const { return m_Highlight; }
    // Closes the menu and, for a row that can be chosen, runs the choice.
    void Choose(int32_t row);
    // Hides the menu now; it is deleted when no handler runs any more.
    void Close();

private:
    void Paint();
    void SetHighlight(int32_t row);
    void Step(int32_t direction);

    std::vector<ShardMenuEntry> m_Entries;
    std::function<void(uint32_t)> m_Chosen;
    CGump* m_Panel = nullptr;
    int32_t m_Highlight = -1;
    bool m_Closing = false;
};

// The open menu, or null.
extern CLivePointer<CShardMenuGump> g_ShardMenuGump;
