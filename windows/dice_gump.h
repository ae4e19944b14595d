// A row of dice faces. A double click rolls them, or runs the roll its owner put in place (the
// mahjong table asks the server instead). A right click does not close them.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/icon_gump.h"

// Face of value v is gump art kDieFaceArt - 1 + v.
inline constexpr int32_t kDieFaceArt = 11280;

class CDiceGump : public CIconGump {
public:
    using RollCallback = void (*)(CDiceGump* dice);

    CDiceGump(int32_t x, int32_t y, int32_t count);
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void Activate() override;

    // Die index takes value; redraw draws every face again. An index outside the row, or a
    // value that is no face, changes nothing.
    void SetDie(int32_t index, int32_t value, bool redraw);
    // Draws every die's face into the frame.
    void DrawFaces();

    RollCallback m_RollCallback = nullptr;
    int32_t m_DieCount = 0;
    std::vector<int32_t> m_DieValues;
};

// The dice's own roll: each die from the shared generator, then the faces.
void RollDice(CDiceGump* dice);
