// The quest pointer: an arrow kept inside the game area that points from the player toward a
// world position the server names, flashing now and then; a click on it answers the server.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "gump/gump.h"

// Arrows for the eight directions: kPointerArt + 1 to + 7 for directions 0 to 6 (0 toward the
// world's north, clockwise), kPointerArt itself for direction 7.
inline constexpr int32_t kPointerArt = 4500;
// The ticks between two flashes, and the hue of a flash.
inline constexpr int32_t kPointerFlashPeriod = 10;
inline constexpr int32_t kPointerFlashHue = 34;

class CPointerGump : public CGump {
public:
    CPointerGump(int32_t worldX, int32_t worldY, int32_t baseIndex);
    ~CPointerGump() override;

    // Only while visible and the game view is shown.
    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    // On the arrow's opaque pixels.
    bool HitTest(int32_t x, int32_t y) override;
    // Left: 0xBF 0x07 with 0; right: with 1.
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    // Follows the target and the player: place, direction and flash.
    void Tick() override;
    bool IsAutoClosable() const override { return false; }
    bool IsPointerGump() const override { return true; }

    int32_t m_WorldX = 0;
    int32_t m_WorldY = 0;
    int32_t m_BaseIndex = 0;
    int32_t m_FlashCounter = 0;
    // The arrow art drawn last (the direction).
    int32_t m_Art = kPointerArt;

private:
    void Repaint(bool flash);
};

// The single pointer, or null before the server first names a target.
extern CLivePointer<CPointerGump> g_PointerGump;
