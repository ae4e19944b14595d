// The four strips that frame the game area while the window may be resized ("AllowWindowResize"):
// dragging one moves the whole game area inside the window, never past its edges.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "gump/gump.h"

enum EGameAreaEdge : int32_t { kEdgeTop = 0, kEdgeBottom = 1, kEdgeLeft = 2, kEdgeRight = 3 };

class CGameAreaEdgeGump : public CGump {
public:
    CGameAreaEdgeGump();
    ~CGameAreaEdgeGump() override;

    // Sizes, places and draws the strip: art 2700 along the top and bottom, 2701 down the sides.
    void Build(int32_t edge);
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsTransparent() const override { return false; }
    bool IsGameAreaEdgeGump() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    int32_t m_EdgeDragging = 0;
    int32_t m_EdgeGrabX = 0;
    int32_t m_EdgeGrabY = 0;
};

extern CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeTop;
extern CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeBottom;
extern CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeLeft;
extern CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeRight;

// Makes the four strips, builds each and attaches it at the top level.
void CreateGameAreaEdges();
