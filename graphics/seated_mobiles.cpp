/*
 * Draws a sitting figure by painting body and worn items into a work buffer and reading it back
 * through remap tables that bend the figure. The steps share their state in g_SeatedRenderer.
 * IsMobileSeated must come first for the same mobile, as it stores the seat index that direction
 * and offsets are taken from. A build then fills the buffer, and one composing or pixel-reading
 * call uses it; that call moves the buffer's top, so a second one needs a new build. Drawing and
 * hit testing share the build and the tables, so both see the same shape.
 */
#include "graphics/seated_mobiles.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "base/alias_tables.h"
#include "graphics/animation_frames.h"
#include "graphics/body_types.h"
#include "graphics/mobile_draw_inputs.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/world_frame.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/tile_data.h"

// The scans stop at graphic 0, so the closing record must stay last and kSeatCount must not count
// it. When a graphic appears twice, the first record wins.
const SeatRecord g_SeatTable[kSeatCount + 1] = {
    {2862, 4, 6, 6, 0},   {2863, 2, 6, 6, 0},   {2894, 2, 0, 0, 0},    {2895, 4, 0, 0, 0},
    {2898, 2, 0, 0, 0},   {2899, 4, 0, 0, 0},   {2902, 2, 4, 4, 0},    {2903, 4, 4, 4, 0},
    {2906, 2, 8, 8, 0},   {2907, 4, 8, 8, 0},   {4632, 4, 4, 4, 0},    {4633, 2, 4, 4, 0},
    {2864, 8, -8, 8, 1},  {2865, 1, 0, 4, 1},   {2896, 1, 0, 0, 1},    {2897, 8, 0, 0, 1},
    {2900, 1, 0, 0, 1},   {2901, 8, 0, 0, 1},   {2904, 8, 0, 8, 1},    {2905, 1, 0, 8, 1},
    {2908, 1, 0, 8, 1},   {2909, 8, 0, 8, 1},   {4634, 1, 0, 8, 3},    {4635, 8, 0, 8, 3},
    {2866, 4, 0, 0, 0},   {2867, 2, 0, 0, 0},   {5415, 2, 0, 0, 0},    {10840, 4, 0, 0, 0},
    {10841, 2, 0, 0, 0},  {10842, 4, 0, 0, 0},  {10843, 4, 10, 10, 0}, {10879, 2, 0, 0, 0},
    {10880, 2, 0, 0, 0},  {1113, 5, 2, 2, 0},   {1114, 10, 2, 2, 0},   {1115, 5, 2, 2, 0},
    {1116, 10, 2, 2, 0},  {2860, 10, 2, 2, 0},  {2861, 5, 2, 2, 0},    {15871, 5, 2, 2, 0},
    {15872, 10, 2, 2, 0}, {2911, 10, 3, 14, 0}, {2912, 10, 3, 14, 0},  {2913, 10, 3, 14, 0},
    {2914, 10, 3, 10, 0}, {2915, 10, 3, 10, 0}, {2916, 10, 3, 10, 0},  {2917, 5, 3, 10, 0},
    {2918, 5, 3, 10, 0},  {2919, 5, 3, 10, 0},  {2920, 5, 3, 10, 0},   {2921, 5, 3, 10, 0},
    {2922, 5, 3, 10, 0},  {2961, 4, 6, 6, 0},   {2962, 4, 6, 6, 0},    {2963, 2, 6, 6, 0},
    {2964, 2, 6, 6, 0},   {7623, 10, 3, 10, 0}, {7624, 10, 3, 10, 0},  {7625, 10, 3, 10, 0},
    {7626, 5, 3, 10, 0},  {7627, 5, 3, 10, 0},  {7628, 5, 3, 10, 0},   {7629, 10, 3, 10, 0},
    {7630, 10, 3, 10, 0}, {7631, 10, 3, 10, 0}, {7632, 5, 3, 10, 0},   {7633, 5, 3, 10, 0},
    {7634, 10, 3, 10, 0}, {4604, 15, 2, 7, 0},  {2602, 15, -4, -4, 0}, {2603, 15, -8, -8, 0},
    {3315, 26, 2, 8, 0},  {3316, 26, 2, 8, 0},  {3318, 21, 2, 8, 0},   {3319, 21, 2, 8, 0},
    {6001, 31, 0, 0, 0},  {6006, 31, 0, 0, 0},  {6009, 31, 0, 0, 0},   {0, 0, 0, 0, 0}};
// Indexed by direction 0 to 7. Odd directions have no bit, so no seat accepts them: mask 10 allows
// directions 2 and 6, mask 5 allows 0 and 4.
const uint8_t g_SeatDirectionBits[8] = {1, 0, 2, 0, 4, 0, 8, 0};
CSeatedRenderer g_SeatedRenderer;

namespace {

constexpr uint16_t kGhostHue = 995;
constexpr uint32_t kFlagPartialHue = 0x40000;

// Fills the remap tables during static initialisation. The instance must stay below
// g_SeatedRenderer, because objects of one source file are initialised in the order they are
// defined.
struct RemapBuilder {
    RemapBuilder() { BuildSeatedRemapTables(); }
} g_RemapBuilder;

// Turns a source position into a buffer index that is always in range. Rows above the buffer give
// index 0, the top left pixel; rows below it and columns outside it are pulled to the nearest
// edge.
int32_t SeatIndex(int32_t row, int32_t column) {
    if (row < 0) return 0;
    row = std::min(row, kSeatBufferHeight - 1);
    column = std::clamp(column, 0, kSeatBufferWidth - 1);
    return row * kSeatBufferWidth + column;
}

CAliasTable* BodyAliases() {
    return g_AliasTables.Get(CAliasTables::kBody);
}

// The range test comes before the casts, which would otherwise cut a larger number down to 16 bits
// and look up another body's alias.
int32_t AliasedBody(int32_t body) {
    CAliasTable* aliases = BodyAliases();
    if (aliases && body >= 0 && body <= 0xFFFF && aliases->HasAlias(static_cast<uint16_t>(body)))
        return aliases->ResolveAlias(static_cast<uint16_t>(body), 0);
    return body;
}

// An empty layer gives 0, which lies outside the 400 to 999 range the callers accept.
int32_t ItemAnimation(const CItem* item) {
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : 0;
}

// The objects of the mobile's cell list that can be its seat, walked from the list's head.
template <typename Visit> void ForEachSeatCandidate(CMobile* mobile, Visit&& visit) {
    // The mobile can stand anywhere in the list, so a walk from it alone would miss objects linked
    // before it.
    CSceneObject* head = mobile;
    while (head->m_Prev)
        head = head->m_Prev;
    for (CSceneObject* object = head; object; object = object->m_Next) {
        // This test also makes the cast to CStaticObject below valid; mobiles are world objects
        // too and have to be excluded by name.
        if (object == mobile || !object->IsWorldObject() || object->IsMobile()) continue;
        if (object->m_X != mobile->m_X || object->m_Y != mobile->m_Y) continue;
        // A mobile at height 10 can use a seat at height 9, 10 or 11.
        if (std::abs(object->m_Z - mobile->m_Z) > 1) continue;
        if (!visit(static_cast<CStaticObject*>(object))) return;
    }
}

struct SeatedAnchor {
    int32_t x = 0;
    int32_t foot = 0; // with the step offset
};

// Gives the world-screen point at which the frame's origin is placed. One step in x moves it 22
// pixels right, one step in y 22 pixels left. The player's step offsets are added, while another
// mobile's own offsets are subtracted.
SeatedAnchor AnchorOf(const CMobile* mobile) {
    SeatedAnchor a;
    const int32_t column = (mobile->m_X + g_MapWidth - mobile->m_Y) * 22;
    if (mobile->IsPlayer()) {
        a.x = column + 1 + PlayerStepOffsetX();
        a.foot = mobile->m_FootLine + PlayerStepOffsetY();
    } else {
        a.x = column - mobile->m_StepOffsetX + 1;
        a.foot = mobile->m_FootLine - mobile->m_StepOffsetY;
    }
    return a;
}

// Reports how far loading got: 0 no valid entry, 1 the frame index is past the end, 2 the frame
// could not be read, 3 loaded. From status 1 on, entry is valid and its frame count can be read.
bool LoadSeatedFrame(int32_t body, int32_t direction, CAnimationEntry& entry, AnimFrame& frame, int& status) {
    int32_t number = 0, index = 0;
    SelectSeatedAnimation(body, static_cast<uint8_t>(direction), number, index);
    entry = GetAnimationEntry(number);
    status = 0;
    if (!entry.IsValid()) return false;
    status = 1;
    if (index >= entry.FrameCount()) return false;
    status = 2;
    if (!entry.GetFrame(index, frame)) return false;
    status = 3;
    return true;
}

// Which layer order the seated figure uses.
const uint8_t (*SeatedOrder(CMobile* mobile))[kLayerOrderLength] {
    const CItem* layer13 = mobile->GetLayer(13);
    const CItem* layer19 = mobile->GetLayer(19);
    const int32_t anim13 = ItemAnimation(layer13);
    const bool early =
        layer13 && anim13 >= 921 && anim13 <= 925 && (NewerObjectProtocol() || UsesDirectEditServer());
    if (mobile->IsPlayer()) return early ? g_LayerOrderLayer13Early : g_LayerOrder;
    // This test comes before the early order, so a mobile with animation 528 on layer 19 gets the
    // plain order even when its layer 13 lies in 921 to 925. The player has returned above and
    // never gets the seated order.
    if ((layer19 && ItemAnimation(layer19) == 528) || (layer13 && anim13 == 538)) return g_LayerOrder;
    if (early) return g_LayerOrderLayer13Early;
    return g_LayerOrderSeated;
}

// Draws the body and the worn items into the work buffer. `forPick` takes the plain hues of
// the pixel test.
bool BuildSeatedImage(CMobile* mobile, bool forPick, bool& drawn) {
    CSeatedRenderer& r = g_SeatedRenderer;
    drawn = false;
    int32_t direction = mobile->m_Direction & 7;
    // Uses the seat index left by IsMobileSeated; after a call for another mobile the figure would
    // turn to that one's seat.
    ChooseSeatDirection(direction);
    const bool player = mobile->IsPlayer();
    const int32_t body = AliasedBody(mobile->m_Graphic);
    const bool hidden = (mobile->m_StatusFlags & kStatusHidden) != 0;
    bool forced = false;
    uint16_t forcedHue = 0;
    if (hidden) {
        // Another mobile that is hidden is built only while the player's graphic is 987; the
        // player's own hidden figure is always built.
        if (!player && !(g_Player && g_Player->m_Graphic == 987)) return false;
        forced = true;
        forcedHue = kGhostHue;
    }
    // Later cases win over earlier ones: the hovered hue gives way to 8 for a marked object, and a
    // GM call subject gets 53, or 368 when the hue is already 8. The pixel test skips them, as it
    // needs the shape and not the highlight.
    if (!player && !forPick) {
        if (GetGameAreaHoveredObject() == mobile) {
            forced = true;
            forcedHue = static_cast<uint16_t>(GetNotorietyHue(mobile));
        }
        if (IsMarkedObject(mobile->GetSerial())) {
            forced = true;
            forcedHue = 8;
        }
        if (IsGMCallSubject(mobile->GetSerial())) {
            forced = true;
            forcedHue = forcedHue == 8 ? 368 : 53;
        }
    }
    const SeatedAnchor anchor = AnchorOf(mobile);
    CAnimationEntry entry;
    AnimFrame frame;
    int status = 0;
    LoadSeatedFrame(mobile->m_Graphic, direction, entry, frame, status);
    // Each failure leaves a different trace: status 0 changes nothing, status 1 has already
    // updated the frame count, and status 2 also shrinks the screen rectangle to an empty one at
    // the anchor, except in a pixel test.
    if (status == 0) return false;
    mobile->m_ActionFrameCount = entry.FrameCount();
    if (status == 1) return false;
    if (status == 2) {
        if (!forPick) mobile->m_ScreenRect = Rect{anchor.x, anchor.foot, anchor.x, anchor.foot};
        return false;
    }
    const bool playerGhost = PlayerIsGhost();
    uint16_t hue = mobile->m_Hue;
    if (!forPick) {
        CAliasTable* aliases = BodyAliases();
        if (hue == 0 && aliases && aliases->HasAlias(mobile->m_Graphic))
            hue = static_cast<uint16_t>(aliases->GetAliasHue(mobile->m_Graphic));
    }
    if (forced) hue = forcedHue;
    // The last assignment wins, so while the player is a ghost another mobile shows hue 995 even
    // when hovered or marked.
    if (playerGhost && !player) hue = kGhostHue;

    // Set before any runs are painted, because DrawRunsToSeatBuffer reads the mirror flag and
    // SeatOffset reads the direction.
    r.mirrored = g_AnimDirectionMirrored[direction];
    r.direction = direction;
    // Pixel 0 means empty to both readers of the buffer, so leftovers of the previous figure would
    // show through without this.
    std::memset(r.workBuffer, 0, sizeof r.workBuffer);
    // Puts the frame origin at column 32, row 80 of the buffer, the same origin
    // DrawRunsToSeatBuffer adds to run positions. The two places must change together.
    r.bufferLeft = anchor.x - g_ViewScrollX - 32;
    r.bufferTop = anchor.foot - g_ViewScrollY - 80;
    DrawRunsToSeatBuffer(hue, entry.Palette(), frame.runs);

    CItem* layers[kLayerCount];
    for (int i = 0; i < kLayerCount; ++i)
        layers[i] = mobile->GetLayer(i);
    const bool hideHair = layers[22] && layers[22]->m_ShownGraphic == 8270;
    const auto order = SeatedOrder(mobile);
    // The player's items are drawn whatever the body; other mobiles need a human body after alias
    // lookup.
    if (player || GetMobTypeTable()->IsHuman(body)) {
        CAliasTable* aliases = BodyAliases();
        // Items are painted in layer order and overwrite what is below them, so the order table
        // decides what ends up on top.
        for (int i = 1; i < kLayerOrderLength; ++i) {
            const int layer = order[direction][i];
            if (layer == 21) continue;
            CItem* item = layers[layer];
            if (!item || IsLayerCovered(layer, layers) || (hideHair && IsHairItem(item))) continue;
            int32_t anim = ItemAnimation(item);
            // The range is tested on the item's own animation; the remap for the body and the
            // alias hue lookup come after it.
            if (anim < 400 || anim > 999) continue;
            RemapEquipmentAnim(body, anim);
            CAnimationEntry itemEntry;
            AnimFrame itemFrame;
            int itemStatus = 0;
            if (!LoadSeatedFrame(anim, direction, itemEntry, itemFrame, itemStatus)) continue;
            uint16_t itemHue = item->m_Hue;
            if (!forPick && itemHue == 0 && aliases && aliases->HasAlias(static_cast<uint16_t>(anim)))
                itemHue = static_cast<uint16_t>(aliases->GetAliasHue(static_cast<uint16_t>(anim)));
            // The partial hue bit is added only when no hue is forced and the ghost hue is not
            // used, so those colour the whole item and not just its grey pixels. An unhued partial
            // item becomes 0x8000, whose number is 0, and keeps its palette colours.
            if (forced) itemHue = forcedHue;
            if (playerGhost && !player)
                itemHue = kGhostHue;
            else if (!forced && (item->GetTiledataFlags() & kFlagPartialHue))
                itemHue |= 0x8000;
            DrawRunsToSeatBuffer(itemHue, itemEntry.Palette(), itemFrame.runs);
        }
    }
    drawn = true;
    return true;
}

// Gives the vertical shift for the seat and the direction of the last build: directions 0 and 6
// use offsetBack, the others offsetSide. Without a valid seat index it is 0.
int32_t SeatOffset() {
    const CSeatedRenderer& r = g_SeatedRenderer;
    if (r.seatIndex < 0 || r.seatIndex >= kSeatCount) return 0;
    const SeatRecord& seat = g_SeatTable[r.seatIndex];
    return (r.direction != 0 && r.direction != 6) ? seat.offsetSide : seat.offsetBack;
}

} // namespace

// Each table entry tells which buffer pixel to show at that place, so shapes can be squeezed or
// slanted without leaving holes. Tables 0 to 3 serve directions 0, 2, 4 and 6.
void BuildSeatedRemapTables() {
    auto& t = g_SeatedRenderer.remapTables;
    for (int32_t r = 0; r < kSeatBufferHeight; ++r) {
        for (int32_t c = 0; c < kSeatBufferWidth; ++c) {
            const int32_t at = r * kSeatBufferWidth + c;
            // Reading 26 rows higher shows the figure 26 rows lower, moved 3 columns right in
            // table 0 and 3 columns left in table 3.
            t[0][at] = SeatIndex(r - 26, c - 3);
            t[3][at] = SeatIndex(r - 26, c + 3);
            if (r < 56) {
                t[1][at] = SeatIndex(r - 12, c);
                t[2][at] = SeatIndex(r - 12, c);
            } else if (r < 72) {
                // Squeezes source rows 44 to 63 into 16 rows by skipping one after every fourth,
                // while sliding sideways one column every two rows. For k = 3 the source row is
                // 47, for k = 4 it is 49, and k = 15 gives row 62 with a shift of 7. That joins
                // the rows above, which end at source row 43, to those below, which start at row
                // 64 with a shift of 8.
                const int32_t k = r - 56;
                t[1][at] = SeatIndex(44 + k + k / 4, c - k / 2);
                t[2][at] = SeatIndex(44 + k + k / 4, c + k / 2);
            } else {
                t[1][at] = SeatIndex(r - 8, c - 8);
                t[2][at] = SeatIndex(r - 8, c + 8);
            }
        }
    }
}

// Gives the index of the first record with this graphic and a non-zero direction mask, or -1. The
// range test must precede the bit test, since bitset::test throws on a position outside the set.
int32_t FindSeatRecord(int32_t graphic) {
    // Asked for the things under every figure drawn, which are seldom seats: the graphics that
    // have a record are known at a look.
    static const std::bitset<0x10000> seats = [] {
        std::bitset<0x10000> graphics;
        for (int32_t i = 0; g_SeatTable[i].graphic; ++i)
            if (g_SeatTable[i].graphic >= 0 && g_SeatTable[i].graphic < 0x10000 &&
                g_SeatTable[i].directionMask)
                graphics.set(static_cast<size_t>(g_SeatTable[i].graphic));
        return graphics;
    }();
    if (graphic < 0 || graphic >= 0x10000 || !seats.test(static_cast<size_t>(graphic))) return -1;
    for (int32_t i = 0; g_SeatTable[i].graphic; ++i)
        if (g_SeatTable[i].graphic == graphic && g_SeatTable[i].directionMask) return i;
    return -1;
}

// Besides answering, stores the seat's index for the calls that follow. A moving or mounted figure
// is not seated. A false answer may still have changed the index, because it is stored before the
// idle rule is checked.
bool IsMobileSeated(CMobile* mobile) {
    if (!mobile || !mobile->m_Linked) return false;
    if (!GetMobTypeTable()->IsHuman(AliasedBody(mobile->m_Graphic))) return false;
    // Tests the mobile's own graphic, in addition to the human test on the aliased body above.
    if (mobile->m_Graphic < 400 || mobile->m_Graphic > 999 || mobile->IsGhost()) return false;
    if (mobile->m_StepFramesLeft != 0) return false;
    if (mobile->IsPlayer() && g_StepFrame != 0) return false;
    if (mobile->GetLayer(kLayerMount)) return false;
    bool seated = false;
    ForEachSeatCandidate(mobile, [&](CStaticObject* object) {
        const int32_t index = FindSeatRecord(object->m_Graphic);
        if (index < 0) return true;
        g_SeatedRenderer.seatIndex = index;
        // Mask bit 0x10 marks seats used only while the mobile is idle. Mask 26 is 0x10 + 8 + 2:
        // directions 6 and 2, idle only. If the rule fails, the search goes on to the next
        // candidate.
        if (!(g_SeatTable[index].directionMask & 0x10) || mobile->m_Idle) {
            seated = true;
            return false;
        }
        return true;
    });
    return seated;
}

// Turns the direction to the nearest one the seat allows, trying the clockwise-numbered side
// first. Direction 3 on mask 10 tries 3 and 4 without a match and settles on 2.
void ChooseSeatDirection(int32_t& direction) {
    const int32_t index = g_SeatedRenderer.seatIndex;
    const int32_t mask = (index >= 0 && index < kSeatCount) ? g_SeatTable[index].directionMask : 0;
    static constexpr int32_t kTries[] = {0, 1, -1, 2, -2, 3, -3};
    for (int32_t step : kTries) {
        const int32_t d = (direction + step + 8) & 7;
        if (g_SeatDirectionBits[d] & mask) {
            direction = d;
            return;
        }
    }
    // The opposite direction is the one the loop does not try. It is right for a seat that allows
    // nothing else (direction 0 with mask 4 gives 4), and is also the result when the mask is 0.
    direction = (direction + 4) & 7;
}

// Paints one frame over what the buffer already holds. The low 14 bits of hue are its number,
// where 0 keeps the palette colours, and 0x8000 limits the hue to grey pixels.
void DrawRunsToSeatBuffer(uint16_t hue, const uint16_t* palette, std::span<const uint8_t> runs) {
    CSeatedRenderer& r = g_SeatedRenderer;
    const uint32_t number = hue & 0x3FFF;
    const uint16_t* colours = nullptr;
    bool partial = false;
    if (number != 0) {
        partial = (hue & 0x8000) != 0;
        // Hue numbers start at 1 and table entries at 0, so 0x8035 is number 53 and uses entry 52.
        // Without the partial bit 0x4000 stays in the value, which then exceeds 2999 and falls
        // back to entry 0.
        uint32_t index = partial ? number - 1 : uint32_t{hue} - 1;
        if (index > 2999) index = 0;
        colours = g_HueTable[index].colors;
    }
    ForEachRun(runs, [&](int32_t x, int32_t y, std::span<const uint8_t> pixels) {
        // Run rows -80 to 47 land on buffer rows 0 to 127; runs outside would be written beyond
        // the buffer.
        if (y > 47) return false;
        if (y < -80) return true;
        const int32_t row = 80 + y;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Mirrors about the line between columns 31 and 32. For x = -5 and i = 2 the plain
            // column is 29 and the mirrored one 34.
            const int32_t column =
                r.mirrored ? 32 - x - 1 - static_cast<int32_t>(i) : 32 + x + static_cast<int32_t>(i);
            if (column < 0 || column >= kSeatBufferWidth) continue;
            const uint16_t c = palette[pixels[i]];
            uint16_t out = c;
            if (colours) {
                const uint16_t red = (c >> 10) & 0x1F;
                if (partial) {
                    // Equal red, green and blue count as grey: 0x4210 has 16 in all three and
                    // takes colour 16 of the hue, while other pixels stay as they are.
                    const bool grey = red == ((c >> 5) & 0x1F) && red == (c & 0x1F);
                    out = grey ? colours[red] : c;
                } else {
                    out = colours[(c >> g_RedShift) & 0x1F];
                }
            }
            r.workBuffer[row * kSeatBufferWidth + column] = out;
        }
        return true;
    });
}

// Copies the built figure to the screen, then draws part of the seat over it. Without a clip set
// the rectangle is empty and nothing is drawn.
void ComposeSeatedImage(CMobile* mobile) {
    CSeatedRenderer& r = g_SeatedRenderer;
    r.bufferTop += SeatOffset();
    const Rect clip = r.clip ? *r.clip : Rect{};
    const int32_t* table = r.remapTables[(r.direction >> 1) & 3];
    for (int32_t row = 0; row < kSeatBufferHeight; ++row) {
        const int32_t viewRow = r.bufferTop + row;
        if (viewRow < clip.top || viewRow >= clip.bottom) continue;
        for (int32_t column = 0; column < kSeatBufferWidth; ++column) {
            const int32_t viewColumn = r.bufferLeft + column;
            if (viewColumn < clip.left || viewColumn >= clip.right) continue;
            const uint16_t pixel = r.workBuffer[table[row * kSeatBufferWidth + column]];
            if (!pixel) continue;
            if (uint16_t* p = ArtTargetPixel(viewColumn, viewRow)) *p = pixel;
        }
    }
    // Only directions 0 and 6 with a non-zero overlay width need the seat in front of the figure,
    // so this has to follow the pixel loop.
    if (r.direction != 0 && r.direction != 6) return;
    if (r.seatIndex < 0 || r.seatIndex >= kSeatCount) return;
    const int32_t overlay = g_SeatTable[r.seatIndex].overlayWidth;
    if (!overlay) return;
    const int32_t seatIndex = r.seatIndex;
    const int32_t direction = r.direction;
    ForEachSeatCandidate(mobile, [&](CStaticObject* object) {
        if (FindSeatRecord(object->m_Graphic) != seatIndex) return true;
        const int32_t centre = (object->m_ScreenRect.left + object->m_ScreenRect.right) / 2 - g_ViewScrollX;
        // Redraws the seat on one side of its centre, plus a few pixels past it. With centre 200
        // and overlay 3, direction 6 draws from column 197 rightwards and direction 0 up to column
        // 202, since right is exclusive.
        Rect narrowed = clip;
        if (direction == 6)
            narrowed.left = std::max(narrowed.left, centre - overlay);
        else
            narrowed.right = std::min(narrowed.right, centre + overlay);
        if (!narrowed.IsEmpty()) object->Draw(narrowed);
        return false;
    });
}

// Takes world-screen coordinates and goes through the same offset and table as drawing, so the
// answer matches the bent figure. Outside the buffer it is 0, the empty pixel.
uint16_t GetSeatedPixel(int32_t x, int32_t y) {
    CSeatedRenderer& r = g_SeatedRenderer;
    r.bufferTop += SeatOffset();
    const int32_t column = x - g_ViewScrollX - r.bufferLeft;
    const int32_t row = y - g_ViewScrollY - r.bufferTop;
    if (column < 0 || column >= kSeatBufferWidth || row < 0 || row >= kSeatBufferHeight) return 0;
    return r.workBuffer[r.remapTables[(r.direction >> 1) & 3][row * kSeatBufferWidth + column]];
}

void CMobile::DrawSeated(const Rect& clip) {
    bool drawn = false;
    if (!BuildSeatedImage(this, false, drawn)) return;
    // The pointer refers to the caller's rectangle, so it is cleared straight after composing and
    // never outlives this call.
    g_SeatedRenderer.clip = &clip;
    ComposeSeatedImage(this);
    g_SeatedRenderer.clip = nullptr;
    DrawAttachedEffects(this, clip);
}

// Joins the boxes of the body and worn item frames around the anchor. Covered items count too, so
// the rectangle can be larger than what is drawn. A hidden mobile or a missing body frame gives an
// empty rectangle at the anchor.
void CMobile::UpdateSeatedRect() {
    const SeatedAnchor anchor = AnchorOf(this);
    const bool hidden = (m_StatusFlags & kStatusHidden) != 0;
    if (hidden && !IsPlayer() && !(g_Player && g_Player->m_Graphic == 987)) {
        m_ScreenRect = Rect{anchor.x, anchor.foot, anchor.x, anchor.foot};
        return;
    }
    int32_t direction = m_Direction & 7;
    ChooseSeatDirection(direction);
    const bool mirrored = g_AnimDirectionMirrored[direction] != 0;
    CAnimationEntry entry;
    AnimFrame frame;
    int status = 0;
    if (!LoadSeatedFrame(m_Graphic, direction, entry, frame, status)) {
        m_ScreenRect = Rect{anchor.x, anchor.foot, anchor.x, anchor.foot};
        return;
    }
    Rect box = FrameBox(frame, mirrored);
    Rect rect{box.left + anchor.x, box.top + anchor.foot, box.right + anchor.x, box.bottom + anchor.foot};
    m_CellShift = 0;
    for (int layer = 1; layer <= kLayerMount; ++layer) {
        if (layer == 21) continue;
        CItem* item = GetLayer(layer);
        const int32_t anim = ItemAnimation(item);
        if (!item || anim < 400 || anim > 999) continue;
        CAnimationEntry itemEntry;
        AnimFrame itemFrame;
        int itemStatus = 0;
        if (!LoadSeatedFrame(anim, direction, itemEntry, itemFrame, itemStatus)) continue;
        const Rect b = FrameBox(itemFrame, mirrored);
        rect.left = std::min(rect.left, b.left + anchor.x);
        rect.top = std::min(rect.top, b.top + anchor.foot);
        rect.right = std::max(rect.right, b.right + anchor.x);
        rect.bottom = std::max(rect.bottom, b.bottom + anchor.foot);
    }
    // Frame boxes describe the figure before it is bent; the tables move pixels up to 26 rows down
    // and 8 columns sideways, hence the margins and the larger one at the bottom.
    rect.left -= 16;
    rect.top -= 16;
    rect.right += 16;
    rect.bottom += 32;
    GrowByAttachedEffects(this, rect);
    m_ScreenRect = rect;
}

// Rebuilds the figure in pick mode, which overwrites the shared buffer but leaves the screen
// rectangle alone. A figure that cannot be built is never hit.
bool CMobile::HitTestPixel(int32_t x, int32_t y) {
    bool drawn = false;
    if (!BuildSeatedImage(this, true, drawn)) return false;
    return GetSeatedPixel(x, y) != 0;
}
