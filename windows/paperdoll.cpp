#include "windows/paperdoll.h"

#include "graphics/pixel/art.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

CPaperdollGump::CPaperdollGump(int32_t x, int32_t y, CSceneObject* mobile, int32_t artId, const char* title,
                               uint8_t flag)
    : m_Title(title ? title : ""), m_Flag(flag) {
    m_TypeName = "paperdoll gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Object = mobile;
    m_ArtId = artId;
    GetGumpArtSize(static_cast<uint32_t>(artId), m_Width, m_Height);
    // stand-in: the paperdoll lays out its buttons, worn items and title
}

void CPaperdollGump::Invalidate() {
    // stand-in: the paperdoll redraws after an equipment change
}

int32_t CPaperdollGump::LayerAt(int32_t, int32_t, int32_t) {
    // stand-in: the paperdoll finds the worn item drawn at the point
    return -1;
}

CMobile* CPaperdollGump::GetMobile() const {
    if (!m_Object || !IsValidObject(m_Object) || !m_Object->IsMobile()) return nullptr;
    return static_cast<CMobile*>(static_cast<CItem*>(m_Object.Get()));
}

void InvalidatePaperdollsOf(const CItem* mobile) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump() && gump->m_Object == mobile)
            static_cast<CPaperdollGump*>(gump)->Invalidate();
}

namespace {

int32_t WornAnimation(CItem* const* layers, int32_t layer) {
    const CItem* item = layers[layer];
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : -1;
}

bool IsOpenRobeAnimation(int32_t anim) {
    return anim == 491 || anim == 506 || anim == 512;
}

} // namespace

bool IsLayerCovered(int32_t layer, CItem* const* layers) {
    if (!layers || layer < 0 || layer >= kLayerCount) return false;
    switch (layer) {
    case 3:
        return (layers[4] && layers[4]->m_Graphic == 5137) || layers[24];
    case 4: {
        if (layers[24]) return true;
        if (!IsOpenRobeAnimation(WornAnimation(layers, 4))) return false;
        const int32_t cloak = WornAnimation(layers, 23);
        const bool coversCloak = layers[23] && cloak != 455 && cloak != 484;
        return coversCloak || (layers[22] && WornAnimation(layers, 22) != 553);
    }
    case 11: {
        if (!layers[22]) return false;
        const uint16_t graphic = layers[22]->m_Graphic;
        return graphic == 8270 || graphic == 8271 || (graphic >= 9859 && graphic <= 9862);
    }
    case 13:
    case 19:
        return layers[22] != nullptr;
    case 17:
        return layers[22] && WornAnimation(layers, 17) == 568;
    case 23: {
        const int32_t anim = WornAnimation(layers, 23);
        return (anim == 455 || anim == 484) && IsOpenRobeAnimation(WornAnimation(layers, 4));
    }
    default:
        return false;
    }
}
