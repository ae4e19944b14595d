#include "windows/radar.h"

#include "windows/window_func.h"

CRadarGump* g_RadarGump = nullptr;

void CRadarGump::Refresh() {}

void RefreshRadar() {
    if (IsValidObject(g_RadarGump)) g_RadarGump->Refresh();
}
