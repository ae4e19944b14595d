// The owner's file operations on a custom house design: typed commands 0xD7 without fields.
// The piece edits and the floor choice go out from the designer's tools.
#pragma once

#include <cstdint>
#include <initializer_list>

// 0xD7 with the player's serial, the sub-command and its 32-bit values (at most four; design
// commands carry no more); nothing without a game connection.
void SendDesignCommand(uint16_t subCommand, std::initializer_list<int32_t> values = {});

void SendDesignBackup();
void SendDesignRestore();
// Goes out only when the design grid is legal: otherwise the grid has shown its first fault
// and "House not legal, not committing!" follows. Without a grid (the bounds unknown) the
// server judges the design.
void SendDesignCommit();
void SendDesignSynch();
void SendDesignClear();
void SendDesignRevert();
