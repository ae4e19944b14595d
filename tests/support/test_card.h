// The test card: art, gump art in its four turns, hued and translucent spans,
// blend-table modes, a land tile and text-free shapes, drawn into the back
// buffer through the pixel core. The back buffer must exist (640 x 480).
#pragma once

inline constexpr int kTestCardWidth = 640;
inline constexpr int kTestCardHeight = 480;

// Loads the fixture hues and draws the card.
void DrawTestCard();
