// What the mobile drawing reads from the rest of the game: the player's own step, the marked
// and called-for serials, the death links and the effects attached to a mobile.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

class CCorpse;
class CMobile;

// The player's own step: pixel offsets (added to its anchor), walk frame and running flag.
int32_t PlayerStepOffsetX();
int32_t PlayerStepOffsetY();
int32_t PlayerWalkFrame();
int32_t PlayerStepRunning();

// The newer object protocol is on.
bool NewerObjectProtocol();
// A direct edit server is configured.
bool UsesDirectEditServer();
// Before a mobile is drawn: when no shard connection record is current, the game
// connection's record becomes current (what the marked set is read from).
void MakeGameConnectionRecordCurrent();
// The serial is in the marked set of the current shard connection record (the game
// connection's record, made current, when none is).
bool IsMarkedObject(uint32_t serial);
// The serial is the subject of the open game-master call.
bool IsGMCallSubject(uint32_t serial);

// The corpse linked to a mobile that shows its death animation, or null.
CCorpse* FindLinkedCorpse(const CMobile* mobile);
// The corpse is still linked to a mobile that shows its death animation.
bool IsCorpseShowingDeath(const CCorpse* corpse);

// The missile art attached to the mobile, drawn centred on its rectangle.
void DrawAttachedEffects(CMobile* mobile, const Rect& clip);
// Grows the rectangle by the attached art that is larger than it; records the margins.
void GrowByAttachedEffects(CMobile* mobile, Rect& rect);

// The art target pixel at a view point, or null outside the target.
uint16_t* ArtTargetPixel(int32_t x, int32_t y);
