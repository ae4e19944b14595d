// Plain gumps: a block of pixels (or one static art) that never takes the mouse, and a
// gump art with a text written into it that the player can drag and close.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CSceneObject;

class CDumbGump : public CGump {
public:
    // A width x height frame; pixels (width * height values) are copied in when given, and
    // gump art gumpArt (unless -1) is drawn into it at (0, 0).
    CDumbGump(int32_t x, int32_t y, int32_t ignored, int32_t width, int32_t height, int32_t staticArt,
              const uint16_t* pixels, int32_t gumpArt);

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override {
        return MixDrawnState((uint64_t{static_cast<uint32_t>(m_ArtMode)} << 32) |
                                 static_cast<uint32_t>(m_StaticArt),
                             static_cast<uint32_t>(m_Translucent));
    }
    bool HitTest(int32_t, int32_t) override { return false; }
    bool IsAutoClosable() const override { return false; }

    // Set: the gump draws static art m_StaticArt directly instead of its buffer.
    int32_t m_ArtMode = 0;
    // Set: the buffer is drawn translucent.
    int32_t m_Translucent = 0;
    int32_t m_StaticArt = 0;
};

class CSignGump : public CGump {
public:
    // The gump art with the text word-wrapped into the art's item rectangle.
    CSignGump(int32_t x, int32_t y, int32_t gumpArt, int32_t ignored, const char* text, CSceneObject* object);

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override { StartGumpDrag(x, y); }
    void OnLeftUp(int32_t, int32_t) override { EndGumpDrag(); }
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnRightUp(int32_t x, int32_t y) override;
    bool IsSignGump() const override { return true; }
};
