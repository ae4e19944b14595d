#include "windows/radar.h"

#include "windows/window_func.h"

CRadarGump* g_RadarGump = nullptr;

CRadarGump::~CRadarGump() {
    if (g_RadarGump == this) g_RadarGump = nullptr;
}

void CRadarGump::Refresh() {
    // stand-in: the radar window redraws its map
}

void RefreshRadar() {
    if (IsValidObject(g_RadarGump)) g_RadarGump->Refresh();
}
