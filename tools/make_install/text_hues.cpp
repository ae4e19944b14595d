// The hues texts are drawn in by default, made light (or dark where they stand on parchment),
// and the notoriety colours made plain: the wheel of "hues.mul" gives every hue a saturated
// colour that fades to black, so a text in the player's speech hue showed dark purple on the
// grass. Each of these numbers has its ramp
// in both entries a reader may take (texts of bitmap fonts and overhead barks take entry
// n - 1, the UTF-16 speech line takes entry n itself).
#include "tools/make_install/install_writer.h"

namespace {

struct CTextHue {
    int32_t number;
    int r, g, b;   // the colour the ramp rises to, 5 bits each
    int floor = 0; // added to every channel above colour 0, so that a dark ramp has no black
};

// 690: a character's speech; 995: speech before the character data is read, and emotes;
// 946: system messages, name labels and the people's speech of the test server.
// The highlight colours of the notoriety of people (innocent 89, friend 63, murderer 34), which
// the options window shows side by side and the name labels and target bars draw in: blue,
// green and red, as the wheel gave friend and murderer the same teal.
// 2: the text of the server's dialogs (the baker's order form, the help menu), outlined in black
// on their brown backgrounds, where the wheel's dark olive could not be read: a light green.
// 101: the skills window's total, on the parchment, where the wheel's pale green could not be
// read: a dark green (lifted off black, which would be transparent).
constexpr CTextHue kTextHues[] = {
    {690, 22, 27, 31}, {995, 31, 27, 18}, {946, 28, 28, 28}, {89, 8, 18, 31},
    {63, 6, 26, 6},    {34, 31, 5, 4},    {2, 22, 31, 16},   {101, 2, 10, 2, 1},
};

} // namespace

void LightenTextHues(int32_t hue, CHueRecord& record) {
    for (const CTextHue& text : kTextHues) {
        if (hue != text.number - 1 && hue != text.number) continue;
        for (int k = 0; k < 32; ++k) {
            const int floor = k > 0 ? text.floor : 0;
            record.colours[k] = static_cast<uint16_t>(
                (floor + text.r * k / 31) << 10 | (floor + text.g * k / 31) << 5 | (floor + text.b * k / 31));
        }
        record.start = record.colours[0];
        record.end = record.colours[31];
    }
}
