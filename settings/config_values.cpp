/*
 * Holds plain client settings as globals with their built-in values, and one routine that puts all
 * of them back. Each value is stated twice, once as an initialiser and again in ResetConfigValues,
 * so a new setting or a changed default has to be entered in both places. The variables are open
 * to any code that includes the header; nothing here checks a range or announces a change.
 */
#include "settings/config_values.h"

#include <algorithm>

uint8_t g_ConfigFrameCounter = 0;
uint8_t g_ConfigAutoLogIn = 0;
uint8_t g_ConfigUseVerData = 0;
uint8_t g_ConfigShowTips = 0;
uint8_t g_ConfigChatAntiAlias = 0;
uint8_t g_ConfigCensorFlesh = 0;
uint8_t g_ConfigCensorBlood = 0;
uint8_t g_ConfigOmitBlood = 0;
uint8_t g_ConfigClientFirstLaunch = 0;
uint8_t g_ConfigFilterWeather = 0;
uint8_t g_ConfigRuntimeDebugMsg = 0;
uint8_t g_ConfigAllowWindowResize = 0;

int32_t g_ConfigLastTip = 0;
int32_t g_ConfigCurrentVer = 0;
// The non-zero numbers of this block (6, 30 and 1) are repeated in the reset and must stay equal
// there.
int32_t g_ConfigChatSpaceWidth = 6;
int32_t g_ConfigSpamLimit = 30;
int32_t g_ConfigClientLogin = 0;
int32_t g_ConfigCacheSize = 0;
int32_t g_ConfigAltKeyModNum = 0;
int32_t g_ConfigHdUsage = 1;
int32_t g_ConfigNextLoginKey = 0;
int32_t g_ConfigDefaultChar = 0;
int32_t g_LastServerId = 0;

int32_t g_ConfigCombatHueColor = 0;
int32_t g_ConfigProfileColor1 = kDefaultProfileColor;
int32_t g_ConfigProfileColor2 = kDefaultProfileColor;
int32_t g_ConfigHighlightColors[6] = {};

uint16_t g_EditServerPort = 0;
uint32_t g_UserCentralAddress = 0;
uint16_t g_UserCentralPort = 0;

std::string g_LoginServerFileName;

void ResetConfigValues() {
    g_ConfigFrameCounter = g_ConfigAutoLogIn = g_ConfigUseVerData = g_ConfigShowTips = 0;
    g_ConfigChatAntiAlias = g_ConfigCensorFlesh = g_ConfigCensorBlood = g_ConfigOmitBlood = 0;
    g_ConfigClientFirstLaunch = g_ConfigFilterWeather = g_ConfigRuntimeDebugMsg = g_ConfigAllowWindowResize =
        0;
    g_ConfigLastTip = g_ConfigCurrentVer = 0;
    g_ConfigChatSpaceWidth = 6;
    g_ConfigSpamLimit = 30;
    g_ConfigClientLogin = g_ConfigCacheSize = g_ConfigAltKeyModNum = 0;
    g_ConfigHdUsage = 1;
    g_ConfigNextLoginKey = g_ConfigDefaultChar = g_LastServerId = 0;
    g_ConfigCensoredBloodColor = g_ConfigCombatHueColor = 0;
    g_ConfigProfileColor1 = g_ConfigProfileColor2 = kDefaultProfileColor;
    // std::begin and std::end cover the array at its declared size, so the reset follows if that
    // size changes.
    std::fill(std::begin(g_ConfigHighlightColors), std::end(g_ConfigHighlightColors), 0);
    g_EditServerAddress = g_UserCentralAddress = 0;
    g_EditServerPort = g_UserCentralPort = 0;
    g_LoginServerFileName.clear();
}
