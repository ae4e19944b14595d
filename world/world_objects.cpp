/*
 * Carries the shared behaviour of land, statics, items, maps, containers and corpses: how they get
 * a graphic and hue, how tile data and art are looked up for them, and how they leave the world
 * and give back their memory. A graphic is masked to 14 bits, then the art alias table yields the
 * shown graphic and, for an object without its own hue, the shown hue. Destroy is the way out: it
 * returns a pooled object to its pool or deletes it. Destructors run from the derived class down,
 * so each class undoes its own links while its overrides still apply.
 */
#include "world/world_objects.h"

#include <cstdint>

#include "base/alias_tables.h"
#include "graphics/pixel/art.h"
#include "graphics/view_func.h"
#include "gump/gump_func.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"

namespace {

constexpr uint16_t kHueIndexMask = 0x3FFF;
constexpr uint16_t kHueCount = 3000;

const CAliasTable* ArtAliases() {
    return g_AliasTables.Get(CAliasTables::kArt);
}

} // namespace

// The low 14 bits are the hue index and the top two bits are flags. Index 0 keeps only bit 15, so
// 0x4000 becomes 0. An index of 3000 or more falls back to hue 1 with both flags kept: 0x4BB8
// (index 3000) becomes 0x4001, while 0x4BB7 (index 2999) passes unchanged.
uint16_t DecodeHue(uint16_t hue) {
    uint16_t index = hue & kHueIndexMask;
    if (index == 0) return hue & 0x8000;
    if (index >= kHueCount) return static_cast<uint16_t>((hue & 0xC000) | 1);
    return hue;
}

namespace {

// Shown graphic through the art alias table. Returns whether the graphic has an alias;
// aliasHue is then the entry's hue.
bool ApplyArtAlias(CStaticObject* object, uint16_t& aliasHue) {
    const CAliasTable* aliases = ArtAliases();
    // Aliases are keyed by art id, where statics start at 0x4000: graphic 0x0EED is looked up as
    // 0x4EED. The mask on the resolved id turns it back into a static graphic.
    uint16_t artId = static_cast<uint16_t>(object->m_Graphic + kFirstStaticArt);
    if (aliases && aliases->HasAlias(artId)) {
        object->m_ShownGraphic = aliases->ResolveAlias(artId, 0) & kGraphicMask;
        aliasHue = static_cast<uint16_t>(aliases->GetAliasHue(artId));
        return true;
    }
    object->m_ShownGraphic = object->m_Graphic;
    aliasHue = 0;
    return false;
}

// The preview's height while it has a list, else the surface at the spot.
int32_t PlacedStaticHeight(int16_t x, int16_t y) {
    if (g_MultiPreview && g_MultiPreview->HasPreviewList()) return g_MultiPreview->m_CurrentZ;
    return GetSurfaceTopZ(x, y);
}

} // namespace

void SetShownGraphicFromAlias(CStaticObject* object) {
    uint16_t aliasHue = 0;
    ApplyArtAlias(object, aliasHue);
}

void SetShownHueFromAlias(CStaticObject* object) {
    const CAliasTable* aliases = ArtAliases();
    uint16_t artId = static_cast<uint16_t>(object->m_Graphic + kFirstStaticArt);
    // The object's own hue wins; the alias only fills in for hue 0. m_ShownGraphic is not touched,
    // so a change of graphic also needs SetShownGraphicFromAlias.
    if (object->m_Hue == 0 && aliases && aliases->HasAlias(artId))
        object->m_ShownHue = static_cast<uint16_t>(aliases->GetAliasHue(artId));
    else
        object->m_ShownHue = object->m_Hue;
}

void InitialiseStaticGraphic(CStaticObject* object, uint16_t graphic) {
    object->m_Graphic = graphic & kGraphicMask;
    const StaticTiledata& tile = GetStaticTiledata(object->m_Graphic);
    // Only the low 16 bits of the row's first word fit the amount. The row is that of the bare
    // graphic, as m_GraphicOffset plays no part here.
    object->m_Amount = static_cast<uint16_t>(tile.data1 & 0xFFFF);
    object->m_Hue = tile.data2;
    uint16_t aliasHue = 0;
    if (ApplyArtAlias(object, aliasHue))
        object->m_ShownHue = object->m_Hue ? object->m_Hue : aliasHue;
    else
        object->m_ShownHue = tile.data2;
}

// ---- land -----------------------------------------------------------------------------

void CLandTile::Destroy() {
    // The flag tells who owns the memory: a pooled tile must go back to its pool, and only one
    // made with new may be deleted. The caller must not use the pointer afterwards in either case.
    if (m_PoolOwned)
        ReturnLandTileToPool(this);
    else
        delete this;
}

void CStretchedLand::Destroy() {
    if (m_PoolOwned)
        ReturnStretchedLandToPool(this);
    else
        delete this;
}

// ---- statics --------------------------------------------------------------------------

CStaticObject::~CStaticObject() {
    // With g_SuppressDisconnect set, neighbours in the lists are not relinked and overhead texts
    // are not deleted; the object only clears its own pointers. That holds only where the lists
    // themselves are being dropped or rebuilt.
    if (!g_SuppressDisconnect) {
        if (!m_Removed) CStaticObject::RemoveFromWorld();
        DeleteOverheadTexts();
        if (IsMultiComponent()) RemoveFromMultiComponentList(this);
    }
    m_LinkPrev = m_LinkNext = nullptr;
    m_LightNext = m_LightPrev = nullptr;
    m_AnimNext = m_AnimPrev = nullptr;
    m_FoliageNext = m_FoliagePrev = nullptr;
    m_MultiNext = m_MultiPrev = nullptr;
}

void CStaticObject::Destroy() {
    if (m_PoolOwned)
        ReturnStaticToPool(this);
    else
        delete this;
}

uint32_t CStaticObject::GetTiledataFlags() const {
    return GetStaticTileFlags(GetTileGraphic());
}

int16_t CStaticObject::GetTopZ() const {
    int32_t height = GetTiledataHeight();
    // A bridge tile counts at half its height, rounded down: height 5 at Z 10 gives a top of 12
    // instead of 15.
    if (GetTiledataFlags() & kTileFlagBridge) height /= 2;
    return static_cast<int16_t>(m_Z + height);
}

int32_t CStaticObject::GetTiledataHeight() const {
    return GetStaticTileHeight(GetTileGraphic());
}

uint16_t CStaticObject::GetTiledataWord3() const {
    return GetStaticTiledata(GetTileGraphic()).data3;
}

int32_t CStaticObject::GetArtImageId() const {
    if (m_ShownGraphic > kFirstStaticArt) return -1;
    if (IsCoin()) {
        // Coins have three consecutive pictures, for one, for 2 to 5 and for more. Graphic 3821
        // with amount 5 gives 3821 + 16384 + 1 = 20206. This path leaves m_GraphicOffset out.
        int32_t step = m_Amount <= 1 ? 0 : m_Amount <= 5 ? 1 : 2;
        return m_ShownGraphic + kFirstStaticArt + step;
    }
    // A hostile offset must not reach outside the static art.
    int32_t graphic = m_ShownGraphic + m_GraphicOffset;
    // The sum is signed so that a negative result is caught: graphic 2 with offset -5 gives -3 and
    // therefore no art.
    if (graphic < 0 || graphic > kGraphicMask) return -1;
    return graphic + kFirstStaticArt;
}

std::span<const uint8_t> CStaticObject::GetArtImage() const {
    int32_t id = GetArtImageId();
    // The check must come before the cast, which would turn -1 into a huge art index.
    if (id < 0) return {};
    return GetArtData(static_cast<uint32_t>(id));
}

bool CStaticObject::ShowsPile() const {
    // Coins are left out because GetArtImageId already shows their amount through a different
    // picture.
    return (GetStaticTileFlags(GetTileGraphic()) & kTileFlagStackable) && !IsCoin() && m_Amount > 1;
}

bool CStaticObject::GivesLight() const {
    // The flag test uses the graphic with its offset, while the two inclusive ranges test the bare
    // m_Graphic.
    return (GetTiledataFlags() & kTileFlagLightSource) || (m_Graphic >= 0x3E02 && m_Graphic <= 0x3E0B) ||
           (m_Graphic >= 0x3914 && m_Graphic <= 0x3929);
}

void CStaticObject::ResetStaticFields() {
    // Links and texts are overwritten, not released, so the object must already have left its
    // lists and lost its overhead texts. m_PoolOwned is deliberately absent from the reset: it
    // must outlast reuse for Destroy to choose the right path.
    m_Removed = 1;
    m_InLightList = 0;
    m_LinkPrev = m_LinkNext = nullptr;
    m_LightNext = m_LightPrev = nullptr;
    m_AnimNext = m_AnimPrev = nullptr;
    m_FoliageNext = m_FoliagePrev = nullptr;
    m_MultiNext = m_MultiPrev = nullptr;
    m_Graphic = m_ShownGraphic = 0;
    m_Hue = m_ShownHue = 0;
    m_Direction = 0;
    m_ObjectFlags = 0;
    m_GraphicOffset = 0;
    m_Amount = 0;
    m_X = m_Y = -1;
    m_Z = 0;
    m_OverheadTexts = nullptr;
    m_FoliageHidden = 0;
    m_RenderFlags = 0;
}

void CStaticObject::PlaceAgain(uint32_t position, int16_t z) {
    // Both calls are virtual, so a derived class's own removal and placement run.
    if (!m_Removed) RemoveFromWorld();
    PlaceInWorld(position, z);
}

// ---- placed statics -------------------------------------------------------------------

CPlacedStatic::CPlacedStatic(uint16_t graphic, int16_t x, int16_t y, uint16_t shownHue, uint8_t placedFlag) {
    Reuse(graphic, x, y, shownHue, placedFlag);
}

void CPlacedStatic::Reuse(uint16_t graphic, int16_t x, int16_t y, uint16_t shownHue, uint8_t placedFlag) {
    // Every field as a fresh object has it, so that a reused one draws the same.
    ResetStaticFields();
    m_PlacedFlag = placedFlag;
    g_PlacedStatics.PushFront(this);
    m_Graphic = graphic & kGraphicMask;
    m_GraphicOffset = 0;
    // The given hue is shown as it is: m_Hue stays 0, and the next call takes only the graphic
    // from the alias, not its hue.
    m_ShownHue = shownHue;
    SetShownGraphicFromAlias(this);
    PlaceInWorld(PackPosition(x, y), static_cast<int16_t>(PlacedStaticHeight(x, y)));
}

void CPlacedStatic::Withdraw() {
    if (!m_Removed) CStaticObject::RemoveFromWorld();
    g_PlacedStatics.Remove(this);
}

CPlacedStatic::~CPlacedStatic() {
    if (!m_Removed) CStaticObject::RemoveFromWorld();
    // An object that Withdraw already took out comes through here too when it is deleted, so
    // Remove has to accept one that is no longer listed.
    g_PlacedStatics.Remove(this);
}

// ---- items ----------------------------------------------------------------------------

CItem::CItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset) : m_Serial(serial) {
    m_Graphic = graphic & kGraphicMask;
    m_GraphicOffset = graphicOffset;
    SetShownGraphicFromAlias(this);
    LinkWorldObject(this);
}

CItem::~CItem() {
    ReleaseItemResources();
    // The removal has to happen here, since ~CStaticObject can run only the static's version,
    // which knows nothing of CItem's override.
    if (!m_Removed) CItem::RemoveFromWorld();
    RemoveFromMultiComponentList(this);
    UnlinkWorldObject(this);
    ForgetObjectInGumps(this);
}

void CItem::Destroy() {
    if (m_PoolOwned)
        ReturnItemToPool(this);
    else
        delete this;
}

void CItem::ReleaseItemResources() {
    m_ShopEntries.clear();
    // clear alone keeps the vector's capacity, which a pooled item would carry along while it
    // waits for reuse.
    m_ShopEntries.shrink_to_fit();
    if (m_Multi) {
        m_Multi->Clear();
        delete m_Multi;
        m_Multi = nullptr;
    }
    ForgetObjectInGump(m_AttachedGump, this);
    ForgetObjectInGump(m_AttachedGump2, this);
}

void CItem::ResetItemFields() {
    // Pointers are dropped without freeing or unlinking, m_Multi included, so ReleaseItemResources
    // and the unlinking from the world and serial lists must come first. m_Serial and the
    // CStaticObject fields are left alone.
    m_WorldPrev = m_WorldNext = nullptr;
    m_MultiNext = m_MultiPrev = nullptr;
    m_Parent = nullptr;
    m_AttachedGump = nullptr;
    m_AttachedGump2 = nullptr;
    m_NameLabel = nullptr;
    m_AmountPicker = nullptr;
    m_Multi = nullptr;
    m_ShopEntries.clear();
    m_PersonalLight = 0;
    m_StatusFlags = 0;
    m_Layer = 0;
    m_StatusFlagMap.clear();
    m_SerialNext = nullptr;
}

bool CItem::IsWorn() const {
    if (!m_Parent || !m_Parent->IsMobile()) return false;
    const CMobile* mobile = static_cast<const CMobile*>(m_Parent);
    // The mobile's layer table decides, not m_Layer: an item whose parent is a mobile but which
    // fills no slot is not worn.
    for (const CItem* worn : mobile->m_Layers)
        if (worn == this) return true;
    return false;
}

bool CItem::IsMovable() const {
    // Weight 90 still counts as movable; from 91 on the server's status flag is needed.
    return (m_StatusFlags & kStatusMovable) || GetStaticTileWeight(GetTileGraphic()) <= 90;
}

void CItem::GetDrawAnchor(int32_t& x, int32_t& y) {
    x = m_ScreenRect.left + (m_ScreenRect.right - m_ScreenRect.left) / 2;
    y = m_ScreenRect.top + (m_ScreenRect.bottom - m_ScreenRect.top) / 2;
}

void CItem::SetSerial(uint32_t serial) {
    if (serial == m_Serial) return;
    bool indexed = g_WorldObjects.Contains(this);
    // The index files the object under its serial, so it must leave under the old one before the
    // field changes. An object outside g_WorldObjects is not indexed and just takes the new
    // number.
    if (indexed) RemoveFromSerialIndex(this);
    m_Serial = serial;
    if (indexed) AddToSerialIndex(this);
}

const CItem* CItem::GetOutermostHolder() const {
    const CItem* holder = this;
    // Ends only because the parent chain has no loop, which is why AddToContainer and EquipOn
    // refuse a holder that lies inside the item.
    while (holder->m_Parent)
        holder = holder->m_Parent;
    return holder;
}

bool CItem::EnsureMultiComponents(int32_t multiId) {
    // A list that exists is kept even when multiId differs; to change the multi, the old list must
    // be released first.
    if (!m_Multi) BuildMultiFromData(multiId, this);
    return m_Multi != nullptr;
}

void CItem::PlaceMultiComponents(uint32_t position, int16_t z) {
    if (m_Multi) m_Multi->PlaceComponents(position, z);
}

// ---- maps -----------------------------------------------------------------------------

CMapItem::CMapItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList)
    : CItem(serial, graphic, graphicOffset) {
    // The CItem constructor links every item made with a serial, so one that should stay out of
    // g_WorldObjects is taken out again here.
    if (!keepInList) UnlinkWorldObject(this);
}

CMapItem::~CMapItem() {
    CloseMapWindowOf(this);
}

namespace {
// A course holds at most this many pins, however many the server sends.
constexpr int32_t kMaxCoursePins = 100;
} // namespace

int32_t CMapItem::EditPin(uint8_t operation, uint8_t index, int16_t x, int16_t y) {
    const bool full = GetPinCount() >= kMaxCoursePins;
    switch (operation) {
    case kPinAppend:
        if (!full) m_Pins.push_back({x, y});
        break;
    case kPinInsert:
        // An index equal to the size is allowed and adds at the end: with 3 pins, index 3 becomes
        // the fourth pin and index 4 is ignored. Move and remove need an existing pin, so there
        // the limit is 2.
        if (!full && index <= m_Pins.size()) m_Pins.insert(m_Pins.begin() + index, {x, y});
        break;
    case kPinMove:
        if (index < m_Pins.size()) m_Pins[index] = {x, y};
        break;
    case kPinRemove:
        if (index < m_Pins.size()) m_Pins.erase(m_Pins.begin() + index);
        break;
    case kPinClear:
        m_Pins.clear();
        break;
    default:
        break;
    }
    return GetPinCount();
}

// ---- containers -----------------------------------------------------------------------

CContainerItem::CContainerItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList)
    : CItem(serial, graphic, graphicOffset) {
    if (!keepInList) UnlinkWorldObject(this);
}

CContainerItem::~CContainerItem() {
    // A slice left behind would still draw this object after it is gone.
    DestroyDrawSlices(this);
    // The window forgets the container before it closes: the container is in its own end, and
    // the bank box's window would otherwise take it with it a second time. What it holds goes
    // below.
    ForgetObjectInGump(m_OpenGump, this);
    CloseContainerWindowOf(this);
    // The container leaves its holder and lets its windows (a trade) go before what it holds
    // goes: a content's end may end such a window too, and the window, or its pane emptying the
    // holder, would still find this container in its end and destroy it a second time.
    if (!m_Removed) CItem::RemoveFromWorld();
    DeleteContents();
}

void CContainerItem::DeleteContents() {
    // The head is read anew on each pass instead of saving a next pointer, because ending one
    // content can also remove others from the list.
    while (CItem* content = m_FirstContent) {
        // The player object outlives whatever holds it, so it is let go instead of destroyed.
        if (content == g_Player)
            LetGoOfHeldPlayer();
        else
            content->Destroy();
        // Destruction takes the item out of the list; make sure of it all the same, so
        // that a content in a state it should never be in cannot stall the loop.
        if (m_FirstContent == content) {
            m_FirstContent = static_cast<CItem*>(content->m_LinkNext);
            if (m_FirstContent) m_FirstContent->m_LinkPrev = nullptr;
        }
    }
}

int32_t CContainerItem::CountContents() const {
    int32_t count = 0;
    // Counts direct contents only: a stack of 50 is one, and what lies in a nested bag is not
    // included.
    for (const CStaticObject* content = m_FirstContent; content; content = content->m_LinkNext)
        ++count;
    return count;
}

CSpellbook::CSpellbook(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList)
    : CContainerItem(serial, graphic, graphicOffset, keepInList) {}

CCorpse::CCorpse(uint32_t serial, uint16_t graphic) : CContainerItem(serial, graphic, 0, 1) {}

CCorpse::~CCorpse() {
    // Done while the object is still a CCorpse, so that virtual calls made during removal reach
    // its overrides, such as UnlinkFromCell. In the base destructors they would no longer do so.
    if (!m_Removed) CItem::RemoveFromWorld();
}

bool CCorpse::SetLayerSerial(uint8_t layer, uint32_t serial) {
    // Layers count from 1 and slots from 0, so layer 26 uses slot 25; layer 0 would land before
    // the array.
    if (layer < 1 || layer > kCorpseLayerCount) return false;
    m_LayerSerials[layer - 1] = serial;
    return true;
}

uint32_t CCorpse::GetLayerSerial(uint8_t layer) const {
    if (layer < 1 || layer > kCorpseLayerCount) return 0;
    return m_LayerSerials[layer - 1];
}
