// The start screen of the front end.
#pragma once

#include "gump/gump.h"

// The 640 x 480 start screen.
class CMainMenuGump : public CGump {
public:
    // Forgets itself as the start screen.
    ~CMainMenuGump() override;
};

extern CMainMenuGump* g_MainMenuGump;
