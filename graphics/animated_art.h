// Animated art records from "animdata.mul".
#pragma once

void LoadAnimData();
void FreeAnimData();
