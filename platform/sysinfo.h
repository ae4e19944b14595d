// Hardware facts for the survey.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct SystemFacts {
    std::string cpuName;
    uint32_t cpuCount = 0;
    uint64_t memoryBytes = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    int displayBitsPerPixel = 0;
    int timeZoneBiasMinutes = 0; // minutes to add to local time to get UTC
};

SystemFacts ReadSystemFacts();

} // namespace platform
