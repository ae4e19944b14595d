#include "handlers/handlers_house.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "housing/design_cache.h"
#include "housing/design_grid.h"
#include "housing/design_messages.h"
#include "housing/house_designer.h"
#include "net/field_reader.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/multi_components.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr uint8_t kPlainList = 0;
constexpr uint8_t kCompressedList = 1;
// Encoding 2: the design describes it in two ways that disagree. One reading says it carries
// no components, so the record holds component 0 (the house itself) only; the other makes
// every whole design's record with the message's count + 1 components whatever the encoding,
// which for encoding 2 would leave count pieces of graphic 0 at the house's own spot. The
// handler follows the first: a record of component 0 alone, whatever the count says. Nothing
// reads the name, as nothing is decoded for it.
[[maybe_unused]] constexpr uint8_t kNoComponents = 2;
constexpr uint8_t kPlanes = 3;
constexpr uint16_t kDesignStoredCommand = 0x0F;
constexpr size_t kListRecordBytes = 5;

// The zlib stream expanded into at most size bytes; a damaged stream keeps what came out
// before the damage, a stream that gives nothing an empty buffer.
std::vector<uint8_t> Expand(std::span<const uint8_t> compressed, size_t size) {
    std::vector<uint8_t> out(size);
    if (size == 0 || compressed.empty()) return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// The records a buffer of length bytes describes: a last record cut short still counts (its
// missing fields read 0) once its graphic is whole, so a cut never makes a graphic-0 piece.
size_t RecordsIn(size_t length, size_t recordSize) {
    return (length + recordSize - 2) / recordSize;
}

// Components 1 .. filled of a plain list of 5-byte records.
void DecodeList(std::span<const uint8_t> data, uint16_t n, std::vector<HouseDesignComponent>& components) {
    CByteReader reader(data);
    const size_t count = std::min<size_t>(n, RecordsIn(data.size(), kListRecordBytes));
    for (size_t i = 0; i < count; ++i) {
        HouseDesignComponent c;
        c.graphic = reader.U16BE();
        c.x = reader.S8();
        c.y = reader.S8();
        c.z = reader.S8();
        components.push_back(c);
    }
}

int16_t PlaneZ(int32_t index) {
    switch (index) {
    case 1:
    case 5:
        return 7;
    case 2:
    case 6:
        return 27;
    case 3:
    case 7:
        return 47;
    case 4:
    case 8:
        return 67;
    default:
        return 0;
    }
}

struct MultiBounds {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class CPlaneDecoder {
public:
    CPlaneDecoder(std::vector<HouseDesignComponent>& components, size_t capacity, const MultiBounds* bounds)
        : m_Components(components), m_Capacity(capacity), m_Bounds(bounds) {}

    void Decode(std::span<const uint8_t> data) {
        CByteReader reader(data);
        const uint8_t planes = reader.U8();
        for (uint8_t p = 0; p < planes; ++p) {
            uint8_t header[4] = {};
            for (uint8_t& byte : header)
                byte = reader.U8();
            const int32_t type = header[0] >> 4, index = header[0] & 0x0F;
            const size_t expanded = header[1] | static_cast<size_t>(header[3] >> 4) << 8;
            const size_t compressed = header[2] | static_cast<size_t>(header[3] & 0x0F) << 8;
            const size_t present = std::min(compressed, reader.Remaining());
            const std::span<const uint8_t> stream(reader.Data() + reader.Position(), present);
            reader.Skip(present);
            if (type > 2) continue;
            const std::vector<uint8_t> plane = Expand(stream, expanded);
            if (type == 0)
                DecodeRecords(plane, 5, index);
            else if (type == 1)
                DecodeRecords(plane, 4, index);
            else
                DecodeGrid(plane, index);
        }
    }

private:
    void Add(uint16_t graphic, int32_t x, int32_t y, int32_t z) {
        // The record has room for n + 1 components; more are dropped.
        if (m_Components.size() >= m_Capacity) return;
        m_Components.push_back(
            {graphic, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
    }

    void DecodeRecords(std::span<const uint8_t> plane, size_t size, int32_t index) {
        CByteReader reader(plane);
        const size_t count = RecordsIn(plane.size(), size);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t graphic = reader.U16BE();
            const int32_t x = reader.S8(), y = reader.S8();
            const int32_t z = size == 5 ? reader.S8() : PlaneZ(index);
            Add(graphic, x, y, z);
        }
    }

    // A dense grid over the multi's bounds, column by column, read only as far as the
    // plane's whole 16-bit values go.
    void DecodeGrid(std::span<const uint8_t> plane, int32_t index) {
        if (!m_Bounds) return;
        const int32_t inset = index >= 1 && index <= 4 ? 1 : 0;
        const int32_t startX = m_Bounds->minX + inset, startY = m_Bounds->minY + inset;
        const int32_t endY = m_Bounds->maxY + (index == 0 ? 1 : 0);
        const int16_t z = PlaneZ(index);
        size_t cells = plane.size() / 2, cell = 0;
        for (int32_t x = startX; x <= m_Bounds->maxX && cell < cells; ++x)
            for (int32_t y = startY; y <= endY && cell < cells; ++y, ++cell) {
                const uint16_t graphic = LoadU16BE(plane.data() + cell * 2);
                if (graphic) Add(graphic, x, y, z);
            }
    }

    std::vector<HouseDesignComponent>& m_Components;
    size_t m_Capacity;
    const MultiBounds* m_Bounds;
};

void RefreshDesigner(uint32_t serial) {
    if (!g_HouseDesigner || !g_HouseDesigner->IsPlayerInDesign() || g_HouseDesigner->m_HouseSerial != serial)
        return;
    g_HouseDesigner->ApplyFloorVisibility();
    g_HouseDesigner->CountComponents();
    if (g_HouseDesigner->m_Grid) g_HouseDesigner->m_Grid->RebuildFromHouse(serial);
    g_HouseDesigner->RebuildFloorMarkers();
}

} // namespace

void HandleHouseDesign(const uint8_t* message) {
    FieldReader fields{message};
    const uint8_t encoding = fields.Byte();
    const uint8_t answer = fields.Byte();
    const uint32_t serial = fields.Dword();
    const uint32_t revision = fields.Dword();
    const uint16_t n = fields.Word();
    // The data is what the message holds, whatever its length word says.
    const uint16_t length = fields.Word();
    const size_t d = std::min<size_t>(length, fields.Remaining());
    const uint8_t* bytes = d ? fields.Block(d) : nullptr;
    const std::span<const uint8_t> data(bytes, bytes ? d : 0);
    if (encoding > kPlanes) return;
    CItem* house = FindObjectBySerial(serial);
    if (!house || !IsValidObject(house)) return;

    // Component 0 stands for the house itself; a record keeps only what was filled. A count
    // that the data does not back would otherwise put pieces of graphic 0 that the server
    // never sent into the house at its own spot, where the design grid would take them in
    // place of the real piece of that cell, and the design's checks and edits would go by
    // them.
    std::vector<HouseDesignComponent> components{{1, 0, 0, 0, 0}};
    if (encoding == kPlainList) {
        DecodeList(data, n, components);
    } else if (encoding == kCompressedList) {
        CByteReader reader(data);
        const uint16_t expanded = reader.U16BE();
        const uint16_t compressed = reader.U16BE();
        const size_t present = std::min<size_t>(compressed, reader.Remaining());
        DecodeList(Expand({reader.Data() + reader.Position(), present}, expanded), n, components);
    } else if (encoding == kPlanes && house->m_Multi) {
        MultiBounds bounds;
        const bool known =
            GetMultiBounds(house->m_Multi->m_MultiId, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY);
        CPlaneDecoder(components, static_cast<size_t>(n) + 1, known ? &bounds : nullptr).Decode(data);
    }

    auto entry =
        std::make_unique<CHouseDesignCacheEntry>(serial, revision, static_cast<int32_t>(components.size()),
                                                 PackPosition(house->m_X, house->m_Y), house->m_Z);
    std::copy(components.begin(), components.end(), entry->m_Components.begin());
    // The same house arriving again replaces its entry at this place; its designs at other
    // places stay.
    g_HouseDesignCache.EvictHouse(serial);
    g_HouseDesignCache.Add(std::move(entry));
    g_HouseDesignCache.ApplyToHouse(serial);
    RefreshDesigner(serial);
    if (answer) SendDesignCommand(kDesignStoredCommand);
}
