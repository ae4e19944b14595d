// Hardware facts for the survey from uname, sysconf, /proc, sysfs, the identification
// instruction and the display backend. Files are only read; no device is opened.
#include "platform/sysinfo.h"

#include "platform/window.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#if defined(QM_HAVE_LIBPCI)
extern "C" {
#include <pci/pci.h>
}
#endif

namespace platform {
namespace {

// A small text file read whole (the kernel's files report size 0, so read to the end).
std::string ReadSmallFile(const std::string& path, size_t limit = 1 << 16) {
    std::ifstream file(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    while (file && text.size() < limit) {
        file.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(file.gcount()));
    }
    if (text.size() > limit) text.resize(limit);
    return text;
}

uint32_t ReadHexFile(const std::string& path) {
    const std::string text = ReadSmallFile(path, 64);
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

#if defined(QM_HAVE_LIBPCI)
void PciQuiet(char*, ...) {}

// libpci calls its error handler for what it counts as fatal and never expects it back (a
// damaged id list is one such error): the handler leaves through a jump to the lookup that
// was running, which gives the card up.
thread_local std::jmp_buf* t_PciEscape = nullptr;
std::atomic<bool> g_PciGivenUp{false};

// Declared never to return as part of its type, as libpci's member is (the standard attribute
// is not part of the type, and some compilers refuse the assignment then).
__attribute__((noreturn)) void PciFatal(char*, ...) {
    if (!t_PciEscape) std::abort();
    std::longjmp(*t_PciEscape, 1);
}

// Holds no object with a destructor between the jump's two ends: the jump would skip it.
bool PciLookup(uint32_t vendor, uint32_t device, const char* idFile, char* name, size_t size) {
    if (g_PciGivenUp.load()) return false;
    pci_access* const access = pci_alloc();
    if (!access) return false;
    access->error = PciFatal;
    access->warning = PciQuiet;
    access->debug = PciQuiet;
    access->debugging = 0;
    std::jmp_buf escape;
    std::jmp_buf* const outer = t_PciEscape;
    if (setjmp(escape) != 0) {
        t_PciEscape = outer;
        // A list that failed once fails again: the survey stops asking for the card's name.
        g_PciGivenUp.store(true);
        pci_cleanup(access);
        return false;
    }
    t_PciEscape = &escape;
    if (idFile) pci_set_name_list_path(access, const_cast<char*>(idFile), 0);
    const char* found = pci_lookup_name(access, name, static_cast<int>(size),
                                        PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_NUMBERS,
                                        static_cast<int>(vendor), static_cast<int>(device));
    t_PciEscape = outer;
    if (found && found != name) std::snprintf(name, size, "%s", found);
    pci_cleanup(access);
    return found != nullptr;
}

std::string PciName(uint32_t vendor, uint32_t device, const char* idFile) {
    char name[256] = {};
    if (!PciLookup(vendor, device, idFile, name, sizeof name)) return {};
    return name;
}
#else
std::string PciName(uint32_t, uint32_t, const char*) {
    return {};
}
#endif

} // namespace

OsVersion ParseKernelRelease(std::string_view release) {
    OsVersion version;
    uint32_t* parts[] = {&version.major, &version.minor, &version.build};
    size_t at = 0;
    for (uint32_t* part : parts) {
        if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) break;
        uint64_t value = 0;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(release[at] - '0'), 0xFFFFFFFFu);
            ++at;
        }
        *part = static_cast<uint32_t>(value);
        if (at >= release.size() || release[at] != '.') break;
        ++at;
    }
    return version;
}

bool ParseCdromInfoForDvd(std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Can read DVD:", 0) != 0) continue;
        std::istringstream columns(line.substr(13));
        for (std::string column; columns >> column;)
            if (column == "1") return true;
        return false;
    }
    return false;
}

uint32_t ParseCpuInfoMHz(std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
        if (!(mhz > 0) || mhz > 1e6) return 0;
        return static_cast<uint32_t>(std::lround(mhz));
    }
    return 0;
}

OsVersion CSystemProbe::Os() const {
    utsname name{};
    if (uname(&name) != 0) return {};
    return ParseKernelRelease(name.release);
}

uint64_t CSystemProbe::PhysicalMemoryBytes() const {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

DisplayFacts CSystemProbe::Display() const {
    int width = 0, height = 0;
    GetDesktopSize(width, height);
    DisplayFacts facts;
    facts.width = width > 0 ? static_cast<uint32_t>(width) : 0;
    facts.height = height > 0 ? static_cast<uint32_t>(height) : 0;
    const int bits = GetDesktopBitsPerPixel();
    facts.bitsPerPixel = bits > 0 ? static_cast<uint32_t>(bits) : 0;
    return facts;
}

bool CSystemProbe::HasDvdDrive() const {
    return ParseCdromInfoForDvd(ReadSmallFile("/proc/sys/dev/cdrom/info"));
}

CpuIdentity CSystemProbe::Cpu() const {
    CpuIdentity id;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return id;
    id.found = true;
    id.highestLeaf = a;
    for (int i = 0; i < 4; ++i) {
        id.vendor[i] = static_cast<char>(b >> (8 * i));
        id.vendor[4 + i] = static_cast<char>(d >> (8 * i));
        id.vendor[8 + i] = static_cast<char>(c >> (8 * i));
    }
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) id.signature = a;
#endif
    return id;
}

uint32_t CSystemProbe::CpuMHz() const {
    if (const uint32_t mhz = ParseCpuInfoMHz(ReadSmallFile("/proc/cpuinfo", 1 << 20))) return mhz;
    // Processors that do not tell their speed there may have a frequency driver (kHz).
    const std::string khz = ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", 64);
    return static_cast<uint32_t>(std::strtoul(khz.c_str(), nullptr, 10) / 1000);
}

uint32_t CSystemProbe::ProcessorCount() const {
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    return cpus > 0 ? static_cast<uint32_t>(cpus) : 0;
}

VideoCardFacts CSystemProbe::VideoCard() const {
    VideoCardFacts facts;
    std::error_code error;
    const std::filesystem::path root("/sys/bus/pci/devices");
    // The display controller the firmware started with, else the first one.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string dir = entry.path().string();
        if ((ReadHexFile(dir + "/class") >> 16) != 0x03) continue;
        const bool boot = ReadSmallFile(dir + "/boot_vga", 8).rfind('1', 0) == 0;
        if (facts.found && !boot) continue;
        facts.found = true;
        facts.vendorId = ReadHexFile(dir + "/vendor") & 0xFFFF;
        facts.deviceId = ReadHexFile(dir + "/device") & 0xFFFF;
        if (boot) break;
    }
    if (facts.found) facts.description = PciName(facts.vendorId, facts.deviceId, nullptr);
    return facts;
}

int32_t CSystemProbe::TimeZoneBiasMinutes() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int32_t>(-local.tm_gmtoff / 60);
}

std::string PciCardName(uint32_t vendor, uint32_t device, const char* idFile) {
    return PciName(vendor, device, idFile);
}

const CSystemProbe& LiveSystemProbe() {
    static const CSystemProbe probe;
    return probe;
}

} // namespace platform
