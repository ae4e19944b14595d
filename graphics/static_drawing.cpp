// Drawing statics and items.
#include "graphics/static_drawing.h"

#include "graphics/land_tiles.h"
#include "graphics/lighting.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/transparency_circle.h"
#include "graphics/world_frame.h"
#include "housing/house_designer.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Hues above this are not drawn at all.
constexpr int32_t kLastDrawnHue = 60000;
// A pile is the same image drawn twice, the second copy this many pixels right and down.
constexpr int32_t kPileOffset = 5;

// Both UpdateScreenRect and Draw get their image here, so the stored rectangle fits what is drawn.
// After the setting changes, the rectangle can be out of date until UpdateScreenRect runs again.
ArtData ImageOf(const CStaticObject& object) {
    if (g_ConfigCensorFlesh && object.IsFleshGraphic()) return GetArtData(kCensoredFleshArt);
    return object.GetArtImage();
}

} // namespace

// The switch compares the whole mode, not single bits: 0x2 hues, 0x8 mixes and 0xA does both, but
// an unlisted mix such as 0x2000A falls through to a plain copy. The hidden bit is tested first
// and wins over any other.
SpanRoutine GetRenderModeSpan(uint32_t mode) {
    if (mode & kRenderHidden) return nullptr;
    switch (mode) {
    case 0x2:
    case 0x20002:
        return HueSpan;
    case 0x8:
    case 0x40008:
        return TranslucentSpan;
    case 0xA:
        return HuedTranslucentSpan;
    case kRenderCensorBlood:
        return CensorBloodSpan;
    case kRenderOmitBlood:
        return NoOp;
    case 0x20008:
    case 0x60008:
        return TranslucentSpanLight;
    case 0x40002:
    case 0x60002:
        return PartialHueSpan;
    case 0x4000A:
        return PartialHuedTranslucentSpan;
    default:
        return CopySpan;
    }
}

void CStaticObject::UpdateScreenRect() {
    int32_t width = 0, height = 0;
    if (GetArtSize(ImageOf(*this), width, height)) {
        if (ShowsPile()) width += kPileOffset, height += kPileOffset;
        // Each unit of height raises the image 4 pixels: row 10 at height 5 gives 220 - 20 + 43 =
        // 243. Taller art grows upwards from this edge.
        const int32_t bottom = m_RowKey * 22 - m_Z * 4 + 43;
        // Centres the art on its column. The pile offset is already in the width, so the pair is
        // centred together: column 3 and width 40 give 46, or 44 for a pile.
        const int32_t left = m_ColumnKey * 22 - width / 2;
        m_ScreenRect = Rect{left, bottom - height, left + width, bottom};
        return;
    }
    // Without art the object occupies one land tile, matching the flat tile Draw puts there.
    const int32_t top = m_RowKey * 22 - m_Z * 4, left = m_ColumnKey * 22;
    m_ScreenRect = Rect{left, top, left + kLandTileSize, top + kLandTileSize};
}

void CStaticObject::Draw(const Rect& clip) {
    int32_t hue = DecodeHue(m_ShownHue);
    // A house piece the designer marks, or one nothing carries, takes the designer's hue.
    const int32_t designHue = g_HouseDesigner ? g_HouseDesigner->GetDesignHue(m_Graphic, m_X, m_Y, m_Z) : -1;
    const bool designPiece = designHue != -1;
    if (designPiece) hue = designHue;
    if (IsMarkerGraphic(m_ShownGraphic)) return;
    bool grey = IsDynamic() && (static_cast<const CItem*>(this)->m_StatusFlags & kStatusHidden);
    const ArtData art = ImageOf(*this);
    const bool pile = ShowsPile();
    grey = grey || PlayerIsGhost();
    // CPlacedStatic::Draw changes the flags at this same index before calling here, so both must
    // compute it alike.
    const int32_t tileGraphic = m_ShownGraphic + m_GraphicOffset;
    const uint32_t tileFlags = GetStaticTileFlags(tileGraphic);
    if (tileFlags & 0x10000) return;
    const int32_t x = m_ScreenRect.left - g_ViewScrollX, y = m_ScreenRect.top - g_ViewScrollY;
    int32_t width = 0, height = 0;
    if (!GetArtSize(art, width, height)) {
        if (grey)
            DrawFlatLandGrey(0, x, y, clip);
        else
            DrawFlatLand(0, x, y, clip);
        return;
    }
    if (hue > kLastDrawnHue) return;
    const Rect onScreen{x, y, m_ScreenRect.right - g_ViewScrollX, m_ScreenRect.bottom - g_ViewScrollY};
    // DrawArt takes no clip rectangle, so it is kept for a single image that lies wholly inside; a
    // pile always goes the clipped way.
    const bool clipped = pile || onScreen.left < clip.left || onScreen.top < clip.top ||
                         onScreen.right > clip.right || onScreen.bottom > clip.bottom;
    int32_t colourHue = hue;
    bool outOfRange = false;
    if (g_OptionColorOutOfRange && !IsInUpdateRange()) {
        colourHue = kGreyHue;
        outOfRange = true;
    }
    if (grey && !outOfRange) colourHue = kGreyHue;
    // The test for serial 0 stops an item without a serial from matching a highlight serial of 0.
    const bool target = IsDynamic() && g_Player && static_cast<const CItem*>(this)->GetSerial() != 0 &&
                        static_cast<const CItem*>(this)->GetSerial() == g_Player->m_HighlightSerial;
    const bool highlighted = IsDynamic() && GetGameAreaHighlightedItem() == this;
    // Highlighting wins over grey and the object's own hue. Ordinary hues count from 1, so hue 34
    // is stored as 33, while kHighlightHue is used as it stands.
    g_DrawHue = (highlighted || target) ? kHighlightHue : colourHue - 1;
    // Grey objects and designer pieces lose their tile's drawing flags; an object that is grey
    // only for being out of range keeps them.
    uint32_t mode = (grey || designPiece) ? 0 : (tileFlags & kRenderTileFlagMask);
    if (colourHue != 0 || highlighted || target) mode |= kRenderHued;
    // These assignments replace the mode instead of adding bits, because GetRenderModeSpan must
    // match the blood constants exactly. Omitting wins when both settings are on. Dyed or greyed
    // blood is left alone.
    if (colourHue == 0 && IsBloodGraphic()) {
        if (g_ConfigCensorBlood) mode = kRenderCensorBlood;
        if (g_ConfigOmitBlood) mode = kRenderOmitBlood;
    }
    mode |= m_RenderFlags;
    const SpanRoutine span = GetRenderModeSpan(mode);
    if (!span) return;
    if (span != TranslucentSpanLight && IsCircleOfTransparencyActive() && ShouldBlendThroughCircle(this)) {
        DrawArtThroughCircle(span, art, clip, x, y);
        // Drawn second, so the offset copy lies on top of the first.
        if (pile) DrawArtThroughCircle(span, art, clip, x + kPileOffset, y + kPileOffset);
        return;
    }
    if (clipped) {
        DrawArtClipped(span, art, clip, x, y);
        if (pile) DrawArtClipped(span, art, clip, x + kPileOffset, y + kPileOffset);
    } else {
        DrawArt(span, art, x, y);
    }
}

// The base Draw takes its flags from tile data, so this object's own translucency is passed by
// changing the shared entry for the length of the call. A graphic outside the table is drawn
// without the change.
void CPlacedStatic::Draw(const Rect& clip) {
    const int32_t graphic = m_ShownGraphic + m_GraphicOffset;
    if (!g_StaticTiledata || graphic < 0 || graphic >= kTiledataCount) {
        CStaticObject::Draw(clip);
        return;
    }
    uint32_t& flags = g_StaticTiledata[graphic].flags;
    const uint32_t saved = flags;
    // Without m_PlacedFlag the flags are cleared entirely, so the 0x10000 flag that makes the base
    // Draw skip a tile has no effect either.
    flags = m_PlacedFlag ? (flags | kTileFlagTranslucent) : 0;
    CStaticObject::Draw(clip);
    // Other objects with this graphic share the entry, so it must be put back before any of them
    // is drawn.
    flags = saved;
}

// Invalidates the lights of worn items that are in the light list, the mount layer included. For
// the player, the transparency circle's area is marked for redrawing as well.
void CMobile::RefreshEquipmentLights() {
    if (!m_Linked) return;
    for (int32_t layer = 0; layer <= kLayerMount; ++layer) {
        CItem* worn = m_Layers[layer];
        if (worn && worn->m_InLightList) InvalidateObjectLight(worn);
    }
    if (IsPlayer() && g_OptionUseCircleTrans) AddDirtyRect(g_TransparencyCircle.m_Rect);
}
