// Animations: "anim.idx" and "anim.mul", and the body types in "mobtypes.txt".
#include <cmath>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"

namespace {
constexpr uint32_t kFrameEnd = 0x7FFF7FFF;

uint32_t RunHeader(int length, int x, int y) {
    return (static_cast<uint32_t>(length) & 0xFFF) | ((static_cast<uint32_t>(y) & 0x3FF) << 12) |
           ((static_cast<uint32_t>(x) & 0x3FF) << 22);
}

// Palette indexes of the figures.
enum Colour : uint8_t {
    kSkin = 1,
    kTunic = 2,
    kLegs = 3,
    kHair = 4,
    kEye = 5,
    kPointer = 6,
    kCloak = 7,
    kCloakLining = 8,
    kHorse = 9,
    kMane = 10,
    kHoof = 11,
    kMonster = 12,
    kMonsterEye = 13,
    kGrey = 14, // grey shades take a partial hue
};

// A canvas of palette indexes with the anchor (the feet) at (cx, height).
struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void Fill(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Put(i, j, c);
    }
    void Disc(int cx, int cy, int r, uint8_t c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) Put(cx + i, cy + j, c);
    }
    AnimationFrame Frame() const { return AnimationFrame{width / 2, 0, width, height, pixels}; }
};

// The screen facing of a stored direction group: down, down-left, left, up-left, up.
struct Facing {
    int dx;
    int dy;
};
constexpr Facing kFacings[5] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};

// A yellow arrow on the ground pointing the way the figure faces.
void DrawPointer(Canvas& c, int cx, int footY, Facing f) {
    for (int step = 0; step < 9; ++step) {
        const int x = cx + f.dx * (6 + step), y = footY - 3 + f.dy * (step / 2);
        const int half = (8 - step) / 3;
        for (int k = -half; k <= half; ++k) {
            if (f.dx == 0)
                c.Put(x + k, y, kPointer);
            else
                c.Put(x, y + k, kPointer);
        }
    }
}

// A death: the standing figure sinks over the frames to a third of its height, a heap that
// keeps to its own tile (a figure lying across the screen would reach over the neighbouring
// tiles, whose land is drawn after it).
Canvas Collapse(const Canvas& standing, int frame, int frames) {
    const double scale = 1.0 - (2.0 / 3.0) * frame / (frames - 1);
    Canvas c(standing.width, static_cast<int>(std::lround(standing.height * scale)));
    for (int y = 0; y < c.height; ++y) {
        const int sy = standing.height - 1 - static_cast<int>(std::lround((c.height - 1 - y) / scale));
        if (sy < 0) continue;
        for (int x = 0; x < c.width; ++x)
            c.Put(x, y, standing.pixels[static_cast<size_t>(sy) * standing.width + x]);
    }
    return c;
}

// The frames of the deaths: a corpse shows the last of six (the monster layout's the fourth
// of five).
constexpr int kDeathFrames = 6, kMonsterDeathFrames = 5;

// The human, standing, walking or running (phase 0 to 9), seated on a mount, fidgeting while
// it stands (5: raises an arm and lowers it again, 6: shifts its weight) or dying (21, 22).
Canvas DrawHuman(int group, int action, int frame) {
    if (action == 21 || action == 22) return Collapse(DrawHuman(group, 4, 0), frame, kDeathFrames);
    Canvas c(48, 96);
    const Facing f = kFacings[group];
    const int cx = 24, foot = 95;
    const bool mounted = action >= 23 && action <= 25;
    const bool moving = action == 0 || action == 2 || action == 23 || action == 24;
    const double phase = moving ? std::sin(frame * 2 * 3.14159265 / 10) : 0.0;
    const int swing = static_cast<int>(std::lround(phase * (action == 2 || action == 24 ? 6 : 3)));
    const int hip = foot - 26 - (mounted ? 14 : 0); // a rider sits on the horse's back
    if (!mounted) {
        // Legs, one forward and one back along the facing.
        c.Fill(cx - 5 + swing * f.dx, hip, 4, 26 - (swing > 0 && f.dy ? 1 : 0), kLegs);
        c.Fill(cx + 1 - swing * f.dx, hip, 4, 26, kLegs);
        DrawPointer(c, cx, foot, f);
    } else {
        // Legs hang down the horse's flanks.
        c.Fill(cx - 9, hip, 5, 12, kLegs);
        c.Fill(cx + 4, hip, 5, 12, kLegs);
    }
    const int lean = action == 2 ? f.dx * 2 : action == 6 ? (frame == 2 ? 2 : frame % 2) : 0;
    const int raise = action == 5 ? 3 * frame : 0;
    c.Fill(cx - 7 + lean, hip - 24, 14, 25, kTunic);
    // Arms swing against the legs.
    c.Fill(cx - 10 + lean, hip - 22 - swing - raise, 3, 16, kSkin);
    c.Fill(cx + 7 + lean, hip - 22 + swing, 3, 16, kSkin);
    if (action == 7) c.Fill(cx + 9 + lean, hip - 30, 2, 14, kGrey); // a raised blade in war stance
    const int headX = cx + lean, headY = hip - 31;
    c.Disc(headX, headY, 7, kSkin);
    // Hair on the back of the head; eyes and a nose on the side it faces.
    for (int j = -7; j <= 7; ++j)
        for (int i = -7; i <= 7; ++i)
            if (i * i + j * j <= 49 && (i * f.dx + j * f.dy) * 2 < -3 + (f.dy < 0 ? 8 : 0))
                c.Put(headX + i, headY + j, kHair);
    if (f.dy >= 0) {
        const int ex = headX + f.dx * 3;
        c.Put(ex - 2, headY - 1, kEye);
        c.Put(ex + 2 + (f.dx ? -1 : 0), headY - 1, kEye);
        c.Put(ex + f.dx * 4, headY + 1, kSkin);
    }
    return c;
}

// The cloak: drawn over the human's back (or hanging behind it when the human faces away).
Canvas DrawCloak(int group, int action, int frame) {
    if (action == 21 || action == 22) return Collapse(DrawCloak(group, 4, 0), frame, kDeathFrames);
    Canvas c(48, 96);
    const Facing f = kFacings[group];
    const int cx = 24, foot = 95;
    const bool mounted = action >= 23 && action <= 25;
    const bool moving = action == 0 || action == 2 || action == 23 || action == 24;
    const int flutter = moving ? static_cast<int>(std::lround(std::sin(frame * 2 * 3.14159265 / 10) * 2)) : 0;
    const int hip = foot - 26 - (mounted ? 14 : 0);
    const int lean = action == 2 ? f.dx * 2 : action == 6 ? (frame == 2 ? 2 : frame % 2) : 0;
    if (f.dy < 0) {
        c.Fill(cx - 9 + lean, hip - 25, 18, 32 + flutter, kCloak); // the back is all cloak
    } else {
        // Seen from the front or side: the edges hang beside the body, lining showing.
        const int back = -f.dx;
        c.Fill(cx - 9 + lean, hip - 25, 2, 30, kCloak);
        c.Fill(cx + 7 + lean, hip - 25, 2, 30, kCloak);
        if (back) c.Fill(cx + back * 9 + lean - (back < 0 ? 3 : 0), hip - 24, 4, 28 + flutter, kCloakLining);
    }
    return c;
}

// The horse walking (0), running (1), standing (2), grazing (9: the head goes down and up
// again), swishing its tail (10) or dying (8, 12; a dying animal shows 12 as 5, its corpse
// the last frame of 12).
Canvas DrawHorse(int group, int action, int frame) {
    if (action == 5 || action == 8 || action == 12)
        return Collapse(DrawHorse(group, 2, 0), frame, kDeathFrames);
    Canvas c(96, 60);
    const Facing f = kFacings[group];
    const int cx = 48, foot = 59;
    const bool moving = action == 0 || action == 1;
    const int swing =
        moving ? static_cast<int>(std::lround(std::sin(frame * 2 * 3.14159265 / 4) * (action == 1 ? 6 : 3)))
               : 0;
    // The body runs along the facing; seen end-on it is short and tall.
    const int length = f.dx ? 44 : 20;
    c.Fill(cx - length / 2, foot - 34, length, 16, kHorse);
    for (int leg = 0; leg < 4; ++leg) {
        const int lx = cx - length / 2 + 2 + leg * (length - 6) / 3;
        const int s = (leg % 2 ? swing : -swing);
        c.Fill(lx + s, foot - 18, 3, 16, kHorse);
        c.Fill(lx + s, foot - 2, 3, 2, kHoof);
    }
    // Neck and head toward the facing; facing away only the mane shows.
    const int graze = action == 9 ? 4 * (2 - std::abs(frame - 2)) : 0;
    const int hx = cx + f.dx * (length / 2 + 2), hy = foot - 40 + (f.dy > 0 ? 6 : 0) + graze;
    if (f.dy >= 0 || f.dx) {
        c.Fill(hx - 4, hy - 4, 8, 14, kHorse);
        c.Fill(hx - 4 + f.dx * 4, hy - 8, 8, 7, kHorse);
        c.Put(hx + f.dx * 6, hy - 6, kEye);
    }
    c.Fill(hx - 2 - f.dx * 2, hy - 6, 3, 14, kMane);
    const int swish = action == 10 ? 3 * (frame - 1) : 0;
    c.Fill(cx - f.dx * (length / 2 + 2) - 1 + swish, foot - 34, 3, 18, kMane); // tail
    DrawPointer(c, cx, foot, f);
    return c;
}

// The monster walking (0), standing (1), hopping (17), blinking (18) or dying (2, 3).
Canvas DrawMonster(int group, int action, int frame) {
    if (action == 2 || action == 3) return Collapse(DrawMonster(group, 1, 0), frame, kMonsterDeathFrames);
    Canvas c(48, 48);
    const Facing f = kFacings[group];
    const int cx = 24, foot = 47;
    const int bob = action == 0 ? (frame % 3) : action == 17 ? 3 * (2 - std::abs(frame - 2)) : 0;
    c.Disc(cx, foot - 16 - bob, 13, kMonster);
    c.Fill(cx - 12, foot - 6, 24, 5, kMonster);
    if (f.dy >= 0 && !(action == 18 && frame == 2)) {
        c.Disc(cx + f.dx * 6 - 4, foot - 20 - bob, 2, kMonsterEye);
        c.Disc(cx + f.dx * 6 + 4, foot - 20 - bob, 2, kMonsterEye);
    }
    DrawPointer(c, cx, foot, f);
    return c;
}

void SyntheticPalette(uint16_t (&palette)[256]) {
    palette[kSkin] = Rgb555(26, 20, 15);
    palette[kTunic] = Rgb555(6, 10, 24);
    palette[kLegs] = Rgb555(10, 7, 4);
    palette[kHair] = Rgb555(14, 9, 3);
    palette[kEye] = Rgb555(2, 2, 2);
    palette[kPointer] = Rgb555(30, 28, 4);
    palette[kCloak] = Rgb555(16, 16, 16);       // grey: a partial hue colours it
    palette[kCloakLining] = Rgb555(24, 24, 24); // grey as well
    palette[kHorse] = Rgb555(18, 11, 5);
    palette[kMane] = Rgb555(6, 4, 2);
    palette[kHoof] = Rgb555(3, 3, 3);
    palette[kMonster] = Rgb555(6, 22, 6);
    palette[kMonsterEye] = Rgb555(30, 4, 4);
    palette[kGrey] = Rgb555(20, 20, 20);
}

using FigureDraw = Canvas (*)(int group, int action, int frame);

void AddFigure(std::vector<SyntheticAnimation>& out, int32_t firstEntry, int32_t perBody, int32_t bodyOffset,
               int32_t body, FigureDraw draw, std::initializer_list<std::pair<int, int>> actions) {
    uint16_t palette[256] = {};
    SyntheticPalette(palette);
    for (const auto& [action, frameCount] : actions) {
        for (int group = 0; group < 5; ++group) {
            std::vector<AnimationFrame> frames;
            for (int frame = 0; frame < frameCount; ++frame)
                frames.push_back(draw(group, action, frame).Frame());
            const int32_t entry = firstEntry + perBody * (body - bodyOffset) + 5 * action + group;
            out.push_back({entry, EncodeAnimation(palette, frames)});
        }
    }
}

} // namespace

std::vector<uint8_t> EncodeAnimation(std::span<const uint16_t, 256> palette,
                                     std::span<const AnimationFrame> frames) {
    CByteWriter out;
    for (uint16_t colour : palette)
        out.U16(colour);
    out.U32(static_cast<uint32_t>(frames.size()));
    const size_t table = out.Size();
    out.Zeros(4 * frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        const AnimationFrame& frame = frames[f];
        out.PatchU32(table + 4 * f, static_cast<uint32_t>(out.Size() - 512));
        out.S16(static_cast<int16_t>(frame.centreX)).S16(static_cast<int16_t>(frame.centreY));
        out.U16(static_cast<uint16_t>(frame.width)).U16(static_cast<uint16_t>(frame.height));
        // Offsets are relative to the anchor: the image's top row lies centre y + height above it.
        for (int y = 0; y < frame.height; ++y) {
            int x = 0;
            while (x < frame.width) {
                while (x < frame.width && frame.indexes[static_cast<size_t>(y) * frame.width + x] == 0)
                    ++x;
                int start = x;
                while (x < frame.width && frame.indexes[static_cast<size_t>(y) * frame.width + x] != 0)
                    ++x;
                if (x == start) break;
                out.U32(RunHeader(x - start, start - frame.centreX, y - frame.centreY - frame.height));
                for (int i = start; i < x; ++i)
                    out.U8(frame.indexes[static_cast<size_t>(y) * frame.width + i]);
            }
        }
        out.U32(kFrameEnd);
    }
    return out.Take();
}

std::vector<SyntheticAnimation> MakeSyntheticAnimations() {
    std::vector<SyntheticAnimation> out;
    // Every action the client picks by itself for these bodies, as the installation's items
    // leave them (nothing held): moving and standing, the fidgets of a mobile left standing,
    // and the deaths with the frame a corpse shows. A missing action draws nothing at all.
    const auto humanActions = {
        std::pair{0, 10},   {2, 10}, {4, 1},  {5, 5}, {6, 5}, {7, 1}, {15, 10}, {21, kDeathFrames},
        {22, kDeathFrames}, {23, 5}, {24, 5}, {25, 1}};
    AddFigure(out, 35000, 175, 400, kFigureHuman, DrawHuman, humanActions);
    AddFigure(out, 35000, 175, 400, kFigureCloak, DrawCloak, humanActions);
    AddFigure(
        out, 22000, 65, 200, kFigureHorse, DrawHorse,
        {{0, 4}, {1, 4}, {2, 1}, {5, kDeathFrames}, {8, kDeathFrames}, {9, 5}, {10, 3}, {12, kDeathFrames}});
    AddFigure(out, 0, 110, 0, kFigureMonster, DrawMonster,
              {{0, 9}, {1, 1}, {2, kMonsterDeathFrames}, {3, kMonsterDeathFrames}, {17, 5}, {18, 5}});
    return out;
}

std::string SyntheticMobTypes() {
    return "# body type flags\n"
           "1 MONSTER 0\n"
           "200 ANIMAL 0\n"
           "400 HUMAN 0\n"
           "401 HUMAN 0\n"
           "500 EQUIPMENT 0\n";
}

bool WriteAnimationFiles(const std::filesystem::path& dir) {
    CIndexedFileBuilder anims;
    for (const SyntheticAnimation& animation : MakeSyntheticAnimations())
        anims.SetEntry(static_cast<uint32_t>(animation.entry), animation.bytes);
    return anims.Write(dir / "anim.idx", dir / "anim.mul") &&
           WriteTextFile(dir / "mobtypes.txt", SyntheticMobTypes());
}
