#include "windows/radar.h"

CRadarGump* g_RadarGump = nullptr;

void CRadarGump::Refresh() {
    // stand-in: the radar window redraws its map
}
