// Traffic figures a metered socket keeps: bytes per second over the last
// minute, and message and byte counts per message id. Nothing reads them yet.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>

class CTrafficMeter {
public:
    CTrafficMeter();
    void AddBytes(uint32_t count);

    uint32_t unitMs = 1000;
    uint32_t windowUnits = 60;
    uint32_t firstUnit = 0; // first unit kept
    uint32_t endUnit = 0;   // one past the last unit kept
    std::deque<uint32_t> counts;
};

class CMessageStats {
public:
    struct Entry {
        uint32_t messages = 0;
        uint32_t bytes = 0;
    };
    void Record(uint8_t id, uint32_t length);

    std::map<uint8_t, Entry> perId;
    std::set<uint8_t> seen;
    bool changed = false;
};

class CMessageTotals {
public:
    void Add(uint32_t length);

    uint32_t firstTick = 0;
    uint32_t messages = 0;
    uint32_t bytes = 0;
};
