// What the lower floors (the world model, the window framework) tell and ask the world view.
// Declarations only: the bodies are in graphics/, so that the model never includes the view.
// The view answers questions too: whether the death fade runs, during which the model holds
// the player's steps.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

class CContainerItem;
class CEffectSequence;
class CMobile;
class CSceneObject;

// A view rectangle is to be repainted (view pixels; clipped to the view, split at the ring's
// wrap and merged). Ignored while a full repaint is pending or the death fade runs.
void AddDirtyRect(const Rect& rect);
// The whole view is to be repainted: ring back to 0, the list one view-sized rectangle, the
// back buffer cleared. Nothing while one is pending, while the death fade runs, or without a
// back buffer.
void RepaintAll();
// The same even when a full repaint is already pending (the back buffer was made anew).
void ClearBackgroundAndRepaint();
// The view scrolled by dx, dy pixels (positive: the content moves right and down): the ring
// scrolls and the uncovered strips become dirty.
void ScrollWorldView(int32_t dx, int32_t dy);
// The player's step scrolled the view: the weather's particles move with it.
void ScrollWeatherParticles(int32_t dx, int32_t dy);
// Marks dirty every object in view whose answer to IsWithinRange(range1, x1, y1) differs
// from its answer to IsWithinRange(range2, x2, y2), or, with alsoOutside, that is not
// within the second range. Hidden objects count only when they are foliage.
void InvalidateRangeChanges(int32_t x1, int32_t y1, int32_t range1, int32_t x2, int32_t y2, int32_t range2,
                            bool alsoOutside);
// Composes the dirty view rectangles of this frame (which, as every composition, tells the gump
// layer's kept frame the view pixels it painted), and a pending full repaint marks the whole
// kept frame.
void ComposeWorldUnderGumps();
// The view's rows to 0, following the ring.
void ClearBackBufferRows();
// Marks the screen area of an object's light dirty.
void InvalidateObjectLight(CSceneObject* object);

// A mobile or corpse was linked into cell (column, row) with step and shift applied: its
// image below the foot line is cut into draw slices (corpses always, mobiles when the body,
// or the mount's body, is a sliced body).
void MakeDrawSlices(CContainerItem* owner, int32_t column, int32_t row);
// The owner leaves its cell: every slice of it is destroyed.
void DestroyDrawSlices(CContainerItem* owner);

// A mobile's action animation starts: it joins the animating list unless it is in it.
void AddAnimatingObject(CMobile* mobile);
// A mobile's action animation ends; 1 when a death link was released.
int RemoveAnimatingObject(CMobile* mobile, uint8_t flag);
// While effects are sequenced, a mobile's action is recorded instead of played: true then
// (the action must not play now).
bool RecordMobileAction(uint32_t serial, uint16_t action, uint16_t frameCount, uint16_t delay,
                        uint16_t repeatCount, uint16_t reverse, uint16_t repeat);
// A sequence waited on a mobile's action that will not end by itself: it moves on.
void AdvanceEffectSequence(CEffectSequence* sequence);
// Recording state back to off; a recording in progress is deleted (the world starts over).
void ResetEffectSequencing();
// A mobile goes: its effect chain and every effect flying at it end with it.
void DeleteEffectsOfMobile(CMobile* mobile);
// One game tick of every shown animated object: a record advances at most once per tick,
// however many objects share its graphic.
void StepAnimatedArt();

// True while the fade to black after the player's death runs.
bool IsDeathFadeRunning();

// ---- what the window framework asks of the view -------------------------------------------

// Steps the animations of every animating mobile; once per presented frame.
void StepAnimations();
// The object under a point in view pixels, or null.
CSceneObject* PickObjectAt(int32_t x, int32_t y, bool skipLand);
// PickObjectAt(x, y, true) for the point under the pointer, asked every tick: the last answer
// is kept while the point, the view and what is drawn at the point stay as they were (whatever
// changes the picture lists a dirty rectangle there before the frame is drawn).
CSceneObject* PickObjectUnderPointer(int32_t x, int32_t y);
// A look at what changed at the kept point and in the pointer's cell index, before the frame is
// drawn and its dirty rectangles are forgotten (the world step's, and every composed frame's).
void NoteWorldChangesForPointerPick();
// Drops the kept pick and index (the view's state reset).
void ForgetPointerPicks();
// The land object whose rectangle holds the point (view pixels) with its centre nearest.
CSceneObject* FindLandTileAt(int32_t x, int32_t y);
// Moves every missile gump by the view's scroll.
void ShiftMissileGumps(int32_t dx, int32_t dy);
void CloseMissileGumps();
