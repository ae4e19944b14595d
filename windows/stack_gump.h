// The amount picker: how many items to lift from a stack, chosen with a slider or typed in
// digits, confirmed with OK or Enter.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CButtonGump;
class CItem;
class CThumbGump;

inline constexpr int32_t kStackPickerArt = 2140;
inline constexpr int32_t kStackOkArt = 2141;
inline constexpr int32_t kStackOkPressedArt = 2142;
inline constexpr int32_t kStackOkHoverArt = 2076;
inline constexpr int32_t kStackThumbArt = 2117;
inline constexpr int32_t kStackThumbHoverArt = 2118;

class CStackGump : public CGump {
public:
    // For the item's whole stack (0 of 1 without an item), with the keyboard focus.
    CStackGump(int32_t x, int32_t y, CItem* item);
    ~CStackGump() override;
    // The item forgets its picker.
    void LeaveOwnerLists() override;

    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    // A press drags the picker and gives it the focus back.
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t, int32_t) override { EndGumpDrag(); }
    void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    // amount = position x maximum / extent; an extent of 0 keeps the amount.
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    // Digits and Backspace edit the amount (the first of them replaces it); Enter confirms.
    void OnKey(int32_t key) override;
    bool IsStackGump() const override { return true; }

    // The art, the amount and, while the picker has the focus, the caret.
    void Redraw();
    // OK and Enter: the picker closes and, when its stack is still there, lifts the amount.
    void Confirm();

    // The stack, found again by its serial: it may go while the picker is open.
    uint32_t m_Serial = 0;
    int32_t m_Typed = 0;
    int32_t m_Amount = 0;
    int32_t m_Maximum = 1;
    char m_AmountText[16] = {};
    CThumbGump* m_Slider = nullptr;
    CButtonGump* m_OkButton = nullptr;

private:
    void SetAmount(int32_t amount);
};
