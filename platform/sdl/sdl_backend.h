// Pieces of the SDL backend shared between its files.
#pragma once

#include "platform/message_box.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Where the last frame went in the window, so mouse positions can be given in
// the frame's pixels when the frame is scaled (full screen on a larger desktop).
struct CSdlMouseMap {
    int frameWidth = 0;
    int frameHeight = 0;
    SDL_Rect dest{0, 0, 0, 0}; // in renderer output pixels
    int windowWidth = 0;       // window size in screen units...
    int windowHeight = 0;
    int outputWidth = 0; // ...and in renderer output pixels
    int outputHeight = 0;

    void Map(int32_t& x, int32_t& y) const;
};

// Queues the events one SDL event stands for.
void TranslateSdlEvent(const SDL_Event& event, const CSdlMouseMap& map);
// The virtual key number of a key; 0 for keys the client has no number for.
uint32_t VirtualKeyFromSdl(const SDL_Keysym& key);
// The PC keyboard's scan code of a key's place (platform/key_names.h), 0 for a place without one.
uint32_t PcScanCodeFromSdl(SDL_Scancode place);

std::optional<MessageBoxResult> ShowSdlMessageBox(SDL_Window* parent, const std::string& text,
                                                  const std::string& caption, MessageBoxButtons buttons,
                                                  MessageBoxIcon icon);
// Whether SDL's audio is worth starting: a driver asked for by name (SDL_AUDIODRIVER), a sound
// server's socket, a sound card's devices or an ALSA configuration that may lead elsewhere.
// Without any, SDL would only find ALSA, whose library prints its failure to find a card on
// standard error at every start. exists says whether a path is there; env reads a variable
// (null when unset).
bool SdlAudioMayPlay(bool (*exists)(const std::string& path), const char* (*env)(const char* name));

// Takes down the box ShowSdlMessageBox shows on the thread: SDL shows it from a child
// process of that thread (its own, or the desktop's dialog program), which is ended.
void EndSdlMessageBox(int threadId);

} // namespace platform
