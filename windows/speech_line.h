// The line the player is typing, at the bottom left of the game area, in 8-bit or UTF-16
// form; the 8-bit form may start with the frame rate.
#pragma once

#include <cstdint>
#include <vector>

#include "gump/gump.h"

// The pixels every speech-line gump draws into: grown when a layout needs more, never shrunk.
extern std::vector<uint16_t> g_SpeechLinePixels;
// The tick of the previous 8-bit layout, for the frame rate.
extern uint32_t g_LastFrameCounterTick;

class CSpeechLineGump : public CGump {
public:
    CSpeechLineGump(const char* text, uint16_t hue, uint16_t font);
    CSpeechLineGump(const char16_t* text, uint16_t hue, uint16_t font);

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }
    bool IsSpeechLineGump() const override { return true; }

    // Lays the 8-bit line out in a bitmap font (a font that is not loaded keeps the size).
    void SetText(const char* text, uint16_t hue, uint16_t font);
    // Lays the UTF-16 line out in the "BarkFontNumber" Unicode font, outlined; the hue is
    // the entry itself.
    void SetUnicodeText(const char16_t* text, uint16_t hue, uint16_t font);

private:
    void Construct();
    // The shared pixels at the size, cleared.
    uint16_t* Pixels(int32_t width, int32_t height);
};

// Frees the shared pixels (exit, tests).
void FreeSpeechLinePixels();
