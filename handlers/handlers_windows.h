// Handlers of the messages that feed the server-driven windows: skills, shops, books,
// bulletin boards, secure trade, picker menus and the dye-tub hue picker. Each takes one
// whole message, id first.
#pragma once

#include <cstdint>

// Message 0x3A.
void HandleSkills(const uint8_t* message);
// Message 0x3B.
void HandleShopClose(const uint8_t* message);
// Message 0x74.
void HandleShopBuyList(const uint8_t* message);
// Message 0x9E.
void HandleShopSellList(const uint8_t* message);
// Messages 0x93 and 0xD4.
void HandleBookOpen(const uint8_t* message);
void HandleBookOpenUnicode(const uint8_t* message);
// Message 0x66.
void HandleBookPages(const uint8_t* message);
// Message 0x71.
void HandleBulletinBoard(const uint8_t* message);
// Message 0x6F.
void HandleSecureTrade(const uint8_t* message);
// Message 0x7C.
void HandlePickerMenu(const uint8_t* message);
// Message 0x95.
void HandleDyeWindow(const uint8_t* message);
