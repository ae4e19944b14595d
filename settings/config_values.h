// Settings of "qm.cfg" that are not options of the option tables.
#pragma once

#include <cstdint>
#include <string>

// Two settings live with the cores that act on them: g_ConfigCensoredBloodColor
// with the span routines, g_EditServerAddress with the traffic transforms.
#include "graphics/pixel/span_routines.h"
#include "net/transport/traffic_cipher.h"

extern uint8_t g_ConfigFrameCounter;
extern uint8_t g_ConfigAutoLogIn;
extern uint8_t g_ConfigUseVerData;
extern uint8_t g_ConfigShowTips;
extern uint8_t g_ConfigChatAntiAlias;
extern uint8_t g_ConfigCensorFlesh;
extern uint8_t g_ConfigCensorBlood;
extern uint8_t g_ConfigOmitBlood;
extern uint8_t g_ConfigClientFirstLaunch;
extern uint8_t g_ConfigFilterWeather;
extern uint8_t g_ConfigRuntimeDebugMsg;
extern uint8_t g_ConfigAllowWindowResize;

extern int32_t g_ConfigLastTip;
extern int32_t g_ConfigCurrentVer;
extern int32_t g_ConfigChatSpaceWidth;
extern int32_t g_ConfigSpamLimit;
extern int32_t g_ConfigClientLogin;
extern int32_t g_ConfigCacheSize;
extern int32_t g_ConfigAltKeyModNum;
extern int32_t g_ConfigHdUsage;
extern int32_t g_ConfigNextLoginKey;
extern int32_t g_ConfigDefaultChar;
extern int32_t g_LastServerId;

extern int32_t g_ConfigCombatHueColor;
// The profile window's text colour until "ProfileColor1" or "ProfileColor2" says otherwise.
inline constexpr int32_t kDefaultProfileColor = 0x860;
extern int32_t g_ConfigProfileColor1;
extern int32_t g_ConfigProfileColor2;
// Colours of the six "HighlightColor" keys (their hues are the options).
extern int32_t g_ConfigHighlightColors[6];

// The port of the direct game server ("EditServer", g_EditServerAddress).
extern uint16_t g_EditServerPort;
extern uint32_t g_UserCentralAddress;
extern uint16_t g_UserCentralPort;

// The file read in place of "login.cfg"; empty for none.
extern std::string g_LoginServerFileName;

// Every setting of this file back to its built-in value (start-up and tests).
void ResetConfigValues();
