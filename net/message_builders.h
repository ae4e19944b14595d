// Builders of outgoing messages. The "Send..." builders that take a buffer only
// fill it (the caller sends it with SendGameMessage, or queues it on a given
// connection); those without a buffer build into one of their own and send at once.
// Fixed 8-bit fields (names, passwords) are zero-padded and cut to their width.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The largest message a builder here writes into a caller's buffer is this many
// bytes, except the lists (shop entries, book pages, board posts, typed commands),
// whose size the caller bounds.
inline constexpr size_t kMaxFixedBuilderMessage = 268;
inline constexpr size_t kLoginBlockSize = 30;
inline constexpr size_t kNameFieldSize = 30;
inline constexpr uint32_t kMessagePattern = 0xEDEDEDED;

// Message 0x73 with one byte: the keep-alive and the ping.
void SendPing(uint8_t value);

// 0x00: the new character, as the creation screens leave it.
struct CreateCharacterRequest {
    const char* name = "";
    const uint8_t* loginBlock = nullptr; // kLoginBlockSize bytes; null sends zeros
    bool female = false;
    uint8_t strength = 0; // stats below 10 are sent as 10
    uint8_t dexterity = 0;
    uint8_t intelligence = 0;
    uint8_t skillIds[3] = {};
    uint8_t skillValues[3] = {};
    // Hues as the pickers' indexes; the message carries each plus 1.
    uint16_t skinHue = 0;
    uint16_t hairStyle = 0;
    uint16_t hairHue = 0;
    uint16_t facialHairStyle = 0; // sent as 0 for a female character
    uint16_t facialHairHue = 0;
    uint8_t serverIndex = 0;
    uint8_t cityIndex = 255; // 255: the client has no city list
    uint32_t slot = 0;
    uint32_t localAddress = 0;
    uint16_t shirtHue = 0;
    uint16_t trousersHue = 0;
};
void SendCreateCharacter(uint8_t* buffer, const CreateCharacterRequest& request);
// 0x01.
void SendDisconnect(uint8_t* buffer);
// Direction 0-7 (0x80 running), the walk sequence and the fast-walk key.
void SendWalkRequest(uint8_t* buffer, uint8_t direction, uint8_t sequence, uint32_t fastWalkKey);
void SendAttackRequest(uint8_t* buffer, uint32_t serial);
// Bit 31 of the serial asks for the mobile's paperdoll.
void SendDoubleClick(uint8_t* buffer, uint32_t serial);
void SendPickUpItem(uint8_t* buffer, uint32_t serial, uint16_t amount);
// x = y = 0xFFFF, z 0 drops into a container at no particular place; container
// 0xFFFFFFFF is the ground.
void SendDropItem(uint8_t* buffer, uint32_t serial, uint16_t x, uint16_t y, int8_t z,
                  uint32_t containerSerial);
void SendSingleClick(uint8_t* buffer, uint32_t serial);
// 0x12: the type byte and the text with its zero (length without the zero).
void SendTextCommand(uint8_t* buffer, uint8_t type, const char* text, uint32_t length);
// 0x12 type 0xF7: the page id, the action word ("ESCALATE", "CLOSE") and two UTF-16
// texts, each with its byte count and zero, low byte first.
void SendGMQueueCommand(uint8_t* buffer, const char* pageId, std::string_view action,
                        std::u16string_view first, std::u16string_view second);
void SendEquipItem(uint8_t* buffer, uint32_t serial, uint8_t layer, uint32_t wearerSerial);
void SendMoveResync(uint8_t* buffer);
void SendDeathChoice(uint8_t* buffer, uint8_t choice);
// Type 4 basic status, 5 skills.
void SendStatusRequest(uint8_t* buffer, uint8_t requestType, uint32_t serial);
void SendSkillLock(uint8_t* buffer, uint16_t skillId, uint8_t lockState);
struct ShopBuyEntry {
    uint8_t layer = 0;
    uint32_t serial = 0;
    uint16_t amount = 0;
};
void SendShopBuy(uint8_t* buffer, uint32_t vendorSerial, std::span<const ShopBuyEntry> entries);
// Takes the click in window coordinates; the message carries x - 24 and y - 31.
void SendMapPinCommand(uint8_t* buffer, uint32_t mapSerial, uint8_t action, uint8_t pin, int32_t windowX,
                       int32_t windowY);
void SendPlayCharacter(uint8_t* buffer, const char* name, const uint8_t* loginBlock, uint32_t slot,
                       uint32_t localAddress);
// A request for one page that is not loaded.
void SendBookPageRequest(uint8_t* buffer, uint32_t bookSerial, uint16_t page);
// One page with its lines (UTF-8, each cut to 239 bytes).
void SendBookPage(uint8_t* buffer, uint32_t bookSerial, uint16_t page,
                  std::span<const std::string_view> lines);
// Type 0 object, 1 ground.
void SendTargetResponse(uint8_t* buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags,
                        uint32_t serial, uint16_t x, uint16_t y, int16_t z, uint16_t graphic);
// Action 1 closes the trade, 2 changes the acceptance box (value 1 checked, 0 not).
void SendTradeAction(uint8_t* buffer, uint8_t action, uint32_t containerSerial, uint32_t value);
// Sub-command 3 asks for a whole message, 4 for its summary.
void SendBulletinRequest(uint8_t* buffer, uint8_t subCommand, uint32_t boardSerial, uint32_t messageSerial);
// A post: the subject and lines as UTF-8, each cut to 254 bytes.
void SendBulletinPost(uint8_t* buffer, uint32_t boardSerial, uint32_t replyTo, std::string_view subject,
                      std::span<const std::string_view> lines);
void SendWarMode(uint8_t* buffer, uint8_t war, uint8_t styleA, uint8_t styleB, uint8_t styleC);
void SendRename(uint8_t* buffer, uint32_t serial, const char* name);
// Index 1-based, 0 when cancelled (graphic and hue 0 then).
void SendMenuChoice(uint8_t* buffer, uint32_t menuSerial, uint16_t menuId, uint16_t index, uint16_t graphic,
                    uint16_t hue);
// 0x80, 0xCF, 0x91 and 0x83 carry the password: the caller wipes the buffer once the
// message is queued.
void SendAccountLogin(uint8_t* buffer, const char* account, const char* password, uint8_t nextLoginKey);
void SendDeleteCharacter(uint8_t* buffer, const char* password, uint32_t slot, uint32_t localAddress);
void SendGameLogin(uint8_t* buffer, uint32_t key, const char* account, const char* password);
// Title (UTF-8, at most 59 bytes) and author (at most 29) in fixed fields.
void SendBookHeader(uint8_t* buffer, uint32_t bookSerial, std::string_view title, std::string_view author);
void SendDyeChoice(uint8_t* buffer, uint32_t tubSerial, uint16_t requestWord, uint16_t hue);
void SendNameRequest(uint8_t* buffer, uint32_t serial);
// 0x9A: prompt serial, prompt id, answer type (1 answered, 0 cancelled), the text with its zero.
void SendAsciiPromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                          const char* text);
// 0x9B: the byte, then the text in a zero-padded 256-byte field.
void SendHelpPage(uint8_t* buffer, uint8_t value, const char* text);
struct ShopSellEntry {
    uint32_t serial = 0;
    uint16_t amount = 0;
};
void SendShopSell(uint8_t* buffer, uint32_t vendorSerial, std::span<const ShopSellEntry> entries);
void SendSelectServer(uint8_t* buffer, uint16_t serverId);
// 0xB8 asking for the profile of a character.
void SendProfileRequest(uint8_t* buffer, uint32_t serial);
// 0xB8 carrying the player's edited profile text (at most 0xFFFF characters are counted); the
// buffer holds 12 bytes plus 2 per character.
void SendProfileUpdate(uint8_t* buffer, uint32_t serial, std::u16string_view text);
// Next 1 for the next tip, 0 for the previous one.
void SendTipRequest(uint8_t* buffer, uint16_t lastTip, uint8_t next);
void SendTextEntryReply(uint8_t* buffer, uint32_t dialogId, uint16_t dialogType, uint8_t ok,
                        std::string_view text);
// The first three letters of the language code.
void SendPopupHelpRequest(uint8_t* buffer, uint32_t serial, const char* language);
// The reply's characters low byte first, without a terminator.
void SendUnicodePromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                            const char* language, std::u16string_view text);
// The 196 bytes of a map block as read from the data file.
void SendMapBlockMismatch(uint8_t* buffer, uint32_t blockNumber, uint16_t word, const uint8_t* block);
void SendUpdateRange(uint8_t* buffer, uint8_t range);
// The internet-game-room id in a 16-byte field.
void SendIgrAccountLogin(uint8_t* buffer, const char* account, const char* password, uint8_t nextLoginKey,
                         const char* igrId);
void SendBookHeaderUnicode(uint8_t* buffer, uint32_t bookSerial, std::string_view title,
                           std::string_view author);
// The hardware survey record as message 0xD9 carries it (268 bytes).
struct HardwareInfo {
    uint32_t instanceId = 0;
    uint32_t osMajor = 0;
    uint32_t osMinor = 0;
    uint32_t osRevision = 0;
    uint8_t cpuManufacturer = 0;
    uint32_t cpuFamily = 0;
    uint32_t cpuModel = 0;
    uint32_t cpuClockMhz = 0;
    uint8_t cpuCount = 0;
    uint32_t memoryMb = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint32_t screenDepth = 0;
    uint16_t directXMajor = 0;
    uint16_t directXMinor = 0;
    char16_t videoCardDescription[64] = {};
    uint32_t videoCardVendorId = 0;
    uint32_t videoCardDeviceId = 0;
    uint32_t videoCardMemoryMb = 0;
    uint8_t distribution = 0;
    uint8_t clientsRunning = 0;
    uint8_t clientsInstalled = 0;
    uint8_t partialInstalled = 0;
    char16_t language[4] = {};
    uint8_t record[64] = {};
};
// 0xD9: the hardware survey's record (268 bytes).
void SendHardwareInfo(uint8_t* buffer, const HardwareInfo& info);
// 0xB5: the open-chat request for the chat name.
void SendOpenChat(uint8_t* buffer, const char16_t* chatName);
// 0xB3: a chat command: the 4-byte language code, then the letter and the argument (together cut
// at kChatCommandLimit characters) as UTF-16BE and a zero character. The buffer holds
// kChatCommandCapacity bytes.
inline constexpr size_t kChatCommandLimit = 2047;
inline constexpr size_t kChatCommandCapacity = 3 + 4 + 2 * (kChatCommandLimit + 1);
void SendChatCommand(uint8_t* buffer, const char* language, char16_t letter, const char16_t* argument);
// 0xBD: the client's version text with its zero.
void SendClientVersion(uint8_t* buffer, const char* version);

// 0xBF with its sub-command word; the caller appends the rest.
void BeginGeneralInfo(uint8_t* buffer, uint16_t subCommand);
// 0xBF 0x05: the game window's size.
void SendGameWindowSize(uint8_t* buffer, uint32_t width, uint32_t height);
// 0xBF 0x0B: the three-letter language code and a zero.
void SendClientLanguage(uint8_t* buffer, const char* language);
// 0xBF 0x0F: the byte 0x0A and the low 8 bits of the map-file mask.
void SendMapFileMaskInfo(uint8_t* buffer, uint32_t mapFileMask);

// One field of the typed command 0xD7: kind 0 a 32-bit value, 2 a UTF-16 text (zero-ended,
// null for none), 3 a point. Kind -1 ends the list early; any other kind writes nothing.
struct TypedCommandField {
    int32_t kind = 0;
    uint32_t value = 0;
    const char16_t* text = nullptr;
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
};
// 0xD7: serial, sub-command, the fields, then the byte 0x0A.
void SendTypedCommand(uint8_t* buffer, uint32_t serial, uint16_t subCommand,
                      std::span<const TypedCommandField> fields);

// 0xBF sub-commands 0x09 and 0x0A, sent at once.
void SendWrestleDisarm();
void SendWrestleStun();

// 0xBF sub-commands 0x07 and 0x0C, sent at once while a game connection object exists.
void SendPointerArrowClick(uint8_t button);
void SendStatusBarClosed(uint32_t serial);
// 0xBF sub-command 0x1A: a stat's lock (0 strength, 1 dexterity, 2 intelligence) is now state
// (0 up, 1 down, 2 locked).
void SendStatLockChange(uint8_t stat, uint8_t state);

// 0xB1: the answer to a server-described gump: serial, gump id, button, the switches that are
// on, then each text entry (id, character count, UTF-16 characters). Switches, then entries,
// are left out from the first one that would take the message past 65535 bytes. Returns the
// whole message (its length word in host order, as every built message).
struct GumpReplyEntry {
    uint16_t id = 0;
    std::u16string_view text;
};
std::vector<uint8_t> BuildGumpReply(uint32_t serial, uint32_t gumpId, uint32_t buttonId,
                                    std::span<const uint32_t> switches,
                                    std::span<const GumpReplyEntry> entries);
// 0xB1 in its short form of 15 bytes: the player asks about a virtue (its gump art).
void SendVirtueRequest(uint8_t* buffer, uint32_t playerSerial, uint32_t art);

// Sends a built message (its length from the message itself) with SendGameMessage.
void SendBuiltMessage(const uint8_t* buffer);
// Builds a message that names one object (a builder of the SendDoubleClick kind) and sends it.
void SendSerialMessage(void (*build)(uint8_t*, uint32_t), uint32_t serial);
