// The party commands the client sends (0xBF sub-command 0x0006). Each builds into a buffer
// of its own and sends at once.
#pragma once

#include <cstdint>

inline constexpr uint16_t kPartySubCommand = 0x0006;
inline constexpr int kPartyTellMemberLimit = 116;
inline constexpr int kPartyTellAllLimit = 118;

// 0 lets the server ask for a target.
void SendPartyAddMember(uint32_t serial);
// The player's own serial or 0 leaves the party.
void SendPartyRemoveMember(uint32_t serial);
// The text is cut at 116 characters (the caller's text stays as it is).
void SendPartyTellMember(const char16_t* text, uint32_t memberSerial);
// The text is cut at 118 characters.
void SendPartyTellAll(const char16_t* text);
void SendPartyLootPermission();
// Command 8 with g_PartyInviter, then command 6 with g_PartyLootAllowed.
void SendPartyAcceptInvite();
void SendPartyDeclineInvite();
