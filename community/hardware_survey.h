// The hardware survey: once at every start (option "CollectMetrics") the computer is surveyed
// stage by stage, each stage noted in the registry store before it runs, so that a start after
// a crash in a stage reports that stage instead. The result goes to "metrics.txt" and, at most
// once an hour, to the login server in message 0xD9.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/message_builders.h" // HardwareInfo

namespace platform {
class CSystemProbe;
}

// Stages of the survey; the registry value "HarvestStage" holds the one about to run.
inline constexpr uint32_t kFirstHarvestStage = 21;
inline constexpr uint32_t kLastHarvestStage = 39;
// Installation flags.
inline constexpr uint32_t kHarvestPartialInstall = 0x01;
inline constexpr uint32_t kHarvestDvdDrive = 0x10;

// Start-up: the time-zone offset, and the survey with its metrics file when the option is on.
void CollectSystemInfo();
// The survey into the record, reading the machine through the probe.
void HarvestHardwareInfo(HardwareInfo& record, const platform::CSystemProbe& probe);
// "metrics.txt" in the per-user data folder; false when it could not be written.
bool WriteMetricsFile(const HardwareInfo& record);
// The text "metrics.txt" holds for the record.
std::string FormatMetrics(const HardwareInfo& record);
// Sends 0xD9 when the option is on and an hour has passed since the last one.
void SendHardwareInfoHourly();
// The local time-zone offset in whole hours (positive west of Greenwich).
int32_t GetTimeZoneBiasHours();
// Whole hours of a bias in minutes, truncated toward zero.
int32_t BiasMinutesToHours(int32_t minutes);
// True when any of the mask's bits is set in the installation flags the survey collected.
bool HasHarvestFlag(uint32_t mask);
// The edition flavour from the "verinfo" file of the data search paths (0 for none).
uint8_t ReadEditionFlavour();
// The flavour of one "verinfo" line; 0 when it begins with no known prefix.
uint8_t EditionFlavourOfLine(const char* line);
// The vendor code of a 12-character identification text.
uint8_t CpuVendorCode(const char* vendor);

// The survey's registry values (REG_DWORD under the maker's key), as numbers.
std::optional<uint32_t> ReadHarvestValue(const char* name);
bool WriteHarvestValue(const char* name, uint32_t value);

// Tests: the clock in seconds since 1970 (null for the system's).
using HarvestClock = uint32_t (*)();
void SetHarvestClock(HarvestClock clock);

// What the survey collected (zeros until it has run).
extern HardwareInfo g_HardwareInfo;
