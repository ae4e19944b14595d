// The pieces of a multi (a house, a boat) that move, hide and disappear with its item: built
// from the multi files or from a custom house design, placed around the item's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CDesignGrid;
class CItem;
class CStaticObject;

// Bytes of one record of the multi files: graphic, x, y and z offsets, flags.
inline constexpr int32_t kMultiRecordSize = 12;
// The flags of a record that is shown as a piece.
inline constexpr uint32_t kMultiRecordShown = 1;

// One record of the multi files in host form.
struct MultiDataRecord {
    uint16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint32_t flags = 0;
};

// One component of a custom house design: graphic, hue and offsets from the house.
struct HouseDesignComponent {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

// The records of a multi id in the multi files; false when the id has no data. The count is
// the entry's whole length / 12, so every record lies inside the entry.
bool GetMultiRecords(int32_t multiId, const uint8_t*& records, int32_t& count);
// Record n of what GetMultiRecords gave (the caller keeps n below the count).
MultiDataRecord ReadMultiRecord(const uint8_t* records, int32_t n);
// The smallest and largest x and y offsets over a multi's records; false without data.
bool GetMultiBounds(int32_t multiId, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY);
// length / 12 records of the multi-file layout (little-endian) made from records in network
// byte order; a trailing part record is left out.
std::vector<uint8_t> ConvertMultiRecordsToHost(std::span<const uint8_t> records);

struct MultiComponentNode {
    CStaticObject* piece = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    MultiComponentNode* prev = nullptr;
    MultiComponentNode* next = nullptr;
};

class CMultiComponents {
public:
    CMultiComponents() = default;
    // Frees the nodes; the pieces are the owner's to destroy through Clear first.
    ~CMultiComponents();
    CMultiComponents(const CMultiComponents&) = delete;
    CMultiComponents& operator=(const CMultiComponents&) = delete;

    // Places every piece at the position plus its offsets (taking it out first when placed).
    void PlaceComponents(uint32_t position, int16_t z);
    // The first node at these offsets whose piece has the graphic, or null.
    MultiComponentNode* FindComponent(uint32_t offset, int16_t z, uint16_t graphic);
    // Removes the first node at the component's offsets whose piece has its graphic and hue;
    // whether one was found.
    bool RemoveComponent(const HouseDesignComponent& component);
    // Removes every node at the offsets.
    void RemoveComponentsAt(uint32_t offset, int16_t z);
    // Empties the grid and adds every node that has a piece (defined in housing/design_grid.cpp
    // beside the designer's grid).
    void CopyToDesignGrid(CDesignGrid& grid) const;
    void SetKeepComponents(int32_t keep) { m_KeepComponents = keep; }
    // Destroys every piece (unless the pieces are kept) and frees the nodes.
    void Clear();
    // Appends a node for a piece at the tail.
    MultiComponentNode* Append(CStaticObject* piece, int16_t x, int16_t y, int16_t z);
    int32_t Count() const;

    MultiComponentNode* m_Head = nullptr;
    MultiComponentNode* m_Tail = nullptr;
    int32_t m_MultiId = -1;
    int32_t m_KeepComponents = 0;
    // The largest distance of a piece from the centre; range tests add it.
    int32_t m_Radius = 0;
    int32_t m_Placed = 0;
    CItem* m_Owner = nullptr;

private:
    void Unlink(MultiComponentNode* node);
};

// Appends a piece for the component (house-relative) to the item's list; the caller places
// the item again. False without a list.
bool AddMultiComponent(CItem* item, const HouseDesignComponent& component);
// Builds the item's list from the multi files; false when the multi id has no data.
bool BuildMultiFromData(int32_t multiId, CItem* item);
// Builds the item's list from a received design (component 0 is the item itself), keeping
// the multi id of the list it replaces, and places the item and its pieces again.
void BuildMultiFromDesign(CItem* item, std::span<const HouseDesignComponent> components);
