// The order in which a mobile's worn items are drawn and which of them others hide: the
// paperdoll draws by these rules and the world view hides by the same cover rules.
#include <algorithm>
#include <cstring>

#include "net/transport/traffic_cipher.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

using Order = uint8_t[kPaperdollOrderLength];

// Each entry is a layer number, listed from the first drawn to the last. Every table holds the
// layers 1 to 25 once each, and the later changes only rearrange them.
constexpr Order kStandardOrder = {20, 5,  4,  3,  24, 19, 13, 17, 8, 9, 14, 15, 7,
                                  23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};
// For a 528 in layer 19 or a 538 in layer 13: layer 19 goes after the gloves.
constexpr Order kOrderA = {20, 5,  4,  3,  24, 13, 17, 8, 9, 14, 15, 19, 7,
                           23, 22, 12, 10, 11, 16, 18, 6, 1, 2,  21, 25};
// For the newer features' 921 to 925 in layer 13: layer 13 goes right after the cloak.
constexpr Order kOrderB = {20, 13, 5,  4,  3,  24, 17, 8, 9, 14, 15, 19, 7,
                           23, 22, 12, 10, 11, 16, 18, 6, 1, 2,  21, 25};

// An empty layer gives -1, which equals none of the animations compared here. The layers array
// itself must not be null.
int32_t WornAnimation(CItem* const* layers, int32_t layer) {
    const CItem* item = layers[layer];
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : -1;
}

bool IsOpenRobeAnimation(int32_t anim) {
    return anim == 491 || anim == 506 || anim == 512;
}

int32_t FindLayer(const uint8_t* order, int32_t layer) {
    for (int32_t i = 0; i < kPaperdollOrderLength; ++i)
        if (order[i] == layer) return i;
    return -1;
}

} // namespace

// The entries between the two places shift by one to close the gap. In 1 2 3 4, moving 4 after 1
// gives 1 4 2 3, and moving 1 after 3 gives 2 3 1 4. The order must hold kPaperdollOrderLength
// entries; if either layer is absent, nothing changes.
void MoveLayerAfter(uint8_t* order, int32_t a, int32_t b) {
    if (!order || a == b) return;
    const int32_t i = FindLayer(order, a), j = FindLayer(order, b);
    if (i < 0 || j < 0) return;
    const auto moved = static_cast<uint8_t>(a);
    if (j < i) {
        std::memmove(order + j + 2, order + j + 1, static_cast<size_t>(i - j - 1));
        order[j + 1] = moved;
    } else {
        std::memmove(order + i, order + i + 1, static_cast<size_t>(j - i));
        order[j] = moved;
    }
}

void BuildLayerDrawOrder(uint8_t* order, CItem* const* layers) {
    if (!order) return;
    const uint8_t* table = kStandardOrder;
    if (layers && layers[19] && WornAnimation(layers, 19) == 528) table = kOrderA;
    // Tested after layer 19, so a match in layer 13 overrides the table that a 528 chose.
    if (layers && layers[13]) {
        const int32_t anim = WornAnimation(layers, 13);
        if (anim == 538)
            table = kOrderA;
        else if ((g_ExtendedFeatures || g_EditServerAddress) && anim >= 921 && anim <= 925)
            table = kOrderB;
    }
    // The shared table is copied, and the single moves below touch only the caller's array.
    // Without layers the result is the standard order.
    std::copy_n(table, kPaperdollOrderLength, order);
    if (!layers) return;
    if (layers[4] && IsOpenRobeAnimation(WornAnimation(layers, 4))) {
        const int32_t three = FindLayer(order, 3), four = FindLayer(order, 4);
        // All three tables draw 4 before 3; an open robe swaps them so that the robe goes over
        // layer 3.
        if (three >= 0 && four >= 0 && four < three) std::swap(order[three], order[four]);
    }
    if (layers[17] && WornAnimation(layers, 17) == 568) MoveLayerAfter(order, 17, 12);
    const int32_t six = WornAnimation(layers, 6), ten = WornAnimation(layers, 10);
    // Layer 10 otherwise comes before 6; for these pairs it is drawn directly after it.
    if ((six == 425 || six == 513) && (ten == 456 || ten == 471 || ten == 472)) MoveLayerAfter(order, 10, 6);
}

bool IsLayerCovered(int32_t layer, CItem* const* layers) {
    if (!layers || layer < 0 || layer >= kLayerCount) return false;
    switch (layer) {
    case 3:
        return (layers[4] && layers[4]->m_Graphic == 5137) || layers[24];
    case 4: {
        if (layers[24]) return true;
        if (!IsOpenRobeAnimation(WornAnimation(layers, 4))) return false;
        const int32_t cloak = WornAnimation(layers, 23);
        // The test for an item is needed because an empty layer's -1 would also differ from 455
        // and 484.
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
    // BuildLayerDrawOrder puts a 568 after layer 12, and so later than 22; it still counts as
    // hidden whenever 22 is worn.
    case 17:
        return layers[22] && WornAnimation(layers, 17) == 568;
    // The counterpart of the cloak test in layer 4: under an open robe, cloaks 455 and 484 are
    // hidden themselves, while other cloaks hide the robe.
    case 23: {
        const int32_t anim = WornAnimation(layers, 23);
        return (anim == 455 || anim == 484) && IsOpenRobeAnimation(WornAnimation(layers, 4));
    }
    default:
        return false;
    }
}
