/*
 * Runs the graphic effects shown in the world: art that flies between tiles or mobiles, art that
 * plays in place on a tile or a mobile, and lightning strikes. A request either joins the sequence
 * being recorded or becomes a gump at once, and recorded effects are built by the same factory as
 * direct ones. The gump holds position, frame and lifetime in view pixels and ticks, while the
 * scene object it owns carries the matching tile position and sits in a cell so that the effect is
 * painted among the world's objects. An effect playing on a mobile has no scene object and hangs
 * in that mobile's effect chain instead. Each tick goes through Step, which moves the effect,
 * advances its frame, and at the end deletes it, and leaving the world then starts the next effect
 * of its sequence.
 */
#include "graphics/missile_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "graphics/animated_art.h"
#include "graphics/animating_objects.h"
#include "graphics/effect_sequence.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/tile_data.h"

namespace {

// Added by GetTileScreenPoint and taken off again by InitLightning, so the two uses must stay
// equal.
constexpr int32_t kTileFootOffset = 43;
// Half the side, in pixels, of the square around the aim point in which a homing missile counts as
// arrived; it is tested per axis, not as a radius.
constexpr int32_t kArrivalDistance = 24;
// As a stationary effect's speed this gives a frame delay of 11 - 10 = 1, a frame change on every
// tick, unless the graphic has an animation record with its own delays.
constexpr uint8_t kExplosionSpeed = 10;
constexpr uint8_t kHomingExplosionDuration = 9;
constexpr uint8_t kTileExplosionDuration = 13;
constexpr uint8_t kLightningTicks = 6;
// Highest graphic MissileArt looks up; InitArt and AdvanceFrame clamp to it, so a cycle cannot run
// past the static art.
constexpr uint16_t kLastStaticGraphic = 0x3FFF;

// A tile coordinate from an exact world position; a position that is not finite keeps the
// old coordinate.
int16_t ToTile(double value, int16_t old) {
    // Converting a NaN or an infinity to an integer is undefined, so such values are turned away
    // before the clamp.
    if (!std::isfinite(value)) return old;
    value = std::clamp(value, double(std::numeric_limits<int16_t>::min()),
                       double(std::numeric_limits<int16_t>::max()));
    // The cast cuts towards zero, so 12.9 becomes tile 12 and the fraction stays only in the exact
    // world position.
    return static_cast<int16_t>(value);
}

// The same guard as ToTile for view pixels. The limit of 1e9 fits int32_t and leaves room to add
// art sizes and scroll offsets without overflow.
int32_t ToPixel(double value, int32_t old) {
    if (!std::isfinite(value)) return old;
    return static_cast<int32_t>(std::clamp(value, -1e9, 1e9));
}

TilePoint TileOf(const CSceneObject* object) {
    return TilePoint{object->m_X, object->m_Y, object->m_Z};
}

// Turns a step in view pixels into an angle of 256 units to the full circle, moved on by half a
// turn (128). The cast to uint8_t wraps the sum, so 200 + 128 = 328 becomes 72. A result of 0 is
// drawn by the unrotated path.
uint8_t DirectionOf(double stepX, double stepY) {
    return static_cast<uint8_t>(RadiansToAngle256(static_cast<float>(std::atan2(stepY, stepX))) + 128);
}

// The effect hue indexes the hue table directly; one outside it means no hue.
uint32_t BoundHue(uint32_t hue) {
    return hue < static_cast<uint32_t>(kHueCount) ? hue : 0;
}

// Keeps the low four bits, so the mode is 0 to 15 whatever the caller passed; 0x12 becomes 2.
uint32_t BoundRenderMode(uint32_t mode) {
    return mode & 0xF;
}

// Static art of an effect graphic, or nothing for one outside the static art.
ArtData MissileArt(uint32_t graphic) {
    if (graphic > kLastStaticGraphic) return {};
    return GetArtData(graphic + kFirstStaticArtId);
}

// Draws one frame with its top-left at view pixel (left, top). Rotated art has its own routines,
// chosen by hue and mode; unrotated art goes through the span routines, which take the target and
// the hue from shared state. For a turned frame, left and top are the corner of the rotated
// bounds, as UpdateScreenRect computes them. Hue and mode must already have been bounded.
void DrawStaticEffectArt(uint16_t graphic, uint8_t direction, int32_t left, int32_t top, const Rect& clip,
                         uint32_t hue, uint32_t renderMode) {
    const ArtData art = MissileArt(graphic);
    int32_t width = 0, height = 0;
    if (art.empty() || !GetArtSize(art, width, height)) return;
    const bool plain = IsPlainRenderMode(static_cast<int32_t>(renderMode));
    // The blending routines take no mode argument, so the table is requested here, before either
    // drawing path runs.
    if (!plain) GetRenderModeTable(static_cast<int32_t>(renderMode));
    if (direction != 0) {
        const TurnedArtTarget target{g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight,
                                     g_BackBufferShift};
        // Starts as the art's own rectangle at the origin and is turned into the rotated bounds
        // relative to it, which the routines need beside the screen position.
        Rect local{0, 0, width, height};
        GetRotatedBounds(direction, local);
        if (hue && plain)
            DrawRotatedArtGreyHued(target, art, local, left, top, direction, clip, static_cast<int32_t>(hue));
        else if (hue)
            DrawRotatedArtHuedBlended(target, art, local, left, top, direction, clip,
                                      static_cast<int32_t>(hue));
        else if (plain)
            DrawRotatedArt(target, art, local, left, top, direction, clip);
        else
            DrawRotatedArtBlended(target, art, local, left, top, direction, clip);
        return;
    }
    // DrawArtClipped is given neither a target nor a hue, so both must be set before the call.
    // g_DrawHue is left alone without a hue, since the span routines picked then are the unhued
    // ones.
    SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, g_BackBufferShift);
    if (hue) g_DrawHue = static_cast<int32_t>(hue);
    const SpanRoutine span = hue ? (plain ? HueSpanByGreen : BlendHuedSpanThroughTable)
                                 : (plain ? CopySpan : BlendSpanThroughTable);
    DrawArtClipped(span, art, clip, left, top);
}

// Lightning frames are gump art, drawn opaque through the ring.
void DrawLightningArt(uint16_t graphic, int32_t left, int32_t top, const Rect& clip) {
    const CGumpArt art = GetGumpArt(graphic);
    if (art.data.empty() || !g_BackBufferBase) return;
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    // The frame is cut to the clip rectangle first, so x - left and y - top stay inside the art.
    // When the two do not meet, the range is empty and the loops do nothing.
    const int32_t x0 = std::max(left, clip.left), x1 = std::min(left + art.width, clip.right);
    const int32_t y0 = std::max(top, clip.top), y1 = std::min(top + art.height, clip.bottom);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint16_t pixel = GetGumpArtPixel(art, x - left, y - top);
            // Pixel value 0 is the transparent part of the frame.
            if (!pixel) continue;
            // The shift moves view pixels to their place in the ring buffer. It can put a pixel
            // before the start or past the end, and such pixels are dropped.
            const int64_t index = g_BackBufferShift + int64_t{y} * g_BackBufferWidth + x;
            if (index >= 0 && index < size) g_BackBufferBase[index] = pixel;
        }
}

} // namespace

// The view pixel at the foot of a tile. A step in x goes 22 right and 22 down, a step in y 22 left
// and 22 down, and each unit of z lifts by 4. Tile (100, 50, 10) gives y = 150 * 22 - 40 + 43 =
// 3303 before the scroll is taken off.
void GetTileScreenPoint(const TilePoint& tile, int32_t& x, int32_t& y) {
    x = (tile.x + g_MapWidth - tile.y) * 22 - g_ViewScrollX;
    y = (tile.x + tile.y) * 22 - tile.z * 4 - g_ViewScrollY + kTileFootOffset;
}

// The centre of the object's screen rectangle, which is kept in unscrolled pixels, moved into the
// view. The rectangle must be up to date, so a missile aimed at a mobile heads for the middle of
// its picture and not for its feet.
void GetObjectScreenPoint(const CSceneObject* object, int32_t& x, int32_t& y) {
    const Rect& r = object->m_ScreenRect;
    x = r.left + (r.right - r.left) / 2 - g_ViewScrollX;
    y = r.top + (r.bottom - r.top) / 2 - g_ViewScrollY;
}

// Sets both sizes to 0 first, so a caller that ignores the result, as UpdateScreenRect does, gets
// an empty size for missing art.
bool GetMissileArtSize(uint16_t graphic, int32_t& width, int32_t& height) {
    width = height = 0;
    const ArtData art = MissileArt(graphic);
    return !art.empty() && GetArtSize(art, width, height);
}

// Takes the rectangle in unscrolled pixels and bounds hue and mode itself, so callers may pass raw
// values.
void DrawMissileArt(uint16_t graphic, uint8_t direction, const Rect& rect, const Rect& clip, uint32_t hue,
                    uint32_t renderMode) {
    DrawStaticEffectArt(graphic, direction, rect.left - g_ViewScrollX, rect.top - g_ViewScrollY, clip,
                        BoundHue(hue), BoundRenderMode(renderMode));
}

// ---- the scene object ----------------------------------------------------------------------

CMissileSceneObject::CMissileSceneObject(CMissileGump* owner, int16_t x, int16_t y, int16_t z)
    : m_Owner(owner) {
    m_X = x;
    m_Y = y;
    m_Z = z;
    // The exact position starts on the tile, and Step adds fractions of a tile to it. m_X, m_Y and
    // m_Z are then cut from it, so small steps are not lost to rounding.
    m_WorldX = x;
    m_WorldY = y;
    m_WorldZ = z;
}

// Clears the owner's pointer only if it still points here. LeaveWorld breaks the tie from its side
// before deleting; if the object is destroyed some other way, the owner finds the null pointer in
// its next Step and ends.
CMissileSceneObject::~CMissileSceneObject() {
    if (m_Linked) UnlinkFromCell();
    m_Linked = 0;
    if (m_Owner && m_Owner->m_SceneObject == this) m_Owner->m_SceneObject = nullptr;
}

// The gump's position is the middle of the bottom edge of the frame, and the rectangle is built up
// from there. A 44 x 44 frame at (100, 200) covers 78 to 122 across and 156 to 200 down. The
// scroll is added last because m_ScreenRect is in unscrolled pixels, and Draw takes it off again.
void CMissileSceneObject::UpdateScreenRect() {
    int32_t width = 0, height = 0;
    if (!m_Owner) {
        m_ScreenRect = Rect{};
        return;
    }
    // Random frames mark lightning, whose graphics are gump ids, so the size must come from the
    // gump art and not from the static art.
    if (m_Owner->m_RandomFrames)
        GetGumpArtSize(m_Owner->m_CurrentGraphic, width, height);
    else
        GetMissileArtSize(m_Owner->m_CurrentGraphic, width, height);
    const int32_t x = m_Owner->m_X, y = m_Owner->m_Y;
    Rect rect{x - width / 2, y - height, x - width / 2 + width, y};
    // Missing art has width 0 and is left as an empty rectangle, with nothing to rotate.
    if (m_Owner->m_Direction != 0 && width > 0) GetRotatedBounds(m_Owner->m_Direction, rect);
    m_ScreenRect = Rect{rect.left + g_ViewScrollX, rect.top + g_ViewScrollY, rect.right + g_ViewScrollX,
                        rect.bottom + g_ViewScrollY};
}

void CMissileSceneObject::Draw(const Rect& clip) {
    if (!m_Owner) return;
    const int32_t left = m_ScreenRect.left - g_ViewScrollX, top = m_ScreenRect.top - g_ViewScrollY;
    if (m_Owner->m_RandomFrames) {
        DrawLightningArt(m_Owner->m_CurrentGraphic, left, top, clip);
        return;
    }
    DrawStaticEffectArt(m_Owner->m_CurrentGraphic, m_Owner->m_Direction, left, top, clip, m_Owner->m_Hue,
                        m_Owner->m_RenderMode);
}

// ---- the gump ------------------------------------------------------------------------------

CMissileGump::CMissileGump(uint16_t graphic, const TilePoint& source, const TilePoint& target, uint8_t speed,
                           bool fixedDirection, bool explodes, uint32_t hue, uint32_t renderMode) {
    int32_t sx = 0, sy = 0;
    GetTileScreenPoint(source, sx, sy);
    InitMoving(graphic, sx, sy, source, speed, fixedDirection, explodes, hue, renderMode);
    // Aiming must follow InitMoving: it measures from m_PosX and m_PosY, writes the world steps
    // into the scene object, and only then links that object into a cell.
    AimAtTile(target, source, speed);
}

CMissileGump::CMissileGump(uint16_t graphic, const TilePoint& source, CMobile* target, uint8_t speed,
                           bool fixedDirection, bool explodes, uint32_t hue, uint32_t renderMode) {
    int32_t sx = 0, sy = 0;
    GetTileScreenPoint(source, sx, sy);
    InitMoving(graphic, sx, sy, source, speed, fixedDirection, explodes, hue, renderMode);
    AimAtMobile(target, source);
}

CMissileGump::CMissileGump(uint16_t graphic, CMobile* source, const TilePoint& target, uint8_t speed,
                           bool fixedDirection, bool explodes, uint32_t hue, uint32_t renderMode) {
    int32_t sx = 0, sy = 0;
    // The flight starts at the middle of the mobile's picture on the screen, but at its tile in
    // the world.
    GetObjectScreenPoint(source, sx, sy);
    InitMoving(graphic, sx, sy, TileOf(source), speed, fixedDirection, explodes, hue, renderMode);
    AimAtTile(target, TileOf(source), speed);
}

CMissileGump::CMissileGump(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed,
                           bool fixedDirection, bool explodes, uint32_t hue, uint32_t renderMode) {
    int32_t sx = 0, sy = 0;
    GetObjectScreenPoint(source, sx, sy);
    InitMoving(graphic, sx, sy, TileOf(source), speed, fixedDirection, explodes, hue, renderMode);
    AimAtMobile(target, TileOf(source));
}

CMissileGump::CMissileGump(uint16_t graphic, const TilePoint& at, uint8_t speed, uint8_t duration,
                           bool reverse, bool pingPong, uint32_t hue, uint32_t renderMode) {
    InitStationary(graphic, speed, duration, reverse, pingPong, hue, renderMode);
    int32_t x = 0, y = 0;
    GetTileScreenPoint(at, x, y);
    m_X = x;
    m_Y = y;
    m_PosX = x;
    m_PosY = y;
    // A stationary effect that has its own scene object stands on a tile; GetAttachedMobile tells
    // it from one on a mobile by this pointer.
    m_SceneObject = new CMissileSceneObject(this, at.x, at.y, at.z);
    m_SceneObject->LinkIntoCell();
}

CMissileGump::CMissileGump(uint16_t graphic, CMobile* on, uint8_t speed, uint8_t duration, bool reverse,
                           bool pingPong, uint32_t hue, uint32_t renderMode) {
    InitStationary(graphic, speed, duration, reverse, pingPong, hue, renderMode);
    // No scene object and no position are set here: the effect belongs to the mobile's chain, and
    // Step redraws it by relinking the mobile.
    AttachTo(on);
}

CMissileGump::CMissileGump(Lightning, CMobile* on, uint32_t hue, uint32_t renderMode) {
    InitLightning(TileOf(on), hue, renderMode);
}

CMissileGump::CMissileGump(Lightning, const TilePoint& at) {
    InitLightning(at, 0, 0);
}

// Covers an effect that is destroyed without LeaveOwnerLists. After that call it finds every
// pointer already cleared and does nothing.
CMissileGump::~CMissileGump() {
    LeaveWorld();
}

void CMissileGump::LeaveOwnerLists() {
    // As the effect ends, not when its memory goes after the tick that ended it: no cell and no
    // mobile's chain holds it any more, and its sequence's next effect starts within the same call.
    LeaveWorld();
    CGump::LeaveOwnerLists();
}

// Takes the effect out of its cell, its mobile's chain and its sequence, in that order. It may run
// twice for one effect, so each part clears its pointer as it goes. The sequence comes last
// because advancing it can create the next effect, which must find this one gone.
void CMissileGump::LeaveWorld() {
    if (m_SceneObject) {
        // Both pointers are cut before the delete, so the scene object's destructor does not reach
        // back into a gump that is being taken down.
        CMissileSceneObject* object = m_SceneObject;
        m_SceneObject = nullptr;
        object->m_Owner = nullptr;
        delete object;
    }
    // Must come before m_TargetObject is cleared, since GetAttachedMobile reads it. For moving,
    // tile and lightning effects it gives null, and the chain is left alone.
    if (CMobile* mobile = GetAttachedMobile()) {
        if (mobile->m_EffectChain == this) {
            mobile->m_EffectChain = m_NextAttached;
        } else {
            for (auto* e = static_cast<CMissileGump*>(mobile->m_EffectChain); e; e = e->m_NextAttached)
                if (e->m_NextAttached == this) {
                    e->m_NextAttached = m_NextAttached;
                    break;
                }
        }
        m_NextAttached = nullptr;
        // The mobile is relinked so that its place in the cell is worked out again without this
        // effect. One that is not linked stays out, as linking it would put it back into the
        // world.
        if (mobile->m_Linked) {
            mobile->UnlinkFromCell();
            mobile->LinkIntoCell();
        }
    }
    m_TargetObject = nullptr;
    if (CEffectSequence* sequence = std::exchange(m_Sequence, nullptr)) {
        // Step and DeleteEffectsOfMobile set m_Ending before deleting, and the next effect then
        // follows. Closing an effect without it, as CloseMissileGumps does, drops the rest of the
        // sequence.
        if (m_Ending)
            AdvanceEffectSequence(sequence);
        else
            DropEffectSequence(sequence);
    }
}

// The mobile whose chain holds this effect, or null. A homing missile also has m_TargetObject but
// is not stationary, so it is never taken for a chained one. The cast holds because AimAtMobile
// and AttachTo both store a CMobile.
CMobile* CMissileGump::GetAttachedMobile() const {
    if (!m_Stationary || m_SceneObject || !m_TargetObject || m_RandomFrames) return nullptr;
    return static_cast<CMobile*>(m_TargetObject);
}

void CMissileGump::InitMoving(uint16_t graphic, double sourceX, double sourceY, const TilePoint& sourceTile,
                              uint8_t speed, bool fixedDirection, bool explodes, uint32_t hue,
                              uint32_t renderMode) {
    m_TypeName = "missile gump";
    m_PosX = sourceX;
    m_PosY = sourceY;
    m_X = static_cast<int32_t>(sourceX);
    m_Y = static_cast<int32_t>(sourceY);
    m_Rotates = fixedDirection ? 0 : 1;
    m_Explodes = explodes ? 1 : 0;
    // Pixels per tick towards a mobile: speed 7 gives (7 + 3) * 2 = 20. AimAtTile uses its own
    // formula and does not read this.
    m_HomingSpeed = static_cast<uint8_t>((speed + 3) * 2);
    m_FrameTicks = 0;
    m_FrameDelay = 1;
    m_Hue = BoundHue(hue);
    m_RenderMode = BoundRenderMode(renderMode);
    // Comes after the frame delay is set, because an animated graphic replaces it with its start
    // delay.
    InitArt(graphic, false, fixedDirection);
    m_SceneObject = new CMissileSceneObject(this, sourceTile.x, sourceTile.y, sourceTile.z);
}

// Flies to a fixed tile in a whole number of equal steps, counted in advance. At speed 5 a step is
// about 5 * 2 + 10 = 20 pixels, so a path of 300 across and 400 down is 500 / 20 = 25 steps of 12
// and 16 pixels. The world position covers its tiles in the same 25 steps, so both arrive
// together.
void CMissileGump::AimAtTile(const TilePoint& target, const TilePoint& sourceTile, uint8_t speed) {
    m_TargetX = target.x;
    m_TargetY = target.y;
    m_TargetZ = target.z;
    GetTileScreenPoint(target, m_TargetScreenX, m_TargetScreenY);
    const double dx = m_TargetScreenX - m_PosX, dy = m_TargetScreenY - m_PosY;
    const int32_t steps = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) / (speed * 2 + 10);
    // A path shorter than one step arrives at the first tick without moving.
    if (steps > 0) {
        m_StepX = dx / steps;
        m_StepY = dy / steps;
        m_SceneObject->m_WorldStepX = double(target.x - sourceTile.x) / steps;
        m_SceneObject->m_WorldStepY = double(target.y - sourceTile.y) / steps;
        m_SceneObject->m_WorldStepZ = double(target.z - sourceTile.z) / steps;
    }
    m_Direction = m_Rotates ? DirectionOf(m_StepX, m_StepY) : 0;
    // One more than the steps: the last real step lands on the target and is shown for a tick, and
    // the tick after it ends the effect.
    m_StepsLeft = static_cast<uint8_t>(steps + 1);
    m_SceneObject->LinkIntoCell();
}

// Flies at a fixed pixel speed towards a mobile that may move, so only the direction is worked out
// here and Step aims again when the mobile changes tile. Target must not be null. With a homing
// speed of 20 and a distance of 300 across and 400 down, the step is 12 and 16 pixels.
void CMissileGump::AimAtMobile(CMobile* target, const TilePoint& sourceTile) {
    m_TargetObject = target;
    m_TargetX = target->m_X;
    m_TargetY = target->m_Y;
    m_TargetZ = target->m_Z;
    GetObjectScreenPoint(target, m_TargetScreenX, m_TargetScreenY);
    const double dx = m_TargetScreenX - m_PosX, dy = m_TargetScreenY - m_PosY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // With both points equal there is no direction; the step is left as it was, and the arrival
    // test in Step ends the flight on the first tick.
    if (length > 0) {
        m_StepX = dx / length * m_HomingSpeed;
        m_StepY = dy / length * m_HomingSpeed;
    }
    m_Direction = m_Rotates ? DirectionOf(m_StepX, m_StepY) : 0;
    // Not used by a homing flight, which ends by distance and not by count.
    m_StepsLeft = 0;
    // The world moves in step with the screen: the share of the screen distance one step
    // covers. Straight above or below, the vertical share stands in.
    double share = 0;
    // For a step of 12 over 300 pixels the share is 0.04, so a target 10 tiles away moves the
    // world position 0.4 tiles per tick.
    if (dx != 0)
        share = m_StepX / dx;
    else if (dy != 0)
        share = m_StepY / dy;
    m_SceneObject->m_WorldStepX = (target->m_X - sourceTile.x) * share;
    m_SceneObject->m_WorldStepY = (target->m_Y - sourceTile.y) * share;
    m_SceneObject->m_WorldStepZ = (target->m_Z - sourceTile.z) * share;
    m_SceneObject->LinkIntoCell();
}

void CMissileGump::InitStationary(uint16_t graphic, uint8_t speed, uint8_t duration, bool reverse,
                                  bool pingPong, uint32_t hue, uint32_t renderMode) {
    m_TypeName = "missile gump";
    m_Direction = 0;
    m_StepsLeft = duration;
    // Speeds of 11 and above would stop the frames (0) or wrap to a long wait.
    m_FrameDelay = speed >= 11 ? 1 : static_cast<uint8_t>(11 - speed);
    m_Reverse = reverse ? 1 : 0;
    m_PingPong = pingPong ? 1 : 0;
    m_Stationary = 1;
    m_Hue = BoundHue(hue);
    m_RenderMode = BoundRenderMode(renderMode);
    InitArt(graphic, true, false);
}

void CMissileGump::InitLightning(const TilePoint& at, uint32_t hue, uint32_t renderMode) {
    m_TypeName = "missile gump";
    m_StepsLeft = kLightningTicks;
    m_FrameDelay = 1;
    m_BaseGraphic = kLightningFirstGump;
    m_LastGraphic = kLightningLastGump;
    // The first frame is drawn at random too, from the same gump range AdvanceFrame picks from
    // later.
    m_CurrentGraphic = static_cast<uint16_t>(kLightningFirstGump + RandomBelow(10));
    m_RandomFrames = 1;
    m_Stationary = 1;
    m_Hue = BoundHue(hue);
    m_RenderMode = BoundRenderMode(renderMode);
    int32_t x = 0, y = 0;
    GetTileScreenPoint(at, x, y);
    m_X = x;
    // Takes off the foot offset that GetTileScreenPoint added, so the bottom of the bolt sits 43
    // pixels higher than a missile on the same tile would.
    m_Y = y - kTileFootOffset;
    m_PosX = m_X;
    m_PosY = m_Y;
    m_SceneObject = new CMissileSceneObject(this, at.x, at.y, at.z);
    m_SceneObject->LinkIntoCell();
}

// Picks the frame source. A graphic with an animation record plays its offsets; another cycles
// through consecutive graphics, as many as its quality says; a moving effect with a fixed
// direction and no record keeps a single frame. m_LastGraphic has two meanings: the current offset
// slot when m_Animated is set, the last graphic of the cycle otherwise.
void CMissileGump::InitArt(uint16_t graphic, bool cycleAlways, bool fixedDirection) {
    graphic = std::min(graphic, kLastStaticGraphic);
    m_BaseGraphic = graphic;
    const AnimDataRecord* record = GetAnimDataRecord(graphic);
    if (record && record->frameCount != 0) {
        m_Animated = 1;
        // A start delay of 0 would never change the frame.
        m_FrameDelay = std::max<uint8_t>(record->startDelay, 1);
        m_LastGraphic = 0;
        m_CurrentGraphic = static_cast<uint16_t>(
            std::clamp(graphic + record->frameOffsets[0], 0, int32_t{kLastStaticGraphic}));
        return;
    }
    m_CurrentGraphic = graphic;
    if (fixedDirection && !cycleAlways) {
        m_LastGraphic = graphic;
        return;
    }
    // Quality 0 would put the cycle's end below its start.
    const int32_t quality = GetStaticTiledata(graphic).quality;
    // Graphic 100 with quality 5 cycles from 100 to 104. The lower clamp turns quality 0 into a
    // cycle of one frame.
    m_LastGraphic = static_cast<uint16_t>(
        std::clamp(graphic + quality - 1, int32_t{graphic}, int32_t{kLastStaticGraphic}));
}

// Adds the effect at the end of the mobile's chain, so effects stay in the order they were
// started, and relinks a linked mobile now that its chain has changed.
void CMissileGump::AttachTo(CMobile* mobile) {
    m_TargetObject = mobile;
    m_NextAttached = nullptr;
    if (!mobile->m_EffectChain) {
        mobile->m_EffectChain = this;
    } else {
        auto* last = static_cast<CMissileGump*>(mobile->m_EffectChain);
        while (last->m_NextAttached)
            last = last->m_NextAttached;
        last->m_NextAttached = this;
    }
    if (mobile->m_Linked) {
        mobile->UnlinkFromCell();
        mobile->LinkIntoCell();
    }
}

// Leaves a stationary effect on the last known target tile, with the missile's hue and mode. It is
// built directly, so it is never recorded. The sequence is not handed to it: the next effect
// starts when the missile ends, without waiting for the explosion.
void CMissileGump::Explode(uint16_t graphic, uint8_t duration, int16_t zRaise) {
    auto* explosion = new CMissileGump(graphic, TilePoint{m_TargetX, m_TargetY, int16_t(m_TargetZ + zRaise)},
                                       kExplosionSpeed, duration, false, false, m_Hue, m_RenderMode);
    CGump::Attach(explosion, nullptr, 0);
}

// Changes the frame once every m_FrameDelay calls, by whichever of four ways the effect uses:
// animation record, random pick, backwards or forwards.
void CMissileGump::AdvanceFrame() {
    if (++m_FrameTicks < m_FrameDelay) return;
    m_FrameTicks = 0;
    if (m_Animated) {
        const AnimDataRecord* record = GetAnimDataRecord(m_BaseGraphic);
        if (!record || record->frameCount == 0) return;
        // The start delay applied only to the first frame; from here on the record's interval sets
        // the pace.
        m_FrameDelay = std::max<uint8_t>(record->interval, 1);
        // The count comes from the data, so it is held to the number of slots the record really
        // has before it is used to index them.
        const int32_t count = std::min<int32_t>(record->frameCount, kAnimFrameSlots);
        // Here m_LastGraphic is the slot: with 4 frames it goes 0, 1, 2, 3, 0. The offsets are
        // added to the base graphic, not to the frame before.
        m_LastGraphic = static_cast<uint16_t>(m_LastGraphic + 1 >= count ? 0 : m_LastGraphic + 1);
        m_CurrentGraphic = static_cast<uint16_t>(
            std::clamp(m_BaseGraphic + record->frameOffsets[m_LastGraphic], 0, int32_t{kLastStaticGraphic}));
    } else if (m_RandomFrames) {
        m_CurrentGraphic =
            static_cast<uint16_t>(m_BaseGraphic + RandomBelow(m_LastGraphic - m_BaseGraphic + 1));
    } else if (m_Reverse) {
        if (m_CurrentGraphic <= m_BaseGraphic) {
            if (m_PingPong) {
                // The turn skips the frame just shown. From 100 to 103 the order is 100, 101, 102,
                // 103, 102, 101, 100, 101, with each end shown once; min and max keep a cycle of
                // one frame where it is.
                m_CurrentGraphic = static_cast<uint16_t>(std::min<int32_t>(m_BaseGraphic + 1, m_LastGraphic));
                m_Reverse = 0;
            } else {
                m_CurrentGraphic = m_LastGraphic;
            }
        } else {
            --m_CurrentGraphic;
        }
    } else {
        if (m_CurrentGraphic >= m_LastGraphic) {
            if (m_PingPong) {
                m_CurrentGraphic = static_cast<uint16_t>(std::max<int32_t>(m_LastGraphic - 1, m_BaseGraphic));
                m_Reverse = 1;
            } else {
                m_CurrentGraphic = m_BaseGraphic;
            }
        } else {
            ++m_CurrentGraphic;
        }
    }
}

// One tick of the effect. It may delete the effect, so each delete is followed at once by a return
// and no member is touched after it.
void CMissileGump::Step() {
    // Something must still carry the effect: its scene object, or the mobile it plays on. Past
    // this test a moving effect has a scene object, which the code below uses without checking.
    if (!m_SceneObject && (!m_Stationary || !m_TargetObject)) {
        m_Ending = 1;
        delete this;
        return;
    }
    if (!m_Stationary && m_TargetObject) {
        const CSceneObject* target = m_TargetObject;
        // Aims again only when the target has changed tile. The pixel step is measured from where
        // the missile is now, and the world step from its exact world position, so it bends from
        // its present place and does not start over.
        if (target->m_X != m_TargetX || target->m_Y != m_TargetY || target->m_Z != m_TargetZ) {
            m_TargetX = target->m_X;
            m_TargetY = target->m_Y;
            m_TargetZ = target->m_Z;
            GetObjectScreenPoint(target, m_TargetScreenX, m_TargetScreenY);
            const double dx = m_TargetScreenX - m_PosX, dy = m_TargetScreenY - m_PosY;
            const double length = std::sqrt(dx * dx + dy * dy);
            m_StepX = length > 0 ? dx / length * m_HomingSpeed : 0;
            m_StepY = length > 0 ? dy / length * m_HomingSpeed : 0;
            double share = 0;
            if (dx != 0)
                share = m_StepX / dx;
            else if (dy != 0)
                share = m_StepY / dy;
            m_SceneObject->m_WorldStepX = (m_TargetX - m_SceneObject->m_WorldX) * share;
            m_SceneObject->m_WorldStepY = (m_TargetY - m_SceneObject->m_WorldY) * share;
            m_SceneObject->m_WorldStepZ = (m_TargetZ - m_SceneObject->m_WorldZ) * share;
            if (m_Rotates) m_Direction = DirectionOf(m_StepX, m_StepY);
        }
        // Tested before the move and on each axis. The square is 48 pixels across, so a missile
        // with steps of 20 heading for its centre cannot jump over it.
        if (std::abs(m_TargetScreenX - m_X) <= kArrivalDistance &&
            std::abs(m_TargetScreenY - m_Y) <= kArrivalDistance) {
            // Made before the missile goes, because it reads the target tile, hue and mode from
            // it.
            if (m_Explodes) Explode(kHomingExplosionGraphic, kHomingExplosionDuration, 1);
            m_Ending = 1;
            delete this;
            return;
        }
        m_PosX += m_StepX;
        m_PosY += m_StepY;
        m_X = ToPixel(m_PosX, m_X);
        m_Y = ToPixel(m_PosY, m_Y);
    } else if (!m_Stationary) {
        m_PosX += m_StepX;
        m_PosY += m_StepY;
        m_X = ToPixel(m_PosX, m_X);
        m_Y = ToPixel(m_PosY, m_Y);
        // Counts down the steps set by AimAtTile. The move made just above on the final tick is
        // never shown.
        if (--m_StepsLeft == 0) {
            if (m_Explodes) Explode(kTileExplosionGraphic, kTileExplosionDuration, 0);
            m_Ending = 1;
            delete this;
            return;
        }
    }
    const uint16_t shown = m_CurrentGraphic;
    AdvanceFrame();
    if (!m_Stationary) {
        CMissileSceneObject* object = m_SceneObject;
        object->m_WorldX += object->m_WorldStepX;
        object->m_WorldY += object->m_WorldStepY;
        object->m_WorldZ += object->m_WorldStepZ;
        // Taken out of the cell while m_X and m_Y still name it, then moved, then linked at the
        // new tile. Changing the coordinates of a linked object would leave it listed in the wrong
        // cell.
        object->UnlinkFromCell();
        object->m_X = ToTile(object->m_WorldX, object->m_X);
        object->m_Y = ToTile(object->m_WorldY, object->m_Y);
        object->m_Z = ToTile(object->m_WorldZ, object->m_Z);
        object->LinkIntoCell();
        return;
    }
    // A stationary effect lives by ticks and not by frames: a duration of 13 ends it on the 13th
    // tick, wherever its cycle stands.
    if (--m_StepsLeft == 0) {
        m_Ending = 1;
        delete this;
        return;
    }
    // While the frame delay runs, the picture is the same and no relinking is needed.
    if (m_CurrentGraphic == shown) return;
    if (m_SceneObject) {
        m_SceneObject->UnlinkFromCell();
        m_SceneObject->LinkIntoCell();
    } else if (CMobile* mobile = GetAttachedMobile(); mobile && mobile->m_Linked) {
        mobile->UnlinkFromCell();
        mobile->LinkIntoCell();
    }
}

// ---- factories -----------------------------------------------------------------------------

namespace {

CMissileGump* AttachTopLevel(CMissileGump* gump) {
    CGump::Attach(gump, nullptr, 0);
    return gump;
}

void RecordEffect(int32_t kind, CMobile* source, CMobile* target, uint16_t graphic,
                  const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed, uint8_t duration,
                  uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection, uint8_t explodes, uint32_t hue,
                  uint32_t renderMode) {
    // With no sequence open the request is dropped; CreateEffect does not draw it directly
    // instead.
    if (!g_EffectSequence) return;
    EffectRecord record;
    record.graphic = graphic;
    record.sourceX = sourceTile.x;
    record.sourceY = sourceTile.y;
    record.sourceZ = sourceTile.z;
    record.targetX = targetTile.x;
    record.targetY = targetTile.y;
    record.targetZ = targetTile.z;
    // Mobiles are kept by serial, 0 for none, because a pointer could outlive its mobile before
    // the record is played.
    record.sourceSerial = source ? source->GetSerial() : 0;
    record.targetSerial = target ? target->GetSerial() : 0;
    record.speed = speed;
    record.duration = duration;
    record.reverse = reverse;
    record.pingPong = pingPong;
    record.fixedDirection = fixedDirection;
    record.explodes = explodes;
    record.hue = hue;
    record.renderMode = renderMode;
    g_EffectSequence->Append(kind, &record, sizeof record);
}

// The record kind of an effect type, or -1 for one that makes nothing.
int32_t RecordKindOf(int32_t type, const CMobile* source, const CMobile* target) {
    switch (type) {
    case 0:
        // For type 0 the ends decide: a mobile is used when one is given, and the tile stands in
        // for a missing one. Types 1 and 3 need a source mobile, and type 2 uses only the source
        // tile.
        if (source) return target ? kRecordMobileToMobile : kRecordMobileToTile;
        return target ? kRecordTileToMobile : kRecordTileToTile;
    case 1:
        return source ? kRecordLightningOnMobile : -1;
    case 2:
        return kRecordStationaryAtTile;
    case 3:
        return source ? kRecordStationaryOnMobile : -1;
    default:
        return -1;
    }
}

// The one gate for both kinds of request. While g_EffectSequencing is set nothing is shown, only
// recorded. Otherwise a temporary record goes to MakeRecordedEffect, so direct and recorded
// effects cannot drift apart.
void CreateEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic,
                  const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed, uint8_t duration,
                  uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection, uint8_t explodes, uint32_t hue,
                  uint32_t renderMode, bool hued) {
    const int32_t kind = RecordKindOf(type, source, target);
    if (kind < 0) return;
    if (g_EffectSequencing) {
        RecordEffect(hued ? kind + kRecordHuedOffset : kind, source, target, graphic, sourceTile, targetTile,
                     speed, duration, reverse, pingPong, fixedDirection, explodes, hue, renderMode);
        return;
    }
    // The serials stay 0, as the mobiles are passed beside the record. The kind goes without the
    // hued offset, because the record carries hue and mode in either case.
    EffectRecord record{
        graphic,   sourceTile.x, sourceTile.y, sourceTile.z, targetTile.x, targetTile.y,   targetTile.z, 0,
        0,         speed,        duration,     reverse,      pingPong,     fixedDirection, explodes,     hue,
        renderMode};
    MakeRecordedEffect(kind, record, source, target);
}

} // namespace

// Builds one effect from a record and attaches it as a top-level gump. The serials in the record
// are not looked up here: the caller passes the mobiles. A missing mobile that the kind needs, or
// an unknown kind, gives null and creates nothing.
CMissileGump* MakeRecordedEffect(int32_t kind, const EffectRecord& r, CMobile* source, CMobile* target) {
    const TilePoint sourceTile{r.sourceX, r.sourceY, r.sourceZ};
    const TilePoint targetTile{r.targetX, r.targetY, r.targetZ};
    const bool fixed = r.fixedDirection != 0, explodes = r.explodes != 0;
    CMissileGump* gump = nullptr;
    switch (kind) {
    case kRecordStationaryAtTile:
        gump = new CMissileGump(r.graphic, sourceTile, r.speed, r.duration, r.reverse != 0, r.pingPong != 0,
                                r.hue, r.renderMode);
        break;
    case kRecordStationaryOnMobile:
        if (!source) return nullptr;
        gump = new CMissileGump(r.graphic, source, r.speed, r.duration, r.reverse != 0, r.pingPong != 0,
                                r.hue, r.renderMode);
        break;
    case kRecordLightningOnMobile:
        if (!source) return nullptr;
        gump = new CMissileGump(Lightning{}, source, r.hue, r.renderMode);
        break;
    case kRecordTileToTile:
        gump = new CMissileGump(r.graphic, sourceTile, targetTile, r.speed, fixed, explodes, r.hue,
                                r.renderMode);
        break;
    case kRecordTileToMobile:
        if (!target) return nullptr;
        gump = new CMissileGump(r.graphic, sourceTile, target, r.speed, fixed, explodes, r.hue, r.renderMode);
        break;
    case kRecordMobileToTile:
        if (!source) return nullptr;
        gump = new CMissileGump(r.graphic, source, targetTile, r.speed, fixed, explodes, r.hue, r.renderMode);
        break;
    case kRecordMobileToMobile:
        if (!source || !target) return nullptr;
        gump = new CMissileGump(r.graphic, source, target, r.speed, fixed, explodes, r.hue, r.renderMode);
        break;
    default:
        return nullptr;
    }
    return AttachTopLevel(gump);
}

void CreateGraphicEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic,
                         const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed,
                         uint8_t duration, uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection,
                         uint8_t explodes) {
    CreateEffect(type, source, target, graphic, sourceTile, targetTile, speed, duration, reverse, pingPong,
                 fixedDirection, explodes, 0, 0, false);
}

void CreateHuedEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic,
                      const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed,
                      uint8_t duration, uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection,
                      uint8_t explodes, uint32_t hue, uint32_t renderMode) {
    CreateEffect(type, source, target, graphic, sourceTile, targetTile, speed, duration, reverse, pingPong,
                 fixedDirection, explodes, hue, renderMode, true);
}

// The drag effects fly with a fixed direction and without an explosion, and are created directly,
// so they appear even while a sequence is being recorded.
CMissileGump* CreateDragEffectLocToLoc(uint16_t graphic, const TilePoint& source, const TilePoint& target) {
    return AttachTopLevel(new CMissileGump(graphic, source, target, kDragEffectSpeed, true, false));
}

CMissileGump* CreateDragEffectLocToObj(uint16_t graphic, const TilePoint& source, CMobile* target) {
    // Without the mobile, both ends are the same tile: the path has 0 steps, the effect ends on
    // its first tick, and the caller still gets a gump. CreateDragEffectObjToObj has no tile to
    // fall back on and gives null.
    if (!target) return CreateDragEffectLocToLoc(graphic, source, source);
    return AttachTopLevel(new CMissileGump(graphic, source, target, kDragEffectSpeed, true, false));
}

CMissileGump* CreateDragEffectObjToLoc(uint16_t graphic, CMobile* source, const TilePoint& target) {
    if (!source) return CreateDragEffectLocToLoc(graphic, target, target);
    return AttachTopLevel(new CMissileGump(graphic, source, target, kDragEffectSpeed, true, false));
}

CMissileGump* CreateDragEffectObjToObj(uint16_t graphic, CMobile* source, CMobile* target) {
    if (!source || !target) return nullptr;
    return AttachTopLevel(new CMissileGump(graphic, source, target, kDragEffectSpeed, true, false));
}

CMissileGump* CreateLightningAt(const TilePoint& at) {
    return AttachTopLevel(new CMissileGump(Lightning{}, at));
}

// Removes the effects that play on a mobile or fly towards it, so none keeps a pointer to it.
// m_Ending is set on each, so sequences waiting on them go on to their next effect.
void DeleteEffectsOfMobile(CMobile* mobile) {
    // The chain first: its effects must not link the mobile again as they go.
    CGump* chain = std::exchange(mobile->m_EffectChain, nullptr);
    while (chain) {
        auto* effect = static_cast<CMissileGump*>(chain);
        // The next link is read before the delete, and the target is cleared so that LeaveWorld
        // finds no attached mobile and does not search the chain or relink it.
        chain = effect->m_NextAttached;
        effect->m_NextAttached = nullptr;
        effect->m_TargetObject = nullptr;
        effect->m_Ending = 1;
        delete effect;
    }
    // Deleting an effect changes the gump list and can start the next effect of its sequence, so
    // the walk begins again from the head after each one. This also catches a new effect aimed at
    // the same mobile. The loop ends after a full pass with no match.
    for (bool restart = true; restart;) {
        restart = false;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
            if (!gump->IsMissileGump()) continue;
            auto* effect = static_cast<CMissileGump*>(gump);
            if (effect->m_TargetObject != mobile) continue;
            effect->m_TargetObject = nullptr;
            effect->m_Ending = 1;
            delete effect;
            restart = true;
            break;
        }
    }
}

void CloseMissileGumps() {
    CloseTopLevel([](CGump* gump) { return gump->IsMissileGump(); });
}

// Moves the effects along when the view pixels shift under them. Both positions must move: Step
// computes m_X from m_PosX, so shifting only m_X would be undone on the next tick. The aim point
// moves too, while steps and tile positions do not depend on the view's origin.
void ShiftMissileGumps(int32_t dx, int32_t dy) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!gump->IsMissileGump()) continue;
        auto* effect = static_cast<CMissileGump*>(gump);
        effect->m_X += dx;
        effect->m_Y += dy;
        effect->m_TargetScreenX += dx;
        effect->m_TargetScreenY += dy;
        effect->m_PosX += dx;
        effect->m_PosY += dy;
    }
}
