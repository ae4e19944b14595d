// Hardware facts for the survey, from /proc, sysconf and the display backend.
#include "platform/sysinfo.h"

#include "platform/window.h"

#include <ctime>
#include <fstream>

#include <unistd.h>

namespace platform {

SystemFacts ReadSystemFacts() {
    SystemFacts facts;
    std::ifstream cpuInfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuInfo, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        if (start != std::string::npos) facts.cpuName = line.substr(start);
        break;
    }

    if (const long cpus = sysconf(_SC_NPROCESSORS_ONLN); cpus > 0)
        facts.cpuCount = static_cast<uint32_t>(cpus);
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        facts.memoryBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);

    GetDesktopSize(facts.displayWidth, facts.displayHeight);
    facts.displayBitsPerPixel = GetDesktopBitsPerPixel();

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) facts.timeZoneBiasMinutes = static_cast<int>(-local.tm_gmtoff / 60);
    return facts;
}

} // namespace platform
