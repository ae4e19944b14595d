/*
 * Turns the records of a multi, or the components of a received house design, into a linked list
 * of static pieces hanging on one item. The first record dresses the item itself and later shown
 * ones become pieces, each node holding its offsets from the item. Both builders free the old list
 * before filling a new one, which starts unplaced; PlaceComponents then gives the pieces their
 * world positions. Nodes belong to the list, but its destructor leaves the pieces alone, so Clear
 * has to run before the list is deleted.
 */
#include "world/multi_components.h"

#include <algorithm>
#include <cstdlib>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "windows/window_func.h"
#include "world/object_lists.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kLastMultiId = 0xFFFF;

// An offset pair travels in one 32-bit value, x in the low half and y in the high half, both
// signed: 0xFFFE0003 gives x 3 and y -2.
int16_t OffsetX(uint32_t offset) {
    return static_cast<int16_t>(offset & 0xFFFF);
}
int16_t OffsetY(uint32_t offset) {
    return static_cast<int16_t>(offset >> 16);
}

// What both builders do with one record: the first one is the item itself, any other shown
// one becomes a piece at the list's tail.
void AddPiece(CMultiComponents& list, CItem* item, int16_t x, int16_t y, int16_t z, uint16_t graphic,
              bool first, bool shown, uint16_t hue) {
    // The first record gets no node, so Count leaves it out and its offsets go unused. Only this
    // branch sets m_Owner.
    if (first) {
        item->m_Graphic = graphic & kGraphicMask;
        SetShownGraphicFromAlias(item);
        item->m_Hue = item->m_ShownHue = hue;
        list.m_Owner = item;
        return;
    }
    if (!shown) return;
    auto* piece = new CStaticObject;
    piece->m_Graphic = graphic & kGraphicMask;
    SetShownGraphicFromAlias(piece);
    piece->SetMultiComponent();
    list.Append(piece, x, y, z);
    AddToMultiComponentList(piece);
    // The larger of the two axis distances counts: a piece at (-4, 3) raises a radius of 2 to 4.
    // Removing pieces does not lower it, so it stays an upper bound.
    list.m_Radius = std::max(list.m_Radius, std::max<int32_t>(std::abs(x), std::abs(y)));
    piece->m_Hue = piece->m_ShownHue = hue;
}

// Clear comes before delete because the destructor frees nodes only and would leave the pieces
// without a list.
void FreeList(CItem* item) {
    if (!item->m_Multi) return;
    item->m_Multi->Clear();
    delete item->m_Multi;
    item->m_Multi = nullptr;
}

} // namespace

bool GetMultiRecords(int32_t multiId, const uint8_t*& records, int32_t& count) {
    records = nullptr;
    count = 0;
    // The index has no entry outside the 16-bit ids; the lookup checks the rest.
    if (multiId < 0 || multiId > kLastMultiId) return false;
    int32_t length = 0;
    const uint8_t* data = GetIndexedData(kRowMultiIdx, kRowMulti, multiId, &length, nullptr);
    // An entry shorter than one record counts as no data, so success means at least one record and
    // the builder can rely on record 0. A length of 30 gives 2 records, the last 6 bytes being
    // ignored.
    if (!data || length < kMultiRecordSize) return false;
    records = data;
    count = length / kMultiRecordSize;
    return true;
}

MultiDataRecord ReadMultiRecord(const uint8_t* records, int32_t n) {
    const uint8_t* p = records + static_cast<size_t>(n) * kMultiRecordSize;
    MultiDataRecord record;
    record.graphic = LoadU16LE(p);
    record.x = static_cast<int16_t>(LoadU16LE(p + 2));
    record.y = static_cast<int16_t>(LoadU16LE(p + 4));
    record.z = static_cast<int16_t>(LoadU16LE(p + 6));
    record.flags = LoadU32LE(p + 8);
    return record;
}

bool GetMultiBounds(int32_t multiId, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) {
    const uint8_t* records = nullptr;
    int32_t count = 0;
    if (!GetMultiRecords(multiId, records, count)) return false;
    // Starting from 0 keeps the item's own cell inside the box: x offsets of 2 to 5 give minX 0
    // and maxX 5. Hidden records count too.
    minX = minY = maxX = maxY = 0;
    for (int32_t n = 0; n < count; ++n) {
        const MultiDataRecord record = ReadMultiRecord(records, n);
        minX = std::min<int32_t>(minX, record.x);
        minY = std::min<int32_t>(minY, record.y);
        maxX = std::max<int32_t>(maxX, record.x);
        maxY = std::max<int32_t>(maxY, record.y);
    }
    return true;
}

std::vector<uint8_t> ConvertMultiRecordsToHost(std::span<const uint8_t> records) {
    const size_t count = records.size() / kMultiRecordSize;
    std::vector<uint8_t> host(count * kMultiRecordSize);
    for (size_t n = 0; n < count; ++n) {
        const uint8_t* in = records.data() + n * kMultiRecordSize;
        uint8_t* out = host.data() + n * kMultiRecordSize;
        // Only the byte order inside each field changes, the layout stays: four 16-bit fields at
        // bytes 0, 2, 4 and 6, then the 32-bit flags at 8.
        for (int field = 0; field < 4; ++field)
            StoreU16LE(out + field * 2, LoadU16BE(in + field * 2));
        StoreU32LE(out + 8, LoadU32BE(in + 8));
    }
    return host;
}

// ---- the list -------------------------------------------------------------------------

CMultiComponents::~CMultiComponents() {
    while (MultiComponentNode* node = m_Head) {
        m_Head = node->next;
        delete node;
    }
    m_Tail = nullptr;
}

MultiComponentNode* CMultiComponents::Append(CStaticObject* piece, int16_t x, int16_t y, int16_t z) {
    auto* node = new MultiComponentNode{piece, x, y, z, m_Tail, nullptr};
    if (m_Tail)
        m_Tail->next = node;
    else
        m_Head = node;
    m_Tail = node;
    return node;
}

void CMultiComponents::Unlink(MultiComponentNode* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        m_Head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_Tail = node->prev;
}

int32_t CMultiComponents::Count() const {
    int32_t count = 0;
    for (const MultiComponentNode* node = m_Head; node; node = node->next)
        ++count;
    return count;
}

void CMultiComponents::PlaceComponents(uint32_t position, int16_t z) {
    const int32_t x = OffsetX(position), y = OffsetY(position);
    for (MultiComponentNode* node = m_Head; node; node = node->next) {
        CStaticObject* piece = node->piece;
        if (!piece) continue;
        // A piece already standing in the world leaves its old place before it gets the new one.
        // With the item at (100, 200, 5), offsets (-2, 3, 7) put the piece at (98, 203, 12).
        if (!piece->m_Removed) piece->RemoveFromWorld();
        piece->PlaceInWorld(PackPosition(x + node->x, y + node->y), static_cast<int16_t>(z + node->z));
    }
    m_Placed = 1;
    RefreshRadar();
}

MultiComponentNode* CMultiComponents::FindComponent(uint32_t offset, int16_t z, uint16_t graphic) {
    const int16_t x = OffsetX(offset), y = OffsetY(offset);
    for (MultiComponentNode* node = m_Head; node; node = node->next)
        if (node->x == x && node->y == y && node->z == z && node->piece && node->piece->m_Graphic == graphic)
            return node;
    return nullptr;
}

bool CMultiComponents::RemoveComponent(const HouseDesignComponent& component) {
    for (MultiComponentNode* node = m_Head; node; node = node->next) {
        CStaticObject* piece = node->piece;
        if (node->x != component.x || node->y != component.y || node->z != component.z || !piece ||
            piece->m_Graphic != component.graphic || piece->m_Hue != component.hue)
            continue;
        // Returning right after the first match leaves duplicates in place, and the loop never
        // steps on from the freed node.
        Unlink(node);
        delete node;
        piece->Destroy();
        return true;
    }
    return false;
}

void CMultiComponents::RemoveComponentsAt(uint32_t offset, int16_t z) {
    const int16_t x = OffsetX(offset), y = OffsetY(offset);
    for (MultiComponentNode* node = m_Head; node;) {
        // Read before the node may be deleted below.
        MultiComponentNode* next = node->next;
        if (node->x == x && node->y == y && node->z == z) {
            Unlink(node);
            if (node->piece) node->piece->Destroy();
            delete node;
        }
        node = next;
    }
}

void CMultiComponents::Clear() {
    while (MultiComponentNode* node = m_Head) {
        m_Head = node->next;
        // A world reset that keeps the pieces destroys them itself as top-level objects.
        if (!m_KeepComponents && node->piece) node->piece->Destroy();
        delete node;
    }
    m_Tail = nullptr;
    m_Placed = 0;
    m_MultiId = -1;
}

bool AddMultiComponent(CItem* item, const HouseDesignComponent& component) {
    if (!item || !item->m_Multi) return false;
    AddPiece(*item->m_Multi, item, component.x, component.y, component.z, component.graphic, false, true,
             component.hue);
    return true;
}

// ---- builders -------------------------------------------------------------------------

bool BuildMultiFromData(int32_t multiId, CItem* item) {
    if (!item) return false;
    const uint8_t* records = nullptr;
    int32_t count = 0;
    if (!GetMultiRecords(multiId, records, count)) return false;
    // The old list goes only once records are found, so an unknown id leaves the item as it was.
    FreeList(item);
    auto* list = new CMultiComponents;
    list->m_MultiId = multiId;
    item->m_Multi = list;
    for (int32_t n = 0; n < count; ++n) {
        const MultiDataRecord record = ReadMultiRecord(records, n);
        // The flags must equal kMultiRecordShown exactly; one more bit set hides the record.
        // Record 0 is taken whatever its flags say.
        AddPiece(*list, item, record.x, record.y, record.z, record.graphic, n == 0,
                 record.flags == kMultiRecordShown, 0);
    }
    list->m_Placed = 0;
    return true;
}

void BuildMultiFromDesign(CItem* item, std::span<const HouseDesignComponent> components) {
    if (!item) return;
    // The design keeps the multi id of the house's list: with -1 the next world item message
    // for the house (same id) would take the design for another multi and rebuild the plain one.
    const int32_t multiId = item->m_Multi ? item->m_Multi->m_MultiId : -1;
    // The id had to be read first, since this call deletes the list that held it.
    FreeList(item);
    auto* list = new CMultiComponents;
    list->m_MultiId = multiId;
    item->m_Multi = list;
    // An empty design runs no turn here: the item keeps its graphic and hue and gets a list
    // without pieces.
    for (size_t n = 0; n < components.size(); ++n) {
        const HouseDesignComponent& c = components[n];
        AddPiece(*list, item, c.x, c.y, c.z, c.graphic, n == 0, true, c.hue);
    }
    list->m_Placed = 0;
    const uint32_t position = PackPosition(item->m_X, item->m_Y);
    item->PlaceAgain(position, item->m_Z);
    item->PlaceMultiComponents(position, item->m_Z);
}
