// The context menu's window: one row per shown entry over a dithered frame, the row under the
// mouse highlighted, and a more button when the short menu leaves entries out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gump/gump.h"
#include "windows/context_menu.h"

inline constexpr int32_t kContextMenuShort = 1;
inline constexpr int32_t kContextMenuFull = 2;
inline constexpr int32_t kContextMenuMargin = 12;
inline constexpr int32_t kContextMenuFrameArt = 2620;
inline constexpr int32_t kContextMenuMoreArt = 5602;
inline constexpr int32_t kContextMenuMorePressedArt = 5606;
inline constexpr uint16_t kContextMenuGreyColour = 0xCA52;
inline constexpr uint16_t kContextMenuTextColour = 0xFFFF;
inline constexpr uint16_t kContextMenuHighlightColour = 0xB18C;

class CContextMenuGump : public CGump {
public:
    CContextMenuGump(int32_t mode, std::span<const ContextMenuEntry> entries);
    ~CContextMenuGump() override;
    // The menu that is open no longer is.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;

    // The more button's callback.
    void ContextMenuMoreCallback();
    // The shown row under a local point, or -1.
    int32_t RowAt(int32_t x, int32_t y) const;

    int32_t m_Mode = kContextMenuShort;
    std::vector<uint16_t> m_Tags; // per shown row
    int32_t m_RowCount = 0;
    uint32_t m_Serial = 0;
    CPixelBuffer m_NormalImage;
    CPixelBuffer m_HighlightImage;
    int32_t m_HighlightedRow = -1;
    int32_t m_WidestText = 0;
    int32_t m_RowsHeight = 0;
    int32_t m_RowHeight = 18;
    CGump* m_MoreButton = nullptr;

private:
    // The frame shows the normal image with the highlighted row's band of the highlight image.
    void ComposeFrame();
};
