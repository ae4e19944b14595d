// World objects whose end waits for a point where no walk over objects or windows stands on
// them: after each server message, each input action and each tick.
#pragma once

class CItem;

// The item goes at the next safe point, if it is then still the object of its serial. A trade's
// end hands its boxes here: it may come from deep inside a walk over the world's objects, a
// container's contents or the window list, which would go on with a box destroyed under it.
// An item a server message placed since the last safe point is not taken (KeepPlacedItem).
void DestroyWhenSafe(CItem* item);
// Destroys what waits, each looked up again by serial and identity; a destruction that hands on
// more is handled in the same call. True when anything waited.
bool RunDeferredDestructions();
// The session's world is gone: nothing waits any more.
void ForgetDeferredDestructions();

// A server message places the item under its serial (a world item, a content, a worn entry): the
// server has just said it exists there, so it stays, whatever trade ends later in the same
// message or in the placing itself (an equip destroys what the slot held, which may hold a trade's
// box). Marks the item until the next safe point; call it before the item is moved. An item that
// already waits is not taken back: it goes at the safe point all the same.
void KeepPlacedItem(CItem* item);
// Whether the item waits for the next safe point.
bool IsDestructionPending(const CItem* item);
