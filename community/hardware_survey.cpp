#include "community/hardware_survey.h"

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
