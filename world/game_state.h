// Game-side client state: the target cursor and the text commands that wait for a target,
// the game keys, war mode with the fighting-style bytes, and the world resets.
#pragma once

#include <cstdint>

class CGump;
class CSceneObject;

// Receives the object the player picks with the target cursor (null for none).
using TargetCallback = void (*)(CSceneObject* object);

// Set while a target cursor is up.
extern int32_t g_TargetMode;
extern TargetCallback g_TargetCallback;
// The server's target request: its id, its type (0 object, 1 location) and its flags
// (0 neutral, 1 harmful, 2 beneficial).
extern uint32_t g_TargetRequestId;
extern int32_t g_TargetType;
extern int32_t g_TargetCriminalKind;
// The input control that waits for a target, or null.
extern CGump* g_TargetingInput;
// The last target serial before any target was chosen.
inline constexpr uint32_t kNoLastTarget = 0xFFFFFFFFu;
// The last target: kind 1 a dynamic object, 2 land, 3 a static; with its position and
// graphic.
extern uint32_t g_LastTargetSerial;
extern int32_t g_LastTargetKind;
extern int32_t g_LastTargetX;
extern int32_t g_LastTargetY;
extern int32_t g_LastTargetZ;
extern uint16_t g_LastTargetGraphic;

// The text command that waits for a target: kind 0 none, 1 a location, 2 a mobile; a
// non-zero number replaces the text.
extern const char* g_TextCommandText;
extern int32_t g_TextCommandKind;
extern int32_t g_TextCommandNumber;

// The war mode last requested from the server while that request is pending, else -1.
extern int32_t g_PendingWarMode;
// Sent with every war-mode request; the server's war-mode message sets them.
extern uint8_t g_FightingStyle;
extern uint8_t g_FightingStyleValueA;
extern uint8_t g_FightingStyleValueB;

// Game key codes of the eight walking keys.
inline constexpr int32_t kGameKeyWalkFirst = -8;
inline constexpr int32_t kGameKeyTab = 9;
inline constexpr int32_t kGameKeyEscape = 27;

// Whether handing the object to the pending target asks "This may flag you criminal!" first.
// The one rule for every place a target is picked (the game area, a mobile's text over its
// head, its status bar): only a mobile, only while the option "NotorietyQuery" is on and the
// facet warns (IsCriminalWarningFacet); then a harmful target on an innocent, unless the
// player's own notoriety index is 4, or a beneficial target on a mobile that may not be helped
// freely.
bool TargetAsksCriminalWarning(const CSceneObject* object);
// Answers the pending request with a cancel and leaves target mode.
void SendTargetCancel();
// Answers the pending request with the object picked (a world object by serial, land or a
// static by position and graphic) and leaves target mode; nothing for null.
void SendTargetObject(CSceneObject* object);
void BeginTargetCursor();
// Leaves target mode; a placement preview is cancelled, or its placed statics deleted.
void EndTargetCursor();
// Drops a pending target request without an answer: the server that asked is gone (a lost
// connection, a logout, another login), and a later click must not answer it elsewhere.
void ForgetTargetRequest();
// The pending request's fields alone, cursor and previews untouched (the world's reset).
void ClearTargetRequest();
void BeginTextCommandTarget(const char* text, int32_t kind, int32_t number);
void CompleteTextCommandTarget(CSceneObject* object);
// The "scroll" text command for an object: at once (mode 0) or for a target.
void StartScrollCommand(int32_t mode, uint32_t serial);
// Message 0x12 with the type and the text.
void SendTextCommandNow(const char* text, uint8_t type);

// 0 peace, 1 war, -1 toggle.
void SetWarMode(int32_t mode);
// The server's answer (message 0x72).
void ApplyWarMode(int32_t mode);
// The pending war mode while a request is pending, else the player's war flag.
bool IsWarModeActive();
// The world starts over for a confirmed login, and on logout (the caller stops the
// internet-game-room sessions).
void ResetWorldForLogout();
// 0 to n - 1 from the shared generator; 0 for n of 0 or less.
int32_t RandomBelow(int32_t n);
// The menu command that opens the spellbook.
void OpenMainSpellbook();
