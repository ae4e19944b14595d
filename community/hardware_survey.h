// The hardware survey.
#pragma once

#include <cstdint>

void CollectSystemInfo();
// Sends the hardware survey when it is switched on and an hour has passed since the last.
void SendHardwareInfoHourly();
// The local time-zone bias in whole hours.
int32_t GetTimeZoneBiasHours();
// True when any of the mask's bits is set in the installation flags the survey collected.
bool HasHarvestFlag(uint32_t mask);

// The hardware survey record as message 0xD9 carries it (268 bytes).
struct HardwareInfo {
    uint32_t instanceId = 0;
    uint32_t osMajor = 0;
    uint32_t osMinor = 0;
    uint32_t osRevision = 0;
    uint8_t cpuManufacturer = 0;
    uint32_t cpuFamily = 0;
    uint32_t cpuModel = 0;
    uint32_t cpuClockMhz = 0;
    uint8_t cpuCount = 0;
    uint32_t memoryMb = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint32_t screenDepth = 0;
    uint16_t directXMajor = 0;
    uint16_t directXMinor = 0;
    char16_t videoCardDescription[64] = {};
    uint32_t videoCardVendorId = 0;
    uint32_t videoCardDeviceId = 0;
    uint32_t videoCardMemoryMb = 0;
    uint8_t distribution = 0;
    uint8_t clientsRunning = 0;
    uint8_t clientsInstalled = 0;
    uint8_t partialInstalled = 0;
    char16_t language[4] = {};
    uint8_t record[64] = {};
};
// What the survey collected (zeros until it has run).
extern HardwareInfo g_HardwareInfo;
// Writes g_HardwareInfo as message 0xD9 into the buffer (268 bytes).
void WriteHardwareInfo(uint8_t* buffer);
