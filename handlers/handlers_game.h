// Handlers of the game messages no other group covers: windows the server opens (paperdoll,
// sign, tips, text query, server-described gump, help text), the combat opponent, death,
// quest arrow, seasons, version requests and a few messages read and dropped. Each takes one
// whole message, id first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Message 0x0B.
void HandleDamage(const uint8_t* message);
// Message 0x88.
void HandleOpenPaperdoll(const uint8_t* message);
// Message 0x8B.
void HandleObjectTextGump(const uint8_t* message);
// Message 0x98.
void HandleMobileName(const uint8_t* message);
// Message 0xA5: opened only after the player agrees, and only an http or https address.
void HandleOpenWebPage(const uint8_t* message);
// Message 0xA6.
void HandleTipWindow(const uint8_t* message);
// Message 0xB8: the texts are cut to the window's fields.
void HandleCharacterProfile(const uint8_t* message);
// Message 0xAA.
void HandleCombatOpponent(const uint8_t* message);
// Message 0xAB.
void HandleTextEntryDialog(const uint8_t* message);
// Message 0xAF.
void HandleDeathAnimation(const uint8_t* message);
// Message 0xB0.
void HandleServerGump(const uint8_t* message);
// Message 0xB7.
void HandleHelpText(const uint8_t* message);
// Message 0xBA.
void HandleQuestArrow(const uint8_t* message);
// Message 0xBB: read and dropped.
void HandleIgnoredIdPair(const uint8_t* message);
// Message 0xBC.
void HandleSeasonChange(const uint8_t* message);
// Messages 0xBD and 0xBE: answered with the client's version text.
void HandleClientVersionRequest(const uint8_t* message);
void HandleAssistVersionRequest(const uint8_t* message);
// Messages 0xC9 and 0xCA: read and dropped.
void HandleIgnoredByteAndDword(const uint8_t* message);

// The tip window's lines: CR ends a paragraph; each paragraph is broken to 214 pixels of
// font 6, at most 79 characters a line and 100 lines in all.
std::vector<std::string> BreakTipText(std::string_view text);
