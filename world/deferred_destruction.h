// World objects whose end waits for a point where no walk over objects or windows stands on
// them: after each server message, each input action and each tick.
#pragma once

class CItem;

// The item goes at the next safe point, if it is then still the object of its serial. A trade's
// end hands its boxes here: it may come from deep inside a walk over the world's objects, a
// container's contents or the window list, which would go on with a box destroyed under it.
void DestroyWhenSafe(CItem* item);
// Destroys what waits, each looked up again by serial and identity; a destruction that hands on
// more is handled in the same call. True when anything waited.
bool RunDeferredDestructions();
// The session's world is gone: nothing waits any more.
void ForgetDeferredDestructions();
