// The update range: the distance in tiles (5 to 18) within which the server sends objects
// and the client keeps them. The range that counts is the player's, which only the server
// sets; the client keeps a desired range of its own and asks for it at most once per 751 ms.
#pragma once

#include <cstdint>

inline constexpr int32_t kMinUpdateRange = 5;
inline constexpr int32_t kMaxUpdateRange = 18;

// The client's desired range (the current one while there is no player).
extern int32_t g_UpdateRange;
// The range last sent to the server; -1 when none or after the server answered.
extern int32_t g_RequestedUpdateRange;
extern uint8_t g_UpdateRangePending;
extern int32_t g_PendingUpdateRange;
extern uint32_t g_LastUpdateRangeRequest;
// The desired range follows the view width until a macro sets a range.
extern uint8_t g_AutoUpdateRange;
extern uint8_t g_TintFirst;
extern int32_t g_TintViewX;
extern int32_t g_TintViewY;

void ResetUpdateRange();
// Message 0xC8 from the server.
void SetUpdateRangeFromServer(int32_t range);
// The macro actions; the six range setters return the previous automatic flag and clear it.
uint8_t SetDesiredUpdateRange(int32_t range);
uint8_t ChangeDesiredUpdateRange(int32_t delta);
uint8_t IncreaseUpdateRange();
uint8_t DecreaseUpdateRange();
uint8_t MaximumUpdateRange();
uint8_t MinimumUpdateRange();
void ShowUpdateRange();
void ColorOutOfRangeOn();
void ColorOutOfRangeOff();
void ToggleColorOutOfRange();
// Sends a pending request when the game view is active and 750 ms have passed.
void SendUpdateRangeRequest();
// Per world step of the game tick.
void AutoAdjustUpdateRange();
// Sets the option "ColorOutOfRange" (and marks what changed dirty).
void SetColorOutOfRange(bool on);
bool IsColorOutOfRange();
// After each move of the view centre.
void RefreshOutOfRangeTint();
// The range the setters compare with: the pending one, else the player's, else the desired.
int32_t GetCurrentUpdateRange();
