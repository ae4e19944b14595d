// The party message from the server (0xBF sub-command 0x0006).
#pragma once

#include <cstdint>

#include "community/party_commands.h"

// 0xBF sub-command 0x0006 from the server: the member list, a removal, party speech or an
// invitation. Takes the whole message and reads the sub-command word again.
void HandleParty(const uint8_t* message);
