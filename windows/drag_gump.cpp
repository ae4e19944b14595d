/*
 * Carries the item described by g_HeldItem across the screen and turns a mouse release into a
 * network request or a refusal sound. Building a CDragGump draws the image once; later drag moves
 * shift it and work out which paperdoll slot, if any, could take the item. OnLeftUp relies on that
 * result, since it equips only on the paperdoll highlighted by the last move. Once a request is
 * sent the drag is deleted, while a refusal leaves it alive for another try. g_HeldItem has to be
 * filled first, and its dragGump field is how DropOnObject and DeleteDragGump find the drag.
 */
#include "windows/drag_gump.h"

#include <cstdlib>

#include "audio/sound.h"
#include "graphics/object_picking.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/present.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "windows/container_gump.h"
#include "windows/game_area.h"
#include "windows/name_label.h"
#include "windows/paperdoll.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/object_names.h"
#include "world/object_updates.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kRefusalSound = 0x51;
// Largest distance in tiles from the view centre on either axis: a tile 3 east and 3 south is
// accepted, one 4 east is refused.
constexpr int32_t kDropReach = 3;
constexpr int32_t kCensoredArt = 0x6127;
constexpr uint32_t kNoContainer = 0xFFFFFFFF;
constexpr uint32_t kWearableFlag = 0x400000;

// Only plays the sound. The drag and the capture stay, so the player still holds the item and can
// release it elsewhere.
void Refuse() {
    PlaySoundEffect(kRefusalSound, 0, 0, 0, 0, 0);
}

bool IsGamePiece(int32_t graphic) {
    return graphic >= 13700 && graphic <= 13729;
}

// The land height of a tile: the mean of corners 1 and 3, halved toward zero.
int32_t LandDropHeight(int32_t x, int32_t y) {
    // Corner heights 5 and 2 give 3, and -3 and 0 give -1. A tile without corner data counts as
    // height 0.
    const int8_t* corners = GetLandCornerHeights(x, y);
    return corners ? (corners[1] + corners[3]) / 2 : 0;
}

// Ends the drag after a request went out.
void EndDrag(CDragGump* drag) {
    // The drag is gone after this line, so a member function that passes this must return without
    // touching its fields.
    delete drag;
    SetMouseCapture(nullptr);
}

} // namespace

void SendHeldItemDrop(uint16_t x, uint16_t y, int8_t z, uint32_t container) {
    uint8_t message[16] = {};
    SendDropItem(message, g_HeldItem.serial, x, y, z, container);
    SendBuiltMessage(message);
}

// The rules run from special to general: game pieces return at once with gump art and skip the
// fallback below; three graphics pick a picture by amount; the rest use their own static art,
// censored if so configured.
DragImage ChooseDragImage(uint16_t shownGraphic, int8_t graphicOffset, uint16_t amount) {
    DragImage image;
    const int32_t g = shownGraphic;
    if (IsGamePiece(g)) {
        image.artId = g - kBoardPieceArtBase;
        image.gumpArt = true;
        return image;
    }
    // Graphic 3821 gives art 20205 for an amount of 0 or 1, 20206 for 2 to 5 and 20207 from 6 up.
    // The picture itself shows the size of the pile, so doubled stays false.
    if (g == 654 || g == 3821 || g == 3824) {
        image.artId = g + 0x4000 + (amount <= 1 ? 0 : amount <= 5 ? 1 : 2);
    } else {
        image.artId = g_ConfigCensorFlesh && IsFleshGraphic(g) ? kCensoredArt : g + 0x4000;
        image.doubled = amount > 1 && (GetStaticTileFlags(g + graphicOffset) & kTileFlagStackable);
    }
    // An art id without data falls back to the first static art, so the drag still has something
    // to draw.
    if (GetArtData(static_cast<uint32_t>(image.artId)).empty()) image.artId = 0x4000;
    return image;
}

// The animation rules apply only while both settings are off: animation 923 then gives layer 5
// whatever the row's quality says. Otherwise the quality field is the layer.
int32_t GetHeldItemLayer(int32_t graphic) {
    const StaticTiledata& row = GetStaticTiledata(graphic);
    if (!g_ExtendedFeatures && !g_EditServerAddress) {
        if (row.animation == 529) return 24;
        if (row.animation >= 921 && row.animation <= 925) return 5;
        if (row.animation == 926) return 23;
    }
    return row.quality;
}

CDragGump::CDragGump() {
    m_TypeName = "drag gump";
    SetMouseCapture(this);
    const DragImage image =
        ChooseDragImage(g_HeldItem.shownGraphic, g_HeldItem.graphicOffset, g_HeldItem.amount);
    int32_t width = 0, height = 0;
    if (image.gumpArt)
        GetGumpArtSize(static_cast<uint32_t>(image.artId), width, height);
    else
        GetArtImageSize(static_cast<uint32_t>(image.artId), width, height);
    // The second copy is drawn 5 pixels right and down, so the frame grows by the same amount to
    // hold it.
    if (image.doubled) {
        width += 5;
        height += 5;
    }
    CPixelBuffer* frame = CreateSurface(width, height);
    if (frame && width > 0 && height > 0) {
        if (image.gumpArt) {
            DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(image.artId), 0, 0, frame->Pixels(),
                        frame->Width(), frame->Height());
        } else {
            SpanRoutine span = CopySpan;
            // Censored blood goes before the hue: such an item is drawn with the censoring span
            // even when it is dyed.
            if (g_ConfigCensorBlood && IsBloodGraphic(g_HeldItem.shownGraphic)) {
                span = CensorBloodSpan;
            } else if (g_HeldItem.hue != 0) {
                // Held hues count from 1 because 0 means undyed, while the drawing code takes them
                // from 0: hue 33 is drawn as 32.
                g_DrawHue = g_HeldItem.hue - 1;
                span =
                    (GetStaticTileFlags(g_HeldItem.graphic + g_HeldItem.graphicOffset) & kTileFlagPartialHue)
                        ? PartialHueSpan
                        : HueSpan;
            }
            const ArtData art = GetArtData(static_cast<uint32_t>(image.artId));
            SetArtTarget(frame->Pixels(), frame->Width(), frame->Height());
            DrawArt(span, art, 0, 0);
            if (image.doubled) DrawArt(span, art, 5, 5);
        }
        // Converted once, after both copies are drawn. Converting between them would run the
        // pixels of the first copy through the conversion twice.
        if (g_OptionUse565)
            for (size_t i = 0; i < frame->PixelCount(); ++i)
                frame->Pixels()[i] = ConvertTo565(frame->Pixels()[i]);
    }
    int32_t mouseX = 0, mouseY = 0;
    GetMousePosition(mouseX, mouseY);
    m_X = mouseX - m_Width / 2;
    m_Y = mouseY - m_Height / 2;
    CGump::Attach(this, nullptr, 0);
    ResetGameCursor(0);
    // The point passed is the image's own centre, so nothing moves. The call is made for its other
    // half, which highlights a paperdoll already under the mouse.
    OnMouseDrag(m_Width / 2, m_Height / 2);
}

CDragGump::~CDragGump() = default;

void CDragGump::LeaveOwnerLists() {
    if (g_HeldItem.dragGump == this) g_HeldItem.dragGump = nullptr;
    // Only while this drag holds it: a drag ended by its own release must not take the capture
    // from what took it since.
    if (g_CaptureGump == this) ReleaseGumpCapture();
    // The paperdoll stops showing the held item on its body at once.
    if (m_Highlighted && IsValidObject(m_Highlighted)) {
        m_Highlighted->m_TargetLayer = -1;
        m_Highlighted->Invalidate();
    }
    m_Highlighted = nullptr;
}

void CDragGump::OnMouseOver(int32_t x, int32_t y) {
    SetMouseCapture(this);
    OnMouseDrag(x, y);
}

// The point is local to the image, and the image shifts until its centre lies there: for a 44
// pixel wide image, x = 30 moves it 8 to the right. The window underneath is then looked up at the
// new mouse position.
void CDragGump::OnMouseDrag(int32_t x, int32_t y) {
    MoveBy(x - m_Width / 2, y - m_Height / 2, 1, nullptr, 1);
    int32_t mouseX = 0, mouseY = 0;
    GetMousePosition(mouseX, mouseY);
    CGump* under = GumpAtPoint(mouseX, mouseY, this, 0);
    if (g_HeldItem.serial) {
        CPaperdollGump* highlight = nullptr;
        int32_t layer = -1;
        if (under && under->IsPaperdollGump()) {
            auto* paperdoll = static_cast<CPaperdollGump*>(under);
            const int32_t graphic = g_HeldItem.graphic + g_HeldItem.graphicOffset;
            layer = GetHeldItemLayer(graphic);
            CMobile* mobile = paperdoll->GetMobile();
            // A slot qualifies only if the graphic is wearable, the layer is in range and nothing
            // is worn there. The range check must come before the array is indexed.
            if ((GetStaticTileFlags(graphic) & kWearableFlag) && mobile && layer > 0 && layer < kLayerCount &&
                !mobile->m_Layers[layer])
                highlight = paperdoll;
        }
        CPaperdollGump* old = m_Highlighted && IsValidObject(m_Highlighted) ? m_Highlighted : nullptr;
        if (old && old != highlight) {
            old->m_TargetLayer = -1;
            old->Invalidate();
        }
        m_Highlighted = highlight;
        if (highlight) {
            // Compared before the new layer is stored; afterwards the two would always match and a
            // change of layer on the same paperdoll would not be redrawn.
            const bool changed = highlight != old || highlight->m_TargetLayer != layer;
            highlight->m_TargetLayer = layer;
            if (changed) highlight->Invalidate();
        }
    }
    // The drag holds the capture, so the game area would not hear of these moves by itself. They
    // are handed on in its own coordinates.
    if (m_RightHeld && under && under == g_GameAreaGump) {
        int32_t localX = mouseX, localY = mouseY;
        under->ScreenToLocal(localX, localY);
        under->OnMouseDrag(localX, localY);
    }
}

// Both outputs start as screen coordinates and become local only on success, so callers may use
// them only when the result is not null.
CGump* CDragGump::GameAreaUnderMouse(int32_t& localX, int32_t& localY) {
    GetMousePosition(localX, localY);
    CGump* under = GumpAtPoint(localX, localY, this, 0);
    if (!under || under != g_GameAreaGump) return nullptr;
    under->ScreenToLocal(localX, localY);
    under->OnMouseOver(localX, localY);
    return under;
}

void CDragGump::OnRightDown(int32_t, int32_t) {
    m_RightHeld = 1;
    int32_t localX = 0, localY = 0;
    if (CGump* area = GameAreaUnderMouse(localX, localY)) area->OnRightDown(localX, localY);
}

void CDragGump::OnRightUp(int32_t, int32_t) {
    m_RightHeld = 0;
    int32_t localX = 0, localY = 0;
    if (CGump* area = GameAreaUnderMouse(localX, localY)) area->OnRightUp(localX, localY);
}

void CDragGump::OnMouseTick() {
    if (g_GameAreaGump) g_GameAreaGump->OnMouseTick();
}

// Tries the targets in turn: game area, paperdoll, name label, container, spellbook. A release
// over nothing, or over a window that takes no drops, is ignored without a sound and the drag goes
// on.
void CDragGump::OnLeftUp(int32_t, int32_t) {
    int32_t mouseX = 0, mouseY = 0;
    GetMousePosition(mouseX, mouseY);
    CGump* target = GumpAtPoint(mouseX, mouseY, this, 1);
    if (!target || !target->AcceptsDrop()) return;
    // With no item in hand there is nothing to send: a release over the game area just ends the
    // drag.
    if (!g_HeldItem.serial) {
        if (target == g_GameAreaGump) EndDrag(this);
        return;
    }
    if (target == g_GameAreaGump) {
        const int32_t viewX = mouseX - g_GameAreaOffsetX, viewY = mouseY - g_GameAreaOffsetY;
        // True means the drop was dealt with, by a request or by a refusal. The drag may already
        // be deleted then, so the return has to follow directly.
        if (CSceneObject* object = GetWorldObjectAt(viewX, viewY); object && DropOnObject(object)) return;
        // The ground tile is picked from the image's centre less 22 pixels, not from the mouse.
        // For a 44 by 44 image that is its top left corner.
        const int32_t dropX = m_X + m_Width / 2 - 22 - g_GameAreaOffsetX;
        const int32_t dropY = m_Y + m_Height / 2 - 22 - g_GameAreaOffsetY;
        CSceneObject* picked = PickObjectAt(dropX, dropY, false);
        if (!picked || !IsValidObject(picked)) return;
        const int32_t tx = picked->m_X, ty = picked->m_Y;
        if (!g_Player || std::abs(tx - g_ViewX) > kDropReach || std::abs(ty - g_ViewY) > kDropReach ||
            !LineOfSight(TilePoint{g_Player->m_X, g_Player->m_Y, static_cast<int16_t>(g_Player->m_Z + 12)},
                         TilePoint{static_cast<int16_t>(tx), static_cast<int16_t>(ty), 0},
                         kTileFlagImpassable)) {
            Refuse();
            return;
        }
        int32_t z = 0;
        if (picked->IsLand()) {
            z = LandDropHeight(tx, ty);
        } else {
            // Walk down the objects on the tile, the top-most first.
            CSceneObject* last = g_CellGrid.Head(tx & 63, ty & 63);
            while (last && last->m_Next)
                last = last->m_Next;
            for (CSceneObject* object = last; object; object = object->m_Prev) {
                // Cells are chosen by the low 6 bits of each coordinate, so tiles at x = 5 and x =
                // 69 share one. Objects from the other tile are skipped here.
                if (object->m_X != tx || object->m_Y != ty) continue;
                if (object->IsLand()) {
                    z = LandDropHeight(tx, ty);
                    break;
                }
                const uint32_t flags = object->GetTiledataFlags();
                // Tested before the surface flag, so something that is both blocks the drop.
                // Objects with neither flag are passed over and the walk goes on down.
                if (flags & kTileFlagImpassable) {
                    Refuse();
                    return;
                }
                if (flags & kTileFlagSurface) {
                    z = object->m_Z + (object->IsWorldObject()
                                           ? static_cast<CStaticObject*>(object)->GetTiledataHeight()
                                           : 0);
                    break;
                }
            }
        }
        SendHeldItemDrop(static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), static_cast<int8_t>(z),
                         kNoContainer);
        EndDrag(this);
        return;
    }
    if (target->IsPaperdollGump()) {
        auto* paperdoll = static_cast<CPaperdollGump*>(target);
        int32_t localX = mouseX, localY = mouseY;
        paperdoll->ScreenToLocal(localX, localY);
        const int32_t layer = paperdoll->LayerAt(localX, localY, 1);
        CMobile* mobile = paperdoll->GetMobile();
        // A worn container under the mouse comes before equipping: the item goes into it, and the
        // server chooses the place.
        if (mobile && layer > 0 && layer < kLayerCount && mobile->m_Layers[layer] &&
            mobile->m_Layers[layer]->IsContainer()) {
            paperdoll->m_TargetLayer = -1;
            SendHeldItemDrop(0xFFFF, 0xFFFF, 0, mobile->m_Layers[layer]->GetSerial());
            EndDrag(this);
            return;
        }
        if (paperdoll == m_Highlighted && mobile) {
            // The layer is read out before the field is reset to -1, since the request needs it.
            const int32_t equipLayer = paperdoll->m_TargetLayer;
            paperdoll->m_TargetLayer = -1;
            uint8_t message[16] = {};
            SendEquipItem(message, g_HeldItem.serial, static_cast<uint8_t>(equipLayer), mobile->GetSerial());
            SendBuiltMessage(message);
            EndDrag(this);
            return;
        }
        Refuse();
        return;
    }
    if (target->IsNameLabelGump()) {
        // A false result is ignored here: there is no ground to fall back on, so the item stays in
        // hand.
        if (CItem* object = FindObjectBySerial(static_cast<CNameLabelGump*>(target)->m_Serial))
            DropOnObject(object);
        return;
    }
    if (target->IsContainerGump()) {
        auto* window = static_cast<CContainerGump*>(target);
        auto* container = static_cast<CItem*>(window->m_Object.Get());
        if (container && IsValidObject(container) && IsInPlayerLineOfSight(container)) {
            int32_t localX = mouseX, localY = mouseY;
            window->ScreenToLocal(localX, localY);
            if (window->DropHeldItem(localX, localY))
                EndDrag(this);
            else
                Refuse();
            return;
        }
        Refuse();
        return;
    }
    if (target->IsSpellbookGump()) {
        auto* book = static_cast<CItem*>(target->m_Object.Get());
        if (book && IsValidObject(book) && IsScrollGraphic(g_HeldItem.graphic)) {
            SendHeldItemDrop(0xFFFF, 0xFFFF, 0, book->GetSerial());
            EndDrag(this);
            return;
        }
        Refuse();
        return;
    }
    Refuse();
}

// The item's hue is decoded before the comparison because the held hue is stored in decoded form.
// An amount of 0 on either side rules out stacking.
bool HeldItemStacksOn(const CItem& item) {
    return (g_HeldItem.tileFlags & kTileFlagStackable) && g_HeldItem.amount != 0 && item.m_Amount != 0 &&
           (item.GetTiledataFlags() & kTileFlagStackable) && item.m_Graphic == g_HeldItem.graphic &&
           DecodeHue(item.m_Hue) == g_HeldItem.hue;
}

// True also covers a refusal, so the caller must not try again. False is for land, invalid objects
// and surfaces, where the game area goes on to find a height on the tile.
bool DropOnObject(CSceneObject* object) {
    if (!object || !IsValidObject(object)) return false;
    if (object->IsLand() || !object->IsWorldObject()) return false;
    auto* target = static_cast<CStaticObject*>(object);
    CGump* drag = g_HeldItem.dragGump && IsValidObject(g_HeldItem.dragGump) ? g_HeldItem.dragGump : nullptr;
    if (!IsInPlayerLineOfSight(target)) {
        Refuse();
        return true;
    }
    if (object->IsDynamic()) {
        auto* item = static_cast<CItem*>(target);
        if (object->IsMobile() || item->IsContainer()) {
            SendHeldItemDrop(0xFFFF, 0xFFFF, 0, item->GetSerial());
            delete drag;
            SetMouseCapture(nullptr);
            return true;
        }
        // A pile is sent with its own position and serial, unlike a container or mobile, which
        // gets 0xFFFF for both coordinates.
        if (HeldItemStacksOn(*item)) {
            SendHeldItemDrop(static_cast<uint16_t>(item->m_X), static_cast<uint16_t>(item->m_Y),
                             static_cast<int8_t>(item->m_Z), item->GetSerial());
            delete drag;
            SetMouseCapture(nullptr);
            return true;
        }
    }
    if (target->GetTiledataFlags() & kTileFlagSurface) return false;
    Refuse();
    return true;
}

// The constructor does not store itself in g_HeldItem.dragGump. The caller has to put the returned
// handle there, or the drop and delete functions will not find the drag.
CObjectHandle<CGump> CreateDragGump() {
    return CObjectHandle<CGump>(new CDragGump);
}

// Drops the image without sending a request; does nothing when no valid drag is stored.
void DeleteDragGump() {
    if (g_HeldItem.dragGump && IsValidObject(g_HeldItem.dragGump)) delete g_HeldItem.dragGump;
}
