// The house designer's grid of the designed house's components.
#pragma once

#include <cstdint>
#include <vector>

class CDesignGrid {
public:
    struct Entry {
        int16_t x = 0;
        int16_t y = 0;
        int16_t z = 0;
        uint16_t graphic = 0;
    };
    void Clear() { m_Entries.clear(); }
    void AddComponent(int16_t x, int16_t y, int16_t z, uint16_t graphic) {
        m_Entries.push_back({x, y, z, graphic});
    }

    // stand-in: the designer's 32 x 32 x 4 cells with their support marks fill from the entries
    std::vector<Entry> m_Entries;
};
