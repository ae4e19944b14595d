// Speech and system texts from the server: by its type a text goes over the speaker's head,
// into the system-message area, or nowhere; every shown text is also journaled.
#pragma once

#include <cstdint>

// Set by the first GM-channel line (type 15), cleared by type 16; the speech entry offers
// its GM mode only while it is set.
extern uint8_t g_GMChannelActive;
// The hue of the "[GM][" lines.
extern uint16_t g_GMChatHue;

// The 8-bit name and the UTF-16 text (host order) of one message; the shown text is filtered.
void DisplayIncomingSpeech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                           const char* language, const char* name, const char16_t* text);
// The obscenity filters on UTF-16 speech: the 8-bit one on its characters below 0x80 (a
// character above splits words as a space would), then the UTF-16 one.
void FilterSpeechObscenities(char16_t* text);
// Puts the module state as at start.
void ResetIncomingSpeech();
