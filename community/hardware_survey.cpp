#include "community/hardware_survey.h"

#include "net/transport/message_codec.h"

void CollectSystemInfo() {
    // stand-in: the hardware survey records the system and writes the metrics file
}
void SendHardwareInfoHourly() {
    // stand-in: the hardware survey message goes out at most once an hour
}
int32_t GetTimeZoneBiasHours() {
    // stand-in: the local time-zone bias from the system's time-zone settings
    return 0;
}
bool HasHarvestFlag(uint32_t) {
    // stand-in: the installation flags the hardware survey collects
    return false;
}

HardwareInfo g_HardwareInfo;

namespace {
// UTF-16 units low byte first, as the record keeps them in memory.
void WriteWideField(uint8_t* buffer, const char16_t* text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        WriteMessageByte(buffer, static_cast<uint8_t>(text[i]));
        WriteMessageByte(buffer, static_cast<uint8_t>(text[i] >> 8));
    }
}
} // namespace

void WriteHardwareInfo(uint8_t* buffer) {
    const HardwareInfo& h = g_HardwareInfo;
    BeginMessage(buffer, 0xD9);
    WriteMessageByte(buffer, 2);
    for (uint32_t v : {h.instanceId, h.osMajor, h.osMinor, h.osRevision})
        WriteMessageDword(buffer, v);
    WriteMessageByte(buffer, h.cpuManufacturer);
    for (uint32_t v : {h.cpuFamily, h.cpuModel, h.cpuClockMhz})
        WriteMessageDword(buffer, v);
    WriteMessageByte(buffer, h.cpuCount);
    for (uint32_t v : {h.memoryMb, h.screenWidth, h.screenHeight, h.screenDepth})
        WriteMessageDword(buffer, v);
    WriteMessageWord(buffer, h.directXMajor);
    WriteMessageWord(buffer, h.directXMinor);
    WriteWideField(buffer, h.videoCardDescription, 64);
    for (uint32_t v : {h.videoCardVendorId, h.videoCardDeviceId, h.videoCardMemoryMb})
        WriteMessageDword(buffer, v);
    for (uint8_t v : {h.distribution, h.clientsRunning, h.clientsInstalled, h.partialInstalled})
        WriteMessageByte(buffer, v);
    WriteWideField(buffer, h.language, 4);
    WriteMessageBytes(buffer, h.record);
}
