// Makes "a new object where a deleted one lay" happen on purpose. While a CAddressReuse lives,
// the test program's operator delete keeps the blocks it is given, and operator new hands out
// again the newest kept block of exactly the size asked for: a window deleted and another of
// its class made next get the same address, whatever the allocator or a sanitizer would do.
//
// The operators live in address_reuse.cpp, which a suite that wants them adds to its program
// (its suite.cmake); a program has one pair of them.
#pragma once

class CAddressReuse {
public:
    CAddressReuse();
    ~CAddressReuse();
    CAddressReuse(const CAddressReuse&) = delete;
    CAddressReuse& operator=(const CAddressReuse&) = delete;
};
