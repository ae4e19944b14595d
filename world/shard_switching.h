// Switching the world between shard connections (net/shard_connections.h): opening a further
// connection by name, the menu of the connections, and the switch itself, which saves the
// player's state in the old record and takes it from the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// One entry of the shard menu.
struct ShardMenuEntry {
    std::string text; // the shard's name, with " (connecting)" until its login is confirmed
    bool greyed = false;
    uint32_t recordId = 0; // the record it stands for
};
// Chooses at once from the entries: the chosen entry's index + 1, or 0 when nothing was
// chosen. Tests install one; without it the pop-up menu opens at the cursor and the player
// chooses later (see ShowShardMenu).
using ShardMenuChooser = std::function<int32_t(std::span<const ShardMenuEntry> entries)>;
void SetShardMenuChooser(ShardMenuChooser chooser);
// What a choice made later in the pop-up menu does, with the chosen record's list position + 1.
using ShardMenuAction = std::function<void(int32_t choice)>;

// Opens a further connection to the named shard, or, when one is open, switches to it
// as asked (switchRequest -1: stays).
void OpenShardConnection(std::string_view name, int32_t switchRequest);
void OpenShardConnectionByName(std::string_view name);
// The menu of the records; the main one greyed with excludeMain. The record's list
// position + 1 of a choice made at once (a chooser), else 0: the pop-up menu opens, and
// `later` runs when the player chooses a record that can still be chosen then.
int32_t ShowShardMenu(bool excludeMain, ShardMenuAction later = {});
// Makes the record at list position choice - 1 the main connection (-1 asks with the
// menu first); nothing when it already is or none is chosen.
void ChooseShardByMenu(int32_t choice);
// Asks with the menu and marks the chosen record for closing by the next poll.
void CloseShardByMenu();
// Copies the player's state into the main connection's record.
void SaveShardState();
// Makes the record at this list position the main connection.
void SwitchToShard(int32_t position);
// Empties the world before a switch.
void ClearWorldForShardSwitch();
