// The pop-up menu of the shard connections, for the world's shard switching to open
// (bodies in windows/shard_menu_gump.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "world/shard_switching.h"

// Opens the menu at the mouse pointer in place of one already open. `chosen` runs with the
// record id of the entry the player picks; a greyed entry cannot be picked, and a click
// beside the menu or Escape closes it without a choice.
void OpenShardMenu(std::span<const ShardMenuEntry> entries, std::function<void(uint32_t recordId)> chosen);
// Closes the menu without a choice.
void CloseShardMenu();
