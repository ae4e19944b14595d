/*
 * Lets the background show through art by wrapping the span routine it is drawn with.
 * DrawArtThroughCircle parks the wanted routine in g_CircleSpan and hands CircleSpan to
 * DrawArtClipped; CircleSpan works out its view position from the pixel address and mixes each
 * pixel by its distance from the centre. The art target globals must therefore describe the buffer
 * being drawn into. Radius and centre are changed through their setters, which call Recompute so
 * that the derived fields stay in step.
 */
#include "graphics/transparency_circle.h"

#include <bit>

#include "graphics/world_frame.h"
#include "housing/house_designer.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "world/player.h"
#include "world/view_size.h"
#include "world/world_objects.h"

CTransparencyCircle g_TransparencyCircle;

namespace {

constexpr uint16_t kFirstNeverSeeThrough = 6038;
constexpr uint16_t kLastNeverSeeThrough = 6066;
constexpr int32_t kClearance = 5;

// The span routine of the run being drawn through the circle.
SpanRoutine g_CircleSpan = nullptr;

// The view position of a back-buffer pixel: the art target's origin is shifted so that the
// offset from it gives row and column.
void ViewPosition(const uint16_t* pixel, int32_t& column, int32_t& row) {
    const int64_t offset = (pixel - g_ArtTargetPixels) - g_ArtTargetOrigin;
    const int64_t pitch = g_ArtTargetPitch > 0 ? g_ArtTargetPitch : 1;
    // With a pitch of 640, an offset of 1290 is row 2, column 10.
    row = static_cast<int32_t>(offset / pitch);
    column = static_cast<int32_t>(offset % pitch);
}

void CircleSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    const CTransparencyCircle& circle = g_TransparencyCircle;
    int32_t column = 0, row = 0;
    ViewPosition(d, column, row);
    const int32_t dy = row - circle.m_CentreY;
    // The whole run lies above or below the circle, so one plain call draws it.
    if (dy * dy > circle.m_RadiusSquared) {
        g_CircleSpan(d, s, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t dx = column + i - circle.m_CentreX;
        const int32_t q = dy * dy + dx * dx;
        if (q > circle.m_RadiusSquared) {
            g_CircleSpan(d + i, s + i, 1);
        } else if (g_CircleSpan == CopySpan) {
            d[i] = circle.Blend(s[i], d[i], q);
        } else {
            // The routine draws on a copy of the background pixel, so its own effect is worked out
            // first and then faded. Where it writes nothing, the blend mixes the background with
            // itself and the colour stays.
            uint16_t shown = d[i];
            g_CircleSpan(&shown, s + i, 1);
            d[i] = circle.Blend(shown, d[i], q);
        }
    }
}

} // namespace

void CTransparencyCircle::SetRadius(int32_t radius) {
    // At least 2 keeps the divisor in Blend above zero; at most 256 keeps its sums within 31 *
    // 65536.
    m_Radius = radius <= 1 ? 2 : (radius > 256 ? 256 : radius);
    Recompute();
}

void CTransparencyCircle::SetCentre(int32_t x, int32_t y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x >= g_ViewWidth) x = g_ViewWidth - 1;
    if (y >= g_ViewHeight) y = g_ViewHeight - 1;
    m_CentreX = x;
    m_CentreY = y;
    Recompute();
}

void CTransparencyCircle::Recompute() {
    m_RadiusSquared = m_Radius * m_Radius;
    const auto squared = static_cast<uint32_t>(m_RadiusSquared);
    // Radius 64 gives 4096 and shift 12; radius 100 gives 10000, no power of two, so Blend
    // divides.
    m_Shift = std::has_single_bit(squared) ? std::countr_zero(squared) : 0;
    m_Rect = Rect{m_CentreX - m_Radius - 1, m_CentreY - m_Radius - 1, m_CentreX + m_Radius + 1,
                  m_CentreY + m_Radius + 1};
}

uint16_t CTransparencyCircle::Blend(uint16_t s, uint16_t d, int32_t q) const {
    const int32_t r = m_RadiusSquared;
    uint16_t out = 0;
    for (int32_t bit : {0, 5, 10}) {
        const int32_t cs = (s >> bit) & 31, cd = (d >> bit) & 31;
        // The object's weight grows with q: with r = 4096, q = 1024, cs = 31 and cd = 0 the
        // channel becomes 31744 >> 12 = 7.
        const int32_t sum = cs * q + cd * (r - q);
        const int32_t c = m_Shift ? sum >> m_Shift : sum / r;
        out = static_cast<uint16_t>(out | (c & 31) << bit);
    }
    return out;
}

bool ShouldBlendThroughCircle(CSceneObject* object) {
    if (!object || object->IsDynamic() || !object->IsWorldObject() || !g_Player) return false;
    const auto* item = static_cast<const CStaticObject*>(object);
    if (item->m_Graphic >= kFirstNeverSeeThrough && item->m_Graphic <= kLastNeverSeeThrough) return false;
    // The top must be more than 5 above the player's height: for a player at 0, a top at 5 stays
    // opaque and one at 6 may blend.
    if (g_Player->m_Z + kClearance >= item->m_Z + item->GetTiledataHeight()) return false;
    const Rect& r = item->m_ScreenRect;
    // m_ScreenRect includes the scroll, the circle's rectangle does not.
    const Rect view{r.left - g_ViewScrollX, r.top - g_ViewScrollY, r.right - g_ViewScrollX,
                    r.bottom - g_ViewScrollY};
    return RectsIntersect(view, g_TransparencyCircle.m_Rect);
}

void DrawArtThroughCircle(SpanRoutine span, ArtData art, const Rect& clip, int32_t x, int32_t y) {
    if (!span || art.empty()) return;
    // A span routine has no parameter for the wrapped one, hence the global, put back afterwards.
    const SpanRoutine saved = g_CircleSpan;
    g_CircleSpan = span;
    DrawArtClipped(CircleSpan, art, clip, x, y);
    g_CircleSpan = saved;
}

bool IsCircleOfTransparencyActive() {
    return g_OptionUseCircleTrans && !(g_HouseDesigner && g_HouseDesigner->IsPlayerInDesign());
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("CircleTransRadius", [](int32_t radius) { g_TransparencyCircle.SetRadius(radius); }) &&
    AddSettingsKeyHook(kKeyCircleTransRadius,
                       [](std::string_view) { g_TransparencyCircle.SetRadius(g_OptionCircleTransRadius); }) &&
    AddSettingsKeyHook(kKeyCircleTransPos, [](std::string_view value) {
        // sscanf needs a terminated string, which a string_view does not promise.
        const std::string copy(value);
        int x = 0, y = 0;
        if (std::sscanf(copy.c_str(), "%d,%d", &x, &y) == 2) g_TransparencyCircle.SetCentre(x, y);
    });

} // namespace
