// The gump that plays one video file from the "music" folder and then goes on
// along its chain (step 1: the second logo, the intro, the main menu; step 4:
// the second logo, the main menu).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CVideoGump : public CGump {
public:
    CVideoGump(const char* fileName, int32_t step, int32_t flag);
    std::string m_FileName;
    int32_t m_Step = 0;
    int32_t m_Flag = 0;
};
