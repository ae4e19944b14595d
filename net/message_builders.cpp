/*
 * Lays out the client's outgoing messages. A builder starts the buffer with BeginMessage, or
 * BeginGeneralInfo for 0xBF, and appends fields; the writers take no position, so the order of
 * calls is the wire order. Functions that take a writable buffer only fill it, even when named
 * Send, and the caller must make it large enough and send it. Those without one build the message
 * locally and send it, except BuildGumpReply, which returns it in a vector. The helpers at the top
 * write cut, padded and counted text.
 */
#include "net/message_builders.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"

namespace {

constexpr size_t kHelpTextField = 256;
constexpr size_t kMapBlockBytes = 196;
constexpr int32_t kMapLeftMargin = 24;
constexpr int32_t kMapTopMargin = 31;
// The text bytes of one book line; with its zero a line takes at most 240.
constexpr size_t kBookLineBytes = 239;
// This width and the author's include a closing zero, so a title keeps at most 59 bytes of text
// and an author 29.
constexpr size_t kBookTitleField = 60;
constexpr size_t kBookAuthorField = 30;
constexpr size_t kBoardTextBytes = 254; // with its zero the count still fits a byte
constexpr size_t kIgrIdField = 16;
constexpr uint8_t kBulletinPost = 5;
constexpr uint8_t kShopBuyMarker = 2;
// Stands where SendBookPage writes its line count, and no lines follow it.
constexpr uint16_t kBookRequestLines = 0xFFFF;
// The largest value that a message's 16-bit length can hold.
constexpr size_t kMaxMessageSize = 65535;
// The gump id of the short 0xB1 that asks about a virtue.
constexpr uint32_t kVirtueRequest = 461;

// The span points into the text's own storage, so the text must outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Writes length bytes and a closing zero; null or empty text leaves only the zero. The length is
// not checked against the text here, so callers measure it first.
void WriteText(uint8_t* buffer, const char* text, size_t length) {
    if (text && length) WriteMessageBytes(buffer, {reinterpret_cast<const uint8_t*>(text), length});
    WriteMessageByte(buffer, 0);
}

// A fixed 8-bit field: the text up to its zero, cut to the width, zero-padded.
void WriteFixedText(uint8_t* buffer, const char* text, size_t width) {
    // Clearing the whole field supplies the padding. At width 4, "Ann" goes out as its three
    // letters and a zero, while "Anna" fills the field and leaves no zero.
    uint8_t field[256] = {};
    // A width above 256 is lowered to 256, so the field would then be narrower than the caller
    // asked for.
    width = std::min(width, sizeof field);
    if (text) std::memcpy(field, text, strnlen(text, width));
    WriteMessageBytes(buffer, {field, width});
}

// At most `limit` bytes of UTF-8, never ending inside a character.
std::string_view CutUtf8(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so end moves back. With the bytes 61 C3 A9 and limit 2, text[2]
    // is A9, end becomes 1 and only 61 is kept.
    size_t end = limit;
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// UTF-16 units low byte first, as the client keeps them in memory.
void WriteWideMemoryOrder(uint8_t* buffer, std::u16string_view text) {
    // Splitting each unit by hand fixes the order whatever the host's is: 0x0416 goes out as 16
    // 04.
    for (char16_t c : text) {
        WriteMessageByte(buffer, static_cast<uint8_t>(c));
        WriteMessageByte(buffer, static_cast<uint8_t>(c >> 8));
    }
}

// A byte count (the zero included) and the UTF-8 text with its zero; an empty subject
// is the single byte 0.
void WriteCountedUtf8(uint8_t* buffer, std::string_view text, bool emptyIsZero) {
    // Without a zero in the text, find gives npos and substr keeps all of it.
    const std::string_view cut = CutUtf8(text.substr(0, text.find('\0')), kBoardTextBytes);
    if (cut.empty() && emptyIsZero) {
        WriteMessageByte(buffer, 0);
        return;
    }
    // "Hi" goes out as 3, the two letters and a zero. An empty text with emptyIsZero false goes
    // out as 1 and 0.
    WriteMessageByte(buffer, static_cast<uint8_t>(cut.size() + 1));
    WriteMessageBytes(buffer, AsBytes(cut));
    WriteMessageByte(buffer, 0);
}

// A null block is replaced by zeroes of the same size, so the fields after it keep their offsets.
void WriteLoginBlock(uint8_t* buffer, const uint8_t* block) {
    const uint8_t zeroes[kLoginBlockSize] = {};
    WriteMessageBytes(buffer, {block ? block : zeroes, kLoginBlockSize});
}

// The width of the chat name without the zero that closes it.
constexpr int kChatNameChars = 30;

// UTF-16 units low byte first, as the record keeps them in memory.
void WriteWideField(uint8_t* buffer, const char16_t* text, size_t count) {
    // Copies exactly count units and does not stop at a zero, so text must point to at least that
    // many.
    for (size_t i = 0; i < count; ++i) {
        WriteMessageByte(buffer, static_cast<uint8_t>(text[i]));
        WriteMessageByte(buffer, static_cast<uint8_t>(text[i] >> 8));
    }
}

} // namespace

// The length comes from the message itself, so call this only after the last field is written.
void SendBuiltMessage(const uint8_t* buffer) {
    SendGameMessage({buffer, GetMessageLength(buffer)});
}

// Serves builders that need nothing but a serial, such as SendDoubleClick. The whole message must
// fit the 16 bytes here; a double click takes 5, the id and one dword.
void SendSerialMessage(void (*build)(uint8_t*, uint32_t), uint32_t serial) {
    uint8_t message[16] = {};
    build(message, serial);
    SendBuiltMessage(message);
}

void SendPing(uint8_t value) {
    uint8_t message[2];
    BeginMessage(message, 0x73);
    WriteMessageByte(message, value);
    SendGameMessage(message);
}

// The id, the 16-bit length and the sub-command take 5 bytes. The senders below size their arrays
// from that: SendStatusBarClosed adds a dword and needs 9.
void BeginGeneralInfo(uint8_t* buffer, uint16_t subCommand) {
    BeginMessage(buffer, 0xBF);
    WriteMessageWord(buffer, subCommand);
}

void SendAttackRequest(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x05);
    WriteMessageDword(buffer, serial);
}

void SendDoubleClick(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x06);
    WriteMessageDword(buffer, serial);
}

void SendPickUpItem(uint8_t* buffer, uint32_t serial, uint16_t amount) {
    BeginMessage(buffer, 0x07);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, amount);
}

// The cast keeps the bit pattern of a negative height, so z -5 goes out as 0xFB.
void SendDropItem(uint8_t* buffer, uint32_t serial, uint16_t x, uint16_t y, int8_t z,
                  uint32_t containerSerial) {
    BeginMessage(buffer, 0x08);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, x);
    WriteMessageWord(buffer, y);
    WriteMessageByte(buffer, static_cast<uint8_t>(z));
    WriteMessageDword(buffer, containerSerial);
}

void SendSingleClick(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x09);
    WriteMessageDword(buffer, serial);
}

void SendStatusRequest(uint8_t* buffer, uint8_t requestType, uint32_t serial) {
    BeginMessage(buffer, 0x34);
    WriteMessageDword(buffer, kMessagePattern);
    WriteMessageByte(buffer, requestType);
    WriteMessageDword(buffer, serial);
}

void SendEquipItem(uint8_t* buffer, uint32_t serial, uint8_t layer, uint32_t wearerSerial) {
    BeginMessage(buffer, 0x13);
    WriteMessageDword(buffer, serial);
    WriteMessageByte(buffer, layer);
    WriteMessageDword(buffer, wearerSerial);
}

void SendMoveResync(uint8_t* buffer) {
    BeginMessage(buffer, 0x22);
    WriteMessageByte(buffer, 0);
    WriteMessageByte(buffer, 0);
}

void SendDeathChoice(uint8_t* buffer, uint8_t choice) {
    BeginMessage(buffer, 0x2C);
    WriteMessageByte(buffer, choice);
}

// The sequence and the key are written as given; nothing here advances the one or uses up the
// other, so the caller keeps track of both.
void SendWalkRequest(uint8_t* buffer, uint8_t direction, uint8_t sequence, uint32_t fastWalkKey) {
    BeginMessage(buffer, 0x02);
    WriteMessageByte(buffer, direction);
    WriteMessageByte(buffer, sequence);
    WriteMessageDword(buffer, fastWalkKey);
}

void SendWarMode(uint8_t* buffer, uint8_t war, uint8_t styleA, uint8_t styleB, uint8_t styleC) {
    BeginMessage(buffer, 0x72);
    WriteMessageByte(buffer, war);
    WriteMessageByte(buffer, styleA);
    WriteMessageByte(buffer, styleB);
    WriteMessageByte(buffer, styleC);
}

void SendUpdateRange(uint8_t* buffer, uint8_t range) {
    BeginMessage(buffer, 0xC8);
    WriteMessageByte(buffer, range);
}

// A non-null block must point to 196 bytes. Null sends as many zeroes, so the message has the same
// size either way.
void SendMapBlockMismatch(uint8_t* buffer, uint32_t blockNumber, uint16_t word, const uint8_t* block) {
    BeginMessage(buffer, 0xC5);
    WriteMessageDword(buffer, blockNumber);
    WriteMessageWord(buffer, word);
    if (block) {
        WriteMessageBytes(buffer, {block, kMapBlockBytes});
    } else {
        const uint8_t zeroes[kMapBlockBytes] = {};
        WriteMessageBytes(buffer, zeroes);
    }
}

// The text field is 256 bytes whatever the text's length. Shorter text is padded with zeroes; text
// of 256 bytes or more is cut and leaves no closing zero.
void SendHelpPage(uint8_t* buffer, uint8_t value, const char* text) {
    BeginMessage(buffer, 0x9B);
    WriteMessageByte(buffer, value);
    uint8_t field[kHelpTextField] = {};
    if (text) std::memcpy(field, text, strnlen(text, kHelpTextField));
    WriteMessageBytes(buffer, field);
}

// The length is an upper limit, since the text also ends at its first zero. "abcdef" with length 4
// sends "abcd" and a zero; "ab" with length 4 sends "ab" and a zero.
void SendTextCommand(uint8_t* buffer, uint8_t type, const char* text, uint32_t length) {
    BeginMessage(buffer, 0x12);
    WriteMessageByte(buffer, type);
    WriteText(buffer, text, text ? strnlen(text, length) : 0);
}

// The reply text is not cut, so the buffer must hold 16 bytes more than the text: the id 1, the
// length 2, three dwords 12 and the closing zero 1.
void SendAsciiPromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                          const char* text) {
    BeginMessage(buffer, 0x9A);
    WriteMessageDword(buffer, promptSerial);
    WriteMessageDword(buffer, promptId);
    WriteMessageDword(buffer, response);
    WriteText(buffer, text, text ? std::strlen(text) : 0);
}

// Writes a list of typed fields. Each starts with its kind byte, which tells the reader how to
// read what follows, and 0x0A ends the list. A single field of kind 0 with value 7 gives 00, the
// dword 7 and 0A.
void SendTypedCommand(uint8_t* buffer, uint32_t serial, uint16_t subCommand,
                      std::span<const TypedCommandField> fields) {
    BeginMessage(buffer, 0xD7);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, subCommand);
    for (const TypedCommandField& field : fields) {
        // Kind -1 ends the list early, so a caller can pass a fixed array whose tail is unused.
        if (field.kind == -1) break;
        // A kind the server does not know would shift every later field: it writes nothing.
        switch (field.kind) {
        case 0:
            WriteMessageByte(buffer, 0x00);
            WriteMessageDword(buffer, field.value);
            break;
        case 2: {
            // Null text is sent as a count of 0 with no characters after it.
            const std::u16string_view text =
                field.text ? std::u16string_view(field.text).substr(0, 0xFFFF) : std::u16string_view();
            WriteMessageByte(buffer, 0x02);
            WriteMessageWord(buffer, static_cast<uint16_t>(text.size()));
            for (char16_t c : text)
                WriteMessageWord(buffer, c);
            break;
        }
        case 3:
            WriteMessageByte(buffer, 0x03);
            WriteMessageWord(buffer, field.x);
            WriteMessageWord(buffer, field.y);
            WriteMessageByte(buffer, static_cast<uint8_t>(field.z));
            break;
        default:
            break;
        }
    }
    // The end mark is written even when the list is empty or ends early.
    WriteMessageByte(buffer, 0x0A);
}

void SendWrestleDisarm() {
    uint8_t message[5];
    BeginGeneralInfo(message, 0x09);
    SendBuiltMessage(message);
}

void SendWrestleStun() {
    uint8_t message[5];
    BeginGeneralInfo(message, 0x0A);
    SendBuiltMessage(message);
}

void SendCreateCharacter(uint8_t* buffer, const CreateCharacterRequest& r) {
    BeginMessage(buffer, 0x00);
    WriteMessageDword(buffer, kMessagePattern);
    WriteMessageWord(buffer, 0xFFFF);
    WriteMessageWord(buffer, 0xFFFF);
    WriteMessageByte(buffer, 0);
    WriteFixedText(buffer, r.name, kNameFieldSize);
    WriteLoginBlock(buffer, r.loginBlock);
    WriteMessageByte(buffer, r.female ? 1 : 0);
    // Each of the three stats is raised to at least 10: a strength of 8 goes out as 10, and 45
    // stays 45.
    WriteMessageByte(buffer, std::max<uint8_t>(r.strength, 10));
    WriteMessageByte(buffer, std::max<uint8_t>(r.dexterity, 10));
    WriteMessageByte(buffer, std::max<uint8_t>(r.intelligence, 10));
    // Skill ids and values alternate on the wire, as three pairs, rather than going out as two
    // lists.
    for (int i = 0; i < 3; ++i) {
        WriteMessageByte(buffer, r.skillIds[i]);
        WriteMessageByte(buffer, r.skillValues[i]);
    }
    // The hues of this message go out one higher than the request holds them, so a skinHue of 0 is
    // sent as 1.
    WriteMessageWord(buffer, static_cast<uint16_t>(r.skinHue + 1));
    WriteMessageWord(buffer, r.hairStyle);
    WriteMessageWord(buffer, static_cast<uint16_t>(r.hairHue + 1));
    // A female character sends style 0 whatever the request holds. The hue after it is still
    // written, so the layout does not change.
    WriteMessageWord(buffer, r.female ? 0 : r.facialHairStyle);
    WriteMessageWord(buffer, static_cast<uint16_t>(r.facialHairHue + 1));
    WriteMessageByte(buffer, r.serverIndex);
    WriteMessageByte(buffer, r.cityIndex);
    WriteMessageDword(buffer, r.slot);
    WriteMessageDword(buffer, r.localAddress);
    WriteMessageWord(buffer, static_cast<uint16_t>(r.shirtHue + 1));
    WriteMessageWord(buffer, static_cast<uint16_t>(r.trousersHue + 1));
}

void SendDisconnect(uint8_t* buffer) {
    BeginMessage(buffer, 0x01);
    WriteMessageDword(buffer, 0xFFFFFFFF);
}

// Shares id 0x12 with SendTextCommand and is told apart by the type byte 0xF7. The page id ends
// with a zero, the action has a byte count and no zero, and the two wide texts have both.
void SendGMQueueCommand(uint8_t* buffer, const char* pageId, std::string_view action,
                        std::u16string_view first, std::u16string_view second) {
    BeginMessage(buffer, 0x12);
    WriteMessageByte(buffer, 0xF7);
    WriteText(buffer, pageId, pageId ? std::strlen(pageId) : 0);
    WriteMessageWord(buffer, static_cast<uint16_t>(action.size()));
    WriteMessageBytes(buffer, AsBytes(action));
    for (std::u16string_view text : {first, second}) {
        // The count is in bytes and includes the closing zero unit: "ab" gives 2 * (2 + 1) = 6.
        WriteMessageWord(buffer, static_cast<uint16_t>(2 * (text.size() + 1)));
        WriteWideMemoryOrder(buffer, text);
        // The explicit length 1 makes a view of one zero unit. Built from the literal alone, the
        // view would be empty and the text would lack its end.
        WriteWideMemoryOrder(buffer, std::u16string_view(u"\0", 1));
    }
}

void SendSkillLock(uint8_t* buffer, uint16_t skillId, uint8_t lockState) {
    BeginMessage(buffer, 0x3A);
    WriteMessageWord(buffer, skillId);
    WriteMessageByte(buffer, lockState);
}

// No entry count is written, so the end of the message ends the list. An entry takes 7 bytes, the
// layer 1, the serial 4 and the amount 2, so two entries add 14.
void SendShopBuy(uint8_t* buffer, uint32_t vendorSerial, std::span<const ShopBuyEntry> entries) {
    BeginMessage(buffer, 0x3B);
    WriteMessageDword(buffer, vendorSerial);
    WriteMessageByte(buffer, kShopBuyMarker);
    for (const ShopBuyEntry& entry : entries) {
        WriteMessageByte(buffer, entry.layer);
        WriteMessageDword(buffer, entry.serial);
        WriteMessageWord(buffer, entry.amount);
    }
}

// Turns window coordinates into map coordinates by taking off the margins: the window point (100,
// 100) is sent as (76, 69). A point inside a margin gives a negative difference, which wraps in
// the 16-bit word.
void SendMapPinCommand(uint8_t* buffer, uint32_t mapSerial, uint8_t action, uint8_t pin, int32_t windowX,
                       int32_t windowY) {
    BeginMessage(buffer, 0x56);
    WriteMessageDword(buffer, mapSerial);
    WriteMessageByte(buffer, action);
    WriteMessageByte(buffer, pin);
    WriteMessageWord(buffer, static_cast<uint16_t>(windowX - kMapLeftMargin));
    WriteMessageWord(buffer, static_cast<uint16_t>(windowY - kMapTopMargin));
}

void SendPlayCharacter(uint8_t* buffer, const char* name, const uint8_t* loginBlock, uint32_t slot,
                       uint32_t localAddress) {
    BeginMessage(buffer, 0x5D);
    WriteMessageDword(buffer, kMessagePattern);
    WriteFixedText(buffer, name, kNameFieldSize);
    WriteLoginBlock(buffer, loginBlock);
    WriteMessageDword(buffer, slot);
    WriteMessageDword(buffer, localAddress);
}

// Uses the layout of SendBookPage up to the line count, and ends there.
void SendBookPageRequest(uint8_t* buffer, uint32_t bookSerial, uint16_t page) {
    BeginMessage(buffer, 0x66);
    WriteMessageDword(buffer, bookSerial);
    WriteMessageWord(buffer, 1);
    WriteMessageWord(buffer, page);
    WriteMessageWord(buffer, kBookRequestLines);
}

void SendBookPage(uint8_t* buffer, uint32_t bookSerial, uint16_t page,
                  std::span<const std::string_view> lines) {
    BeginMessage(buffer, 0x66);
    WriteMessageDword(buffer, bookSerial);
    WriteMessageWord(buffer, 1);
    WriteMessageWord(buffer, page);
    WriteMessageWord(buffer, static_cast<uint16_t>(lines.size()));
    for (std::string_view line : lines) {
        // A line ends at its first zero, because a zero inside it would read as one more line than
        // the count announces. An empty line still sends its closing zero, which keeps the count
        // right.
        const std::string_view cut = CutUtf8(line.substr(0, line.find('\0')), kBookLineBytes);
        WriteMessageBytes(buffer, AsBytes(cut));
        WriteMessageByte(buffer, 0);
    }
}

void SendTargetResponse(uint8_t* buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags,
                        uint32_t serial, uint16_t x, uint16_t y, int16_t z, uint16_t graphic) {
    BeginMessage(buffer, 0x6C);
    WriteMessageByte(buffer, type);
    WriteMessageDword(buffer, cursorId);
    WriteMessageByte(buffer, cursorFlags);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, x);
    WriteMessageWord(buffer, y);
    // The sign survives as a bit pattern: a z of -5 goes out as 0xFFFB.
    WriteMessageWord(buffer, static_cast<uint16_t>(z));
    WriteMessageWord(buffer, graphic);
}

// The closing dword and byte are fixed zeroes, so the fields take the same space for each action.
void SendTradeAction(uint8_t* buffer, uint8_t action, uint32_t containerSerial, uint32_t value) {
    BeginMessage(buffer, 0x6F);
    WriteMessageByte(buffer, action);
    WriteMessageDword(buffer, containerSerial);
    WriteMessageDword(buffer, value);
    WriteMessageDword(buffer, 0);
    WriteMessageByte(buffer, 0);
}

// Shares id 0x71 with SendBulletinPost, which writes its own sub-command 5 and adds the text after
// the two serials.
void SendBulletinRequest(uint8_t* buffer, uint8_t subCommand, uint32_t boardSerial, uint32_t messageSerial) {
    BeginMessage(buffer, 0x71);
    WriteMessageByte(buffer, subCommand);
    WriteMessageDword(buffer, boardSerial);
    WriteMessageDword(buffer, messageSerial);
}

void SendBulletinPost(uint8_t* buffer, uint32_t boardSerial, uint32_t replyTo, std::string_view subject,
                      std::span<const std::string_view> lines) {
    BeginMessage(buffer, 0x71);
    WriteMessageByte(buffer, kBulletinPost);
    WriteMessageDword(buffer, boardSerial);
    WriteMessageDword(buffer, replyTo);
    WriteCountedUtf8(buffer, subject, true);
    // The count goes out in one byte, so lines after the 255th are dropped. Without the limit, 300
    // lines would be announced as 44.
    const size_t count = std::min<size_t>(lines.size(), 255);
    WriteMessageByte(buffer, static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        WriteCountedUtf8(buffer, lines[i], false);
}

void SendRename(uint8_t* buffer, uint32_t serial, const char* name) {
    BeginMessage(buffer, 0x75);
    WriteMessageDword(buffer, serial);
    WriteFixedText(buffer, name, kNameFieldSize);
}

void SendMenuChoice(uint8_t* buffer, uint32_t menuSerial, uint16_t menuId, uint16_t index, uint16_t graphic,
                    uint16_t hue) {
    BeginMessage(buffer, 0x7D);
    WriteMessageDword(buffer, menuSerial);
    WriteMessageWord(buffer, menuId);
    WriteMessageWord(buffer, index);
    WriteMessageWord(buffer, graphic);
    WriteMessageWord(buffer, hue);
}

// The password stays in the buffer as plain text, so the caller should wipe it after queueing, as
// SendAccountLoginMessage does.
void SendAccountLogin(uint8_t* buffer, const char* account, const char* password, uint8_t nextLoginKey) {
    BeginMessage(buffer, 0x80);
    WriteFixedText(buffer, account, kNameFieldSize);
    WriteFixedText(buffer, password, kNameFieldSize);
    WriteMessageByte(buffer, nextLoginKey);
}

void SendDeleteCharacter(uint8_t* buffer, const char* password, uint32_t slot, uint32_t localAddress) {
    BeginMessage(buffer, 0x83);
    WriteFixedText(buffer, password, kNameFieldSize);
    WriteMessageDword(buffer, slot);
    WriteMessageDword(buffer, localAddress);
}

void SendGameLogin(uint8_t* buffer, uint32_t key, const char* account, const char* password) {
    BeginMessage(buffer, 0x91);
    WriteMessageDword(buffer, key);
    WriteFixedText(buffer, account, kNameFieldSize);
    WriteFixedText(buffer, password, kNameFieldSize);
}

void SendBookHeader(uint8_t* buffer, uint32_t bookSerial, std::string_view title, std::string_view author) {
    BeginMessage(buffer, 0x93);
    WriteMessageDword(buffer, bookSerial);
    WriteMessageByte(buffer, 0);
    WriteMessageByte(buffer, 0);
    WriteMessageWord(buffer, 0);
    for (auto [text, field] : {std::pair{title, kBookTitleField}, std::pair{author, kBookAuthorField}}) {
        // Sized for the wider title field and cleared on each pass, so the author's padding holds
        // nothing of the title.
        uint8_t bytes[kBookTitleField] = {};
        // Keeping one byte less than the field leaves its last byte zero, even for text that had
        // to be cut.
        const std::string_view cut = CutUtf8(text.substr(0, text.find('\0')), field - 1);
        std::memcpy(bytes, cut.data(), cut.size());
        WriteMessageBytes(buffer, {bytes, field});
    }
}

void SendDyeChoice(uint8_t* buffer, uint32_t tubSerial, uint16_t requestWord, uint16_t hue) {
    BeginMessage(buffer, 0x95);
    WriteMessageDword(buffer, tubSerial);
    WriteMessageWord(buffer, requestWord);
    WriteMessageWord(buffer, hue);
}

void SendNameRequest(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x98);
    WriteMessageDword(buffer, serial);
}

// Unlike SendShopBuy, this writes an entry count, and its entries have no layer: 6 bytes each, the
// serial and the amount.
void SendShopSell(uint8_t* buffer, uint32_t vendorSerial, std::span<const ShopSellEntry> entries) {
    BeginMessage(buffer, 0x9F);
    WriteMessageDword(buffer, vendorSerial);
    WriteMessageWord(buffer, static_cast<uint16_t>(entries.size()));
    for (const ShopSellEntry& entry : entries) {
        WriteMessageDword(buffer, entry.serial);
        WriteMessageWord(buffer, entry.amount);
    }
}

void SendSelectServer(uint8_t* buffer, uint16_t serverId) {
    BeginMessage(buffer, 0xA0);
    WriteMessageWord(buffer, serverId);
}

// The byte 0 marks a request; SendProfileUpdate sends 1 in the same place under the same id.
void SendProfileRequest(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0xB8);
    WriteMessageByte(buffer, 0);
    WriteMessageDword(buffer, serial);
}

// The count is in characters and no zero closes the text. The buffer needs 12 bytes plus 2 for
// each character, so "abc" takes 18. The limit works out to (65535 - 12) / 2 = 32761 characters.
void SendProfileUpdate(uint8_t* buffer, uint32_t serial, std::u16string_view text) {
    // The whole message must stay within its 16-bit length.
    const size_t count = std::min(text.size(), (kMaxMessageSize - 12) / 2);
    BeginMessage(buffer, 0xB8);
    WriteMessageByte(buffer, 1);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, 1);
    WriteMessageWord(buffer, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        WriteMessageWord(buffer, static_cast<uint16_t>(text[i]));
}

void SendTipRequest(uint8_t* buffer, uint16_t lastTip, uint8_t next) {
    BeginMessage(buffer, 0xA7);
    WriteMessageWord(buffer, lastTip);
    WriteMessageByte(buffer, next);
}

void SendTextEntryReply(uint8_t* buffer, uint32_t dialogId, uint16_t dialogType, uint8_t ok,
                        std::string_view text) {
    // Without a zero, find gives npos and min picks the limit. The limit keeps the message within
    // its 16-bit length: 12 bytes before the text, 65520 of text and the closing zero make 65533.
    const std::string_view cut = text.substr(0, std::min(text.find('\0'), size_t{0xFFF0}));
    BeginMessage(buffer, 0xAC);
    WriteMessageDword(buffer, dialogId);
    WriteMessageWord(buffer, dialogType);
    WriteMessageByte(buffer, ok);
    WriteMessageWord(buffer, static_cast<uint16_t>(cut.size() + 1));
    WriteMessageBytes(buffer, AsBytes(cut));
    WriteMessageByte(buffer, 0);
}

// The text has neither a count nor a closing zero, so it runs to the end of the message and the
// reader must work out its size from the message length.
void SendUnicodePromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                            const char* language, std::u16string_view text) {
    BeginMessage(buffer, 0xC2);
    WriteMessageDword(buffer, promptSerial);
    WriteMessageDword(buffer, promptId);
    WriteMessageDword(buffer, response);
    WriteFixedText(buffer, language, 4);
    WriteWideMemoryOrder(buffer, text);
}

// Has the fields of SendAccountLogin in the same order and adds the id as a 16-byte field at the
// end.
void SendIgrAccountLogin(uint8_t* buffer, const char* account, const char* password, uint8_t nextLoginKey,
                         const char* igrId) {
    BeginMessage(buffer, 0xCF);
    WriteFixedText(buffer, account, kNameFieldSize);
    WriteFixedText(buffer, password, kNameFieldSize);
    WriteMessageByte(buffer, nextLoginKey);
    WriteFixedText(buffer, igrId, kIgrIdField);
}

// Sends the same two texts as SendBookHeader, cut at the same limits, but counted instead of
// padded. A title "Log" goes out as the count 4, three letters and a zero, where the other form
// uses 60 bytes.
void SendBookHeaderUnicode(uint8_t* buffer, uint32_t bookSerial, std::string_view title,
                           std::string_view author) {
    BeginMessage(buffer, 0xD4);
    WriteMessageDword(buffer, bookSerial);
    WriteMessageByte(buffer, 0);
    WriteMessageByte(buffer, 0);
    WriteMessageWord(buffer, 0);
    for (auto [text, field] : {std::pair{title, kBookTitleField}, std::pair{author, kBookAuthorField}}) {
        const std::string_view cut = CutUtf8(text.substr(0, text.find('\0')), field - 1);
        WriteMessageWord(buffer, static_cast<uint16_t>(cut.size() + 1));
        WriteMessageBytes(buffer, AsBytes(cut));
        WriteMessageByte(buffer, 0);
    }
}

// The loops group neighbouring fields of equal width, and the order inside each list is the wire
// order. Moving or adding an entry shifts the fields after it.
void SendHardwareInfo(uint8_t* buffer, const HardwareInfo& h) {
    BeginMessage(buffer, 0xD9);
    WriteMessageByte(buffer, 2);
    for (uint32_t v : {h.instanceId, h.osMajor, h.osMinor, h.osRevision})
        WriteMessageDword(buffer, v);
    WriteMessageByte(buffer, h.cpuManufacturer);
    for (uint32_t v : {h.cpuFamily, h.cpuModel, h.cpuClockMhz})
        WriteMessageDword(buffer, v);
    WriteMessageByte(buffer, h.cpuCount);
    for (uint32_t v : {h.memoryMb, h.screenWidth, h.screenHeight, h.screenDepth})
        WriteMessageDword(buffer, v);
    WriteMessageWord(buffer, h.directXMajor);
    WriteMessageWord(buffer, h.directXMinor);
    // Takes 128 bytes however short the description is, so the fields after it keep their offsets.
    WriteWideField(buffer, h.videoCardDescription, 64);
    for (uint32_t v : {h.videoCardVendorId, h.videoCardDeviceId, h.videoCardMemoryMb})
        WriteMessageDword(buffer, v);
    for (uint8_t v : {h.distribution, h.clientsRunning, h.clientsInstalled, h.partialInstalled})
        WriteMessageByte(buffer, v);
    WriteWideField(buffer, h.language, 4);
    WriteMessageBytes(buffer, h.record);
}

void SendOpenChat(uint8_t* buffer, const char16_t* chatName) {
    BeginMessage(buffer, 0xB5);
    WriteMessageByte(buffer, 0);
    bool ended = chatName == nullptr;
    for (int i = 0; i < kChatNameChars; ++i) {
        // Once ended is set the name is not read again, so nothing past its zero is touched. "Bob"
        // gives three letters and 27 zeroes before the closing one; a null name gives zeroes
        // throughout.
        const char16_t c = ended ? 0 : chatName[i];
        ended = ended || c == 0;
        WriteMessageWord(buffer, c);
    }
    WriteMessageWord(buffer, 0);
}

void SendChatCommand(uint8_t* buffer, const char* language, char16_t letter, const char16_t* argument) {
    BeginMessage(buffer, 0xB3);
    // The language takes four bytes whatever its length. After its first zero, or for null, the
    // rest are zeroes and the string is not read further.
    for (size_t i = 0, ended = 0; i < 4; ++i) {
        const uint8_t c = ended || !language ? 0 : static_cast<uint8_t>(language[i]);
        ended = ended || c == 0;
        WriteMessageByte(buffer, c);
    }
    WriteMessageWord(buffer, letter);
    // Starts at 1 because the command letter counts toward the limit, which leaves the argument
    // one character less than kChatCommandLimit.
    size_t written = 1;
    for (const char16_t* p = argument; p && *p && written < kChatCommandLimit; ++p, ++written)
        WriteMessageWord(buffer, *p);
    WriteMessageWord(buffer, 0);
}

// At most 64 characters of the version are sent, followed by a zero; a null version sends the zero
// alone.
void SendClientVersion(uint8_t* buffer, const char* version) {
    BeginMessage(buffer, 0xBD);
    WriteText(buffer, version, version ? strnlen(version, 64) : 0);
}

void SendGameWindowSize(uint8_t* buffer, uint32_t width, uint32_t height) {
    BeginGeneralInfo(buffer, 0x05);
    WriteMessageDword(buffer, width);
    WriteMessageDword(buffer, height);
}

void SendClientLanguage(uint8_t* buffer, const char* language) {
    BeginGeneralInfo(buffer, 0x0B);
    // A three-letter code fills this field without leaving a zero, which is why one is written
    // separately below.
    WriteFixedText(buffer, language, 3);
    WriteMessageByte(buffer, 0);
}

void SendMapFileMaskInfo(uint8_t* buffer, uint32_t mapFileMask) {
    BeginGeneralInfo(buffer, 0x0F);
    WriteMessageByte(buffer, 0x0A);
    // Only the low 8 bits are kept, though they go out as a full dword: a mask of 0x1FF is sent as
    // 0xFF.
    WriteMessageDword(buffer, mapFileMask & 0xFF);
}

void SendPointerArrowClick(uint8_t button) {
    // Without a game connection the click is dropped, and it is not kept for later.
    if (!g_GameConnection) return;
    uint8_t message[6];
    BeginGeneralInfo(message, 0x07);
    WriteMessageByte(message, button);
    SendBuiltMessage(message);
}

void SendStatusBarClosed(uint32_t serial) {
    if (!g_GameConnection) return;
    uint8_t message[9];
    BeginGeneralInfo(message, 0x0C);
    WriteMessageDword(message, serial);
    SendBuiltMessage(message);
}

void SendStatLockChange(uint8_t stat, uint8_t state) {
    if (!g_GameConnection) return;
    uint8_t message[7];
    BeginGeneralInfo(message, 0x1A);
    WriteMessageByte(message, stat);
    WriteMessageByte(message, state);
    SendBuiltMessage(message);
}

void SendPopupHelpRequest(uint8_t* buffer, uint32_t serial, const char* languageCode) {
    BeginMessage(buffer, 0xB6);
    WriteMessageDword(buffer, serial);
    WriteMessageByte(buffer, 0);
    const char* code = languageCode ? languageCode : "";
    const size_t length = strnlen(code, 3);
    // Past the end of the code zeroes are written, so "EN" gives two letters and a zero. Three
    // letters fill the field, and no closing zero follows.
    for (size_t i = 0; i < 3; ++i)
        WriteMessageByte(buffer, i < length ? static_cast<uint8_t>(code[i]) : 0);
}

// Measures the reply first, dropping what would exceed the 16-bit length, and then writes just
// what was counted. Both passes must agree on the sizes, since the writers are not told how large
// the vector is. Two switches and one entry of 5 characters give 23 + 8 + 14 = 45 bytes.
std::vector<uint8_t> BuildGumpReply(uint32_t serial, uint32_t gumpId, uint32_t buttonId,
                                    std::span<const uint32_t> switches,
                                    std::span<const GumpReplyEntry> entries) {
    // The header is the id 1, the length 2, three dwords 12 and the switch count 4. kCount is the
    // entry count, and kEntryHeader an entry's id and character count.
    constexpr size_t kHeader = 19, kCount = 4, kEntryHeader = 4;
    size_t size = kHeader + kCount;
    size_t switchCount = 0;
    // At most (65535 - 23) / 4 = 16378 switches fit, and the rest are left out.
    while (switchCount < switches.size() && size + 4 <= kMaxMessageSize) {
        size += 4;
        ++switchCount;
    }
    size_t entryCount = 0;
    // Entries are considered only when no switch had to be dropped.
    if (switchCount == switches.size())
        for (; entryCount < entries.size(); ++entryCount) {
            const size_t entrySize = kEntryHeader + 2 * entries[entryCount].text.size();
            // The first entry that does not fit ends the list, even if a later one is shorter, so
            // the entries sent are an unbroken run from the start. This also keeps each text's
            // size within its 16-bit count.
            if (size + entrySize > kMaxMessageSize) break;
            size += entrySize;
        }
    std::vector<uint8_t> message(size);
    BeginMessage(message.data(), 0xB1);
    WriteMessageDword(message.data(), serial);
    WriteMessageDword(message.data(), gumpId);
    WriteMessageDword(message.data(), buttonId);
    WriteMessageDword(message.data(), static_cast<uint32_t>(switchCount));
    for (size_t i = 0; i < switchCount; ++i)
        WriteMessageDword(message.data(), switches[i]);
    WriteMessageDword(message.data(), static_cast<uint32_t>(entryCount));
    for (size_t i = 0; i < entryCount; ++i) {
        WriteMessageWord(message.data(), entries[i].id);
        WriteMessageWord(message.data(), static_cast<uint16_t>(entries[i].text.size()));
        for (char16_t c : entries[i].text)
            WriteMessageWord(message.data(), static_cast<uint16_t>(c));
    }
    return message;
}

// Starts like a gump reply, with the art in the button's place, but ends after the three dwords
// and has no switch or entry counts. That makes 15 bytes: the id 1, the length 2 and the dwords
// 12.
void SendVirtueRequest(uint8_t* buffer, uint32_t playerSerial, uint32_t art) {
    BeginMessage(buffer, 0xB1);
    WriteMessageDword(buffer, playerSerial);
    WriteMessageDword(buffer, kVirtueRequest);
    WriteMessageDword(buffer, art);
}
