// The hardware survey.
#pragma once

#include <cstdint>

#include "net/message_builders.h" // HardwareInfo

void CollectSystemInfo();
// Sends the hardware survey when it is switched on and an hour has passed since the last.
void SendHardwareInfoHourly();
// The local time-zone bias in whole hours.
int32_t GetTimeZoneBiasHours();
// True when any of the mask's bits is set in the installation flags the survey collected.
bool HasHarvestFlag(uint32_t mask);

// What the survey collected (zeros until it has run).
extern HardwareInfo g_HardwareInfo;
