// The world of the gump tests: a headless 640 x 480 back buffer with the world view empty,
// the gump system and mouse state fresh, a fake clock, and gump art and static art put into
// the data files in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fake_clock.h"
#include "gump/gump.h"
#include "support/art_fixtures.h"
#include "support/scripted_input.h"

// A gump with one frame of its own: colour fills it, 0 pixels where hole says.
class CTestGump : public CGump {
public:
    CTestGump(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour,
              const std::function<bool(int32_t, int32_t)>& hole = {});
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override { events.push_back("right down"); }
    void OnRightUp(int32_t x, int32_t y) override { events.push_back("right up"); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override { ++ticks; }
    void Tick() override;
    bool IsAutoClosable() const override { return autoClosable; }
    bool IsCharCreationGump() const override { return charCreation; }
    bool IsInputControlGump() const override { return inputControl; }

    std::vector<std::string> events;
    int32_t lastX = 0, lastY = 0;
    int32_t ticks = 0;
    bool autoClosable = true;
    bool charCreation = false;
    bool inputControl = false;
    // Drag the gump by its grab point while the left button is held.
    bool draggable = false;
    // Run by Tick (a gump may delete others or itself there).
    std::function<void()> onTick;
};

class GumpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The back buffer's pixels in screen order (through the ring).
    static std::vector<uint16_t> ScreenPixels();
    // The last presented frame's pixels.
    static std::vector<uint16_t> LastFrame();
    // The gump layer alone over a black screen, cut to the rectangle (0 outside the screen).
    static std::vector<uint16_t> PaintGumpLayer(const Rect& cut);
    // The screen as RepaintGumps draws the gump layer over the world in the back buffer, which
    // it leaves as it was.
    static std::vector<uint16_t> PaintGumpLayerOverWorld();
    CFakeClock m_Clock;
};
