// The text query of message 0xAB: a title, a description and a field for a text or a number,
// answered with 0xAC by OK (or Enter) and, when the server offers it, Cancel (or Escape).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CInputControlGump;

inline constexpr uint8_t kQueryNoEntry = 0;
inline constexpr uint8_t kQueryText = 1;
inline constexpr uint8_t kQueryNumber = 2;

class CStringqueryGump : public CGump {
public:
    // cancel bit 0: a Cancel button is offered; style kQueryNoEntry, kQueryText or kQueryNumber.
    CStringqueryGump(uint32_t dialogId, uint16_t dialogType, std::string title, uint8_t cancel, uint8_t style,
                     uint32_t maximum, std::string description);
    ~CStringqueryGump() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override { StartGumpDrag(x, y); }
    void OnLeftUp(int32_t, int32_t) override { EndGumpDrag(); }
    void OnRightUp(int32_t, int32_t) override { ReleaseGumpCapture(); }
    // Without a field the window holds the focus itself: Enter and Escape reach it here.
    void OnKey(int32_t key) override;
    void OnEnterKey() override { StringqueryOkCallback(); }
    void OnEscapeKey() override;
    bool IsAutoClosable() const override { return false; }

    void StringqueryOkCallback();
    void StringqueryCancelCallback();
    // What the answer carries: the field's text, its number written out, or nothing.
    std::string AnswerText() const;

    uint32_t m_DialogId = 0;
    uint16_t m_DialogType = 0;
    std::string m_Title;
    uint8_t m_HasCancel = 0;
    uint8_t m_InputStyle = 0;
    uint32_t m_Maximum = 0;
    std::string m_Description;
    CInputControlGump* m_Entry = nullptr;

private:
    void Answer(uint8_t button);
};
