// Message 0xDB: a character transfer, kept for the player as a readable record appended to
// "translog.txt" in the per-user data folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

void HandleTransferLog(const uint8_t* message);

// The record's file.
std::string GetTransferLogPath();
// The wall clock the record's date comes from; null restores time(). Tests fix it.
using WallClockFn = std::time_t (*)();
void SetTransferLogClock(WallClockFn clock);
