// Counts the allocations made through operator new while an object of it lives.
#pragma once

#include <cstdint>

class CAllocationCounter {
public:
    CAllocationCounter();
    ~CAllocationCounter();
    int64_t Count() const;
};
