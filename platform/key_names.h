// The keys of the PC keyboard by their scan codes (set 1, without the extended prefix):
// the virtual key each one gives and its name, as a US keyboard names them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Scan codes 0 to 88 have names and virtual keys.
inline constexpr uint32_t kPcScanCodeCount = 89;

// The virtual key of a scan code (the keypad gives its keys without Num Lock); 0 for a
// scan code without one.
uint32_t VirtualKeyFromScanCode(uint32_t scanCode);
// The first scan code that gives the virtual key; 0 for none.
uint32_t ScanCodeFromVirtualKey(uint32_t virtualKey);
// The key's name ("A", "F1", "Num 7", "Space"); empty for a scan code without one.
std::string GetKeyNameOfScanCode(uint32_t scanCode);

} // namespace platform
