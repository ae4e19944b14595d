// The radar (overview) window: the land, statics and house components around the player, one
// pixel a tile, turned to match the isometric view inside the key-coloured window of its art.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <vector>

#include "gump/gump.h"

// The pixel value that marks the map window inside the radar art (565 when the back buffer is).
extern uint16_t g_RadarKeyColour;

class CRadarGump : public CGump {
public:
    // Art 5010 is the small radar, 5011 the large one.
    explicit CRadarGump(int32_t artId);
    ~CRadarGump() override;
    bool IsRadarGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;

    // Rebuilds the picture when the view centre, the facet or the light changed since the last
    // rebuild (or a rebuild is forced).
    void Refresh();
    // Refresh when 500 ms passed since the last check; called every frame.
    void UpdateIfDue();
    // Every 5th call toggles the centre dot; called every frame and after every composition.
    void BlinkCentre();
    // The art into the composed picture, the map laid diagonally over its key colour.
    void Compose();

    // The map window in tiles and its top-left tile.
    int32_t MapWidth() const { return m_MapWidth; }
    int32_t MapHeight() const { return m_MapHeight; }
    int32_t CornerX() const { return m_CornerX; }
    int32_t CornerY() const { return m_CornerY; }
    const std::vector<uint16_t>& MapPixels() const { return m_Map; }
    const std::vector<uint8_t>& Heights() const { return m_Heights; }
    // The composed picture (what Draw shows), or null without art.
    const CPixelBuffer* Composed() const { return GetFrameBuffer(0); }
    uint32_t RebuildCount() const { return m_RebuildCount; }
    // Forces the next Refresh to rebuild.
    void ForceRefresh() { m_Force = 1; }

private:
    void LandPass();
    void StaticsPass();
    void HousePass();
    uint16_t StaticColour(uint16_t graphic, uint16_t hue) const;
    void PutMapPixel(int32_t column, int32_t row, uint16_t colour);

    int32_t m_ArtWidth = 0;
    int32_t m_ArtHeight = 0;
    int32_t m_MapWidth = 0;
    int32_t m_MapHeight = 0;
    int32_t m_CornerX = 0;
    int32_t m_CornerY = 0;
    std::vector<uint16_t> m_Colours;
    std::vector<uint16_t> m_Map;
    std::vector<uint8_t> m_Heights;
    uint16_t m_BlinkCount = 0;
    uint16_t m_SavedCentre = 0;
    int32_t m_LastViewX = -1;
    int32_t m_LastViewY = -1;
    int32_t m_LastLight = -1;
    int32_t m_LastFacet = -1;
    uint8_t m_Force = 1;
    int32_t m_LightLevel = 0;
    uint32_t m_LastRefreshTick = 0;
    uint32_t m_RebuildCount = 0;
    int32_t m_DragStarted = 0;
    int32_t m_MouseDown = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_ClickState = 0;
};

// The open radar window, or null.
extern CLivePointer<CRadarGump> g_RadarGump;

// Radar colour arithmetic (exposed for tests): the three 5-bit channels of an RGB555 colour
// times factor / 1000, lowered first so that no channel passes 31 (black stays black).
uint16_t ScaleRadarColour(uint16_t colour, int32_t factor);
// The colour lit at darkness level (clamped to 0-31), in the back buffer's format.
uint16_t LightRadarColour(uint16_t colour, int32_t level);
// The static's height-buffer byte: z + 128 kept to 0-254 (255 marks a canopy).
uint8_t RadarHeightByte(int32_t z);
