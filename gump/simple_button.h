// The plain art button: normal, hover and pressed art, and on release one call to its
// receiver with the value the button was made with.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CSimpleButtonReceiver {
public:
    virtual void OnSimpleButton(int32_t value) = 0;

protected:
    ~CSimpleButtonReceiver() = default;
};

class CSimpleButtonGump : public CGump {
public:
    CSimpleButtonGump(int32_t x, int32_t y, int32_t normalArt, int32_t hoverArt, int32_t pressedArt,
                      CSimpleButtonReceiver* receiver, int32_t value);

    // The art of the moment straight at the button's place (not from its frame).
    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override { return static_cast<uint32_t>(CurrentArt()); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestInterior(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;

    // The frame shows the art of the moment at 10, 7.
    void Redraw();
    int32_t CurrentArt() const;

    CSimpleButtonReceiver* m_Receiver = nullptr;
    int32_t m_Value = 0;
    uint8_t m_Pressed = 0;
    uint8_t m_Hovered = 0;
    int32_t m_PressedArt = 0;
    int32_t m_HoverArt = 0;
    int32_t m_NormalArt = 0;
};
