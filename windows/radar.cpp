#include "windows/radar.h"

CRadarGump* g_RadarGump = nullptr;

void CRadarGump::Refresh() {}
