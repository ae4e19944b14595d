// The radar (overview) window.
#pragma once

#include "gump/gump.h"

class CRadarGump : public CGump {
public:
    ~CRadarGump() override;
    bool IsRadarGump() const override { return true; }
    // Rebuilds the radar picture when the player's position, the facet or the map changed.
    void Refresh();
};

// The open radar window, or null.
extern CRadarGump* g_RadarGump;
