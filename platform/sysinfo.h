// Hardware facts for the survey, each read on its own so that the survey can record which one
// it is about to read. Everything comes from read-only sources (uname, sysconf, /proc, sysfs,
// the processor's identification instruction, the display backend): no device is opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct OsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
};

// The processor's identification: found is false where the instruction does not exist.
struct CpuIdentity {
    bool found = false;
    char vendor[13] = {};
    uint32_t highestLeaf = 0;
    // The first output of leaf 1 (0 when the highest leaf is 0).
    uint32_t signature = 0;
};

struct VideoCardFacts {
    bool found = false;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    std::string description; // UTF-8; empty when the name is not known
    uint64_t memoryBytes = 0;
};

struct DisplayFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

class CSystemProbe {
public:
    virtual ~CSystemProbe() = default;
    virtual OsVersion Os() const;
    virtual uint64_t PhysicalMemoryBytes() const;
    virtual DisplayFacts Display() const;
    virtual bool HasDvdDrive() const;
    virtual CpuIdentity Cpu() const;
    virtual uint32_t CpuMHz() const;
    virtual uint32_t ProcessorCount() const;
    virtual VideoCardFacts VideoCard() const;
    // Minutes to add to local time to reach UTC (positive west of Greenwich).
    virtual int32_t TimeZoneBiasMinutes() const;
};

// The machine's own facts.
const CSystemProbe& LiveSystemProbe();

// The card's name from the PCI id list (idFile, or the system's own when null); empty when the
// list or the ids are unknown, or the list is damaged (then no name is looked up again).
std::string PciCardName(uint32_t vendor, uint32_t device, const char* idFile);

// The readers' parsers, on the texts the files hold.
// "6.1.0-18-amd64" gives 6, 1, 0; missing numbers are 0.
OsVersion ParseKernelRelease(std::string_view release);
// /proc/sys/dev/cdrom/info: true when a drive's "Can read DVD:" column says 1.
bool ParseCdromInfoForDvd(std::string_view text);
// /proc/cpuinfo: the first "cpu MHz" rounded, 0 without one.
uint32_t ParseCpuInfoMHz(std::string_view text);

} // namespace platform
