// One golden byte vector per outgoing message builder, as the message goes on the wire
// (the length word of a variable-length message big-endian).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pairs one builder call with the bytes it must produce. build gets a bare buffer pointer and no
// capacity, so the caller has to supply room for the whole message. Built runs it and returns the
// wire form, which is compared with expected, and name labels the case when the comparison fails.
struct BuilderCase {
    const char* name;
    std::function<void(uint8_t*)> build;
    Bytes expected;
};

// A built message as it goes on the wire.
Bytes Built(const std::function<void(uint8_t*)>& build) {
    // The 0xCC fill makes a byte the builder forgot to write stand out, where a zeroed buffer
    // would pass it off as a correct zero. A message run through here has to fit in 1024 bytes.
    std::vector<uint8_t> buffer(1024, 0xCC);
    build(buffer.data());
    // The length has to be read before the length word is turned: builders leave that word in host
    // order, and GetMessageLength reads it that way.
    const uint16_t length = GetMessageLength(buffer.data());
    buffer.resize(length);
    // A header of 3 is the id and a two-byte length word. In a fixed-length message bytes 1 and 2
    // are already payload, and swapping them would spoil it.
    if (GetMessageHeaderSize(buffer.data()) == 3) LengthWordToNetworkOrder(buffer.data());
    return buffer;
}

// Pieces of an expected message.
Bytes Cat(std::initializer_list<Bytes> parts) {
    // Joins the parts in the order given; an empty part adds nothing.
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes U16(uint16_t v) {
    // High byte first. A negative coordinate is written as its two's complement, so a z of -5 is
    // expected as U16(0xFFFB), that is FF FB.
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
Bytes U32(uint32_t v) {
    // High byte first, so 0x40000002 becomes 40 00 00 02.
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}
// A zero-padded field of the given width.
Bytes Field(std::string_view text, size_t width) {
    // Text longer than the width is cut, and then no zero follows it: the field is zero-terminated
    // only when the text is shorter than the width.
    Bytes out(width, 0);
    for (size_t i = 0; i < text.size() && i < width; ++i)
        out[i] = static_cast<uint8_t>(text[i]);
    return out;
}
// The text and its zero.
Bytes Z(std::string_view text) {
    // An empty text still gives one byte, the zero, which is how empty lines appear in the
    // expected messages.
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}
// A variable-length message: the id, the big-endian total length, the payload.
Bytes Var(uint8_t id, const Bytes& payload) {
    // The 3 added to the payload is the id and the length word itself, so Var(0xBF, U16(9)) is BF
    // 00 05 00 09. The cast limits the payload to 65532 bytes.
    return Cat({{id}, U16(static_cast<uint16_t>(payload.size() + 3)), payload});
}

TEST(MessageBuilders, EveryBuilderWritesItsExactFields) {
    // Each byte of the block differs from its neighbours (A0, A1, A2 and so on), so a block copied
    // from the wrong offset or cut short fails the comparison.
    uint8_t loginBlock[kLoginBlockSize] = {};
    for (size_t i = 0; i < kLoginBlockSize; ++i)
        loginBlock[i] = static_cast<uint8_t>(0xA0 + i);
    const Bytes block(loginBlock, loginBlock + kLoginBlockSize);
    // The second amount, 70, and the two different serials show that each entry is written with
    // its own values and in list order: one byte, the serial in four bytes, the amount in two.
    const ShopBuyEntry buys[] = {{0x1A, 0x40000001, 3}, {0x1B, 0x40000002, 70}};
    const ShopSellEntry sells[] = {{0x40000003, 2}};
    // The empty second line must still be counted and sent: the page goes out with a line count of
    // 2 and a lone zero for that line.
    const std::string_view pageLines[] = {"one", ""};
    // In a board post each line has a one-byte length that includes its zero, so "hi" is sent as
    // 3, 'h', 'i', 0 and the empty line as 1, 0.
    const std::string_view postLines[] = {"hi", ""};
    // The values are chosen so that what is sent differs from what is set wherever the builder
    // adjusts a field. The request points at loginBlock, which therefore has to outlive the build
    // call.
    CreateCharacterRequest create;
    create.name = "Nell";
    create.loginBlock = loginBlock;
    create.female = true;
    create.strength = 60;
    create.dexterity = 5; // sent as 10
    create.intelligence = 10;
    // Ids and values sit in separate arrays here but go out interleaved: 1, 50, 2, 30, 3, 20.
    create.skillIds[0] = 1, create.skillValues[0] = 50;
    create.skillIds[1] = 2, create.skillValues[1] = 30;
    create.skillIds[2] = 3, create.skillValues[2] = 20;
    // Hues are sent one higher than they are set: 0x3EA goes out as 0x3EB, the hair's 0x44E as
    // 0x44F, the shirt's 4 as 5 and the trousers' 9 as 10.
    create.skinHue = 0x3EA;
    create.hairStyle = 0x203B;
    create.hairHue = 0x44E;
    create.facialHairStyle = 0x2040; // a female character sends 0
    // The same step of one applies here, so the message carries a hue of 1 even though the facial
    // hair style beside it is sent as 0.
    create.facialHairHue = 0;
    // Server and city index take one byte each, so 255 is the largest city index the field can
    // hold; the slot after them takes four bytes.
    create.serverIndex = 2;
    create.cityIndex = 255;
    create.slot = 1;
    create.localAddress = 0;
    create.shirtHue = 4;
    create.trousersHue = 9;

    // Lambdas with [&] read the locals above, which live until the loop below has run. Text
    // encodings differ by message: 0x12 and 0xC2 expect UTF-16 low byte first, while 0xB3, 0xB5,
    // 0xB8 and 0xD7 expect it high byte first. Map pins go out with 24 and 31 subtracted, so (24,
    // 31) becomes (0, 0) and (0, 0) becomes FFE8, FFE1. The map file mask 0x1F3 is expected as
    // 0xF3, without its ninth bit.
    const BuilderCase cases[] = {
        {"0x00 create",
         [&](uint8_t* b) { SendCreateCharacter(b, create); },
         Cat({{0x00},
              U32(0xEDEDEDED),
              U16(0xFFFF),
              U16(0xFFFF),
              {0},
              Field("Nell", 30),
              block,
              {1, 60, 10, 10, 1, 50, 2, 30, 3, 20},
              U16(0x3EB),
              U16(0x203B),
              U16(0x44F),
              U16(0),
              U16(1),
              {2, 255},
              U32(1),
              U32(0),
              U16(5),
              U16(10)})},
        {"0x01 disconnect", [](uint8_t* b) { SendDisconnect(b); }, {0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"0x02 walk", [](uint8_t* b) { SendWalkRequest(b, 0x83, 7, 0x01020304); }, {0x02, 0x83, 7, 1, 2, 3, 4}},
        {"0x05 attack", [](uint8_t* b) { SendAttackRequest(b, 0xAABBCCDD); }, {0x05, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"0x06 double click", [](uint8_t* b) { SendDoubleClick(b, 0x80000001); }, {0x06, 0x80, 0, 0, 1}},
        {"0x07 pick up", [](uint8_t* b) { SendPickUpItem(b, 0x40000002, 300); }, {0x07, 0x40, 0, 0, 2, 0x01, 0x2C}},
        {"0x08 drop",
         [](uint8_t* b) { SendDropItem(b, 0x40000002, 0xFFFF, 0xFFFF, -1, 0xFFFFFFFF); },
         {0x08, 0x40, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"0x09 single click", [](uint8_t* b) { SendSingleClick(b, 5); }, {0x09, 0, 0, 0, 5}},
        {"0x12 text command", [](uint8_t* b) { SendTextCommand(b, 0x24, "12 0", 4); }, Var(0x12, Cat({{0x24}, Z("12 0")}))},
        {"0x12 GM queue",
         [](uint8_t* b) { SendGMQueueCommand(b, "P7", "CLOSE", u"ok", u""); },
         Var(0x12, Cat({{0xF7}, Z("P7"), U16(5), {'C', 'L', 'O', 'S', 'E'}, U16(6), {'o', 0, 'k', 0, 0, 0}, U16(2),
                        {0, 0}}))},
        {"0x13 equip", [](uint8_t* b) { SendEquipItem(b, 0x40000010, 25, 9); }, {0x13, 0x40, 0, 0, 0x10, 25, 0, 0, 0, 9}},
        {"0x22 resync", [](uint8_t* b) { SendMoveResync(b); }, {0x22, 0, 0}},
        {"0x2C death choice", [](uint8_t* b) { SendDeathChoice(b, 2); }, {0x2C, 2}},
        {"0x34 status", [](uint8_t* b) { SendStatusRequest(b, 4, 0x11); }, {0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x11}},
        {"0x3A skill lock", [](uint8_t* b) { SendSkillLock(b, 0x0102, 2); }, Var(0x3A, {1, 2, 2})},
        {"0x3B shop buy",
         [&](uint8_t* b) { SendShopBuy(b, 0x99, buys); },
         Var(0x3B, Cat({U32(0x99), {2}, {0x1A}, U32(0x40000001), U16(3), {0x1B}, U32(0x40000002), U16(70)}))},
        {"0x56 map pin", [](uint8_t* b) { SendMapPinCommand(b, 0x40000009, 1, 0, 24, 31); }, Cat({{0x56}, U32(0x40000009), {1, 0}, U16(0), U16(0)})},
        {"0x56 map pin removal",
         [](uint8_t* b) { SendMapPinCommand(b, 7, 4, 3, 0, 0); },
         Cat({{0x56}, U32(7), {4, 3}, U16(0xFFE8), U16(0xFFE1)})},
        {"0x5D play",
         [&](uint8_t* b) { SendPlayCharacter(b, "Nell", loginBlock, 2, 0); },
         Cat({{0x5D}, U32(0xEDEDEDED), Field("Nell", 30), block, U32(2), U32(0)})},
        {"0x66 page request", [](uint8_t* b) { SendBookPageRequest(b, 0x40000020, 3); }, Var(0x66, Cat({U32(0x40000020), U16(1), U16(3), U16(0xFFFF)}))},
        {"0x66 page",
         [&](uint8_t* b) { SendBookPage(b, 0x40000020, 3, pageLines); },
         Var(0x66, Cat({U32(0x40000020), U16(1), U16(3), U16(2), Z("one"), Z("")}))},
        {"0x66 empty page", [](uint8_t* b) { SendBookPage(b, 5, 1, {}); }, Var(0x66, Cat({U32(5), U16(1), U16(1), U16(0)}))},
        {"0x6C target",
         [](uint8_t* b) { SendTargetResponse(b, 1, 0x11223344, 2, 0, 100, 200, -5, 0x0EED); },
         Cat({{0x6C, 1}, U32(0x11223344), {2}, U32(0), U16(100), U16(200), U16(0xFFFB), U16(0x0EED)})},
        {"0x6F trade", [](uint8_t* b) { SendTradeAction(b, 2, 0x40000030, 1); }, Var(0x6F, Cat({{2}, U32(0x40000030), U32(1), U32(0), {0}}))},
        {"0x71 board request", [](uint8_t* b) { SendBulletinRequest(b, 4, 0x40000040, 0x40000041); }, Var(0x71, Cat({{4}, U32(0x40000040), U32(0x40000041)}))},
        {"0x71 board post",
         [&](uint8_t* b) { SendBulletinPost(b, 0x40000040, 0, "", postLines); },
         Var(0x71, Cat({{5}, U32(0x40000040), U32(0), {0}, {2}, {3}, Z("hi"), {1, 0}}))},
        {"0x71 board post with subject",
         [](uint8_t* b) { SendBulletinPost(b, 1, 2, "Re", {}); },
         Var(0x71, Cat({{5}, U32(1), U32(2), {3}, Z("Re"), {0}}))},
        {"0x72 war mode", [](uint8_t* b) { SendWarMode(b, 1, 2, 3, 4); }, {0x72, 1, 2, 3, 4}},
        {"0x75 rename", [](uint8_t* b) { SendRename(b, 0x1234, "Rex"); }, Cat({{0x75}, U32(0x1234), Field("Rex", 30)})},
        {"0x7D menu choice",
         [](uint8_t* b) { SendMenuChoice(b, 0x40000050, 0x0102, 3, 0x0E75, 0x21); },
         Cat({{0x7D}, U32(0x40000050), U16(0x0102), U16(3), U16(0x0E75), U16(0x21)})},
        {"0x80 account login",
         [](uint8_t* b) { SendAccountLogin(b, "acct", "secret", 7); },
         Cat({{0x80}, Field("acct", 30), Field("secret", 30), {7}})},
        {"0x83 delete", [](uint8_t* b) { SendDeleteCharacter(b, "pw", 4, 0); }, Cat({{0x83}, Field("pw", 30), U32(4), U32(0)})},
        {"0x91 game login",
         [](uint8_t* b) { SendGameLogin(b, 0xCAFEF00D, "acct", "secret"); },
         Cat({{0x91}, U32(0xCAFEF00D), Field("acct", 30), Field("secret", 30)})},
        {"0x93 book header",
         [](uint8_t* b) { SendBookHeader(b, 0x40000060, "Tales", "Me"); },
         Cat({{0x93}, U32(0x40000060), {0, 0}, U16(0), Field("Tales", 60), Field("Me", 30)})},
        {"0x95 dye", [](uint8_t* b) { SendDyeChoice(b, 0x40000070, 0x0FAB, 0x0021); }, Cat({{0x95}, U32(0x40000070), U16(0x0FAB), U16(0x0021)})},
        {"0x98 name request", [](uint8_t* b) { SendNameRequest(b, 0x0102); }, Var(0x98, U32(0x0102))},
        {"0x9A ascii prompt",
         [](uint8_t* b) { SendAsciiPromptReply(b, 1, 2, 1, "ok"); },
         Var(0x9A, Cat({U32(1), U32(2), U32(1), Z("ok")}))},
        {"0x9B help page", [](uint8_t* b) { SendHelpPage(b, 0, ""); }, Cat({{0x9B, 0}, Bytes(256, 0)})},
        {"0x9F shop sell", [&](uint8_t* b) { SendShopSell(b, 0x99, sells); }, Var(0x9F, Cat({U32(0x99), U16(1), U32(0x40000003), U16(2)}))},
        {"0xA0 select server", [](uint8_t* b) { SendSelectServer(b, 0x0203); }, {0xA0, 2, 3}},
        {"0xA7 tip", [](uint8_t* b) { SendTipRequest(b, 12, 1); }, {0xA7, 0, 12, 1}},
        {"0xAC text entry",
         [](uint8_t* b) { SendTextEntryReply(b, 9, 2, 1, "42"); },
         Var(0xAC, Cat({U32(9), U16(2), {1}, U16(3), Z("42")}))},
        {"0xB8 profile request", [](uint8_t* b) { SendProfileRequest(b, 0x1234); }, Var(0xB8, Cat({{0}, U32(0x1234)}))},
        {"0xB8 profile update",
         [](uint8_t* b) { SendProfileUpdate(b, 0x1234, u"a\rb"); },
         Var(0xB8, Cat({{1}, U32(0x1234), U16(1), U16(3), U16('a'), U16(13), U16('b')}))},
        {"0xB3 chat command",
         [](uint8_t* b) { SendChatCommand(b, "ENU", u'b', u"Ann hi"); },
         Var(0xB3, Cat({{'E', 'N', 'U', 0}, {0, 'b', 0, 'A', 0, 'n', 0, 'n', 0, ' ', 0, 'h', 0, 'i'}, U16(0)}))},
        {"0xB5 open chat",
         [](uint8_t* b) { SendOpenChat(b, u"Ann"); },
         Cat({{0xB5, 0}, {0, 'A', 0, 'n', 0, 'n'}, Bytes(54, 0), U16(0)})},
        {"0xB6 popup help", [](uint8_t* b) { SendPopupHelpRequest(b, 0x40000080, "ENU"); }, Cat({{0xB6}, U32(0x40000080), {0, 'E', 'N', 'U'}})},
        {"0xBD version", [](uint8_t* b) { SendClientVersion(b, "4.0.11c"); }, Var(0xBD, Z("4.0.11c"))},
        {"0xBF general info", [](uint8_t* b) { BeginGeneralInfo(b, 0x0A); }, Var(0xBF, U16(0x0A))},
        {"0xBF 0x05 window size", [](uint8_t* b) { SendGameWindowSize(b, 800, 600); }, Var(0xBF, Cat({U16(5), U32(800), U32(600)}))},
        {"0xBF 0x0B language", [](uint8_t* b) { SendClientLanguage(b, "ENU"); }, Var(0xBF, Cat({U16(0x0B), Z("ENU")}))},
        {"0xBF 0x0F map files", [](uint8_t* b) { SendMapFileMaskInfo(b, 0x1F3); }, Var(0xBF, Cat({U16(0x0F), {0x0A}, U32(0xF3)}))},
        {"0xC2 unicode prompt",
         [](uint8_t* b) { SendUnicodePromptReply(b, 1, 2, 1, "ENU", u"hi"); },
         Var(0xC2, Cat({U32(1), U32(2), U32(1), {'E', 'N', 'U', 0}, {'h', 0, 'i', 0}}))},
        {"0xC8 update range", [](uint8_t* b) { SendUpdateRange(b, 18); }, {0xC8, 18}},
        {"0xCF IGR login",
         [](uint8_t* b) { SendIgrAccountLogin(b, "acct", "secret", 7, "igr"); },
         Cat({{0xCF}, Field("acct", 30), Field("secret", 30), {7}, Field("igr", 16)})},
        {"0xD4 book header",
         [](uint8_t* b) { SendBookHeaderUnicode(b, 0x40000060, "Tales", ""); },
         Var(0xD4, Cat({U32(0x40000060), {0, 0}, U16(0), U16(6), Z("Tales"), U16(1), {0}}))},
        {"0xD7 typed command",
         [](uint8_t* b) {
             // One field of each kind that writes something. Kind 0 writes its number in four
             // bytes; kind 2 a character count and the text high byte first, without a zero; kind
             // 3 two 16-bit values and a signed byte, so -2 becomes FE.
             const TypedCommandField fields[] = {{0, 0x19}, {2, 0, u"hi"}, {3, 0, nullptr, 0x0102, 0x0304, -2}};
             // The message comes to 28 bytes: 9 up to and including the sub-command, then 5, 7 and
             // 6 for the three fields, each with its kind byte in front, and the closing 0A.
             SendTypedCommand(b, 0x01020304, 0x19, fields);
         },
         Var(0xD7, Cat({U32(0x01020304), U16(0x19), {0}, U32(0x19), {2}, U16(2), {0, 'h', 0, 'i'}, {3}, U16(0x0102),
                        U16(0x0304), {0xFE, 0x0A}}))},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch. Comparing whole
    // vectors checks the length as well as the bytes.
    for (const BuilderCase& c : cases)
        EXPECT_EQ(Built(c.build), c.expected) << c.name;
}

TEST(MessageBuilders, TypedCommandsWriteTheirKindsAndPassOverUnknownOnes) {
    // Sub-command 0x12 with (0, 3): the floor buttons' 15 bytes.
    const TypedCommandField floor[] = {{0, 3}};
    // The 15 bytes are 3 for the header, 4 for the serial, 2 for the sub-command, 5 for the kind
    // and its number, and the closing 0A. They are spelled out without Var, so the length word is
    // checked against a literal.
    EXPECT_EQ(
        Built([&](uint8_t* b) { SendTypedCommand(b, 0x00000055, 0x12, floor); }),
        (Bytes{0xD7, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x55, 0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x03, 0x0A}));
    // No fields: 10 bytes.
    EXPECT_EQ(Built([&](uint8_t* b) { SendTypedCommand(b, 0x00000055, 0x28, {}); }),
              (Bytes{0xD7, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x55, 0x00, 0x28, 0x0A}));
    // A text and a point; kinds 1 and 4 write nothing; an empty text is its kind and a zero
    // count; kind -1 ends the list.
    TypedCommandField fields[6] = {};
    // The count is in characters, not bytes: "Ab" is written as 2 and then four bytes.
    fields[0] = {2, 0, u"Ab"};
    // All bits are set so that, if this kind wrote its value, a run of FF bytes would show up in
    // the message.
    fields[1] = {1, 0xFFFFFFFF};
    fields[2] = {3, 0, nullptr, 0x0A0B, 0x0C0D, -5};
    fields[3] = {4, 0xFFFFFFFF};
    fields[4] = {2, 0, u""};
    // Unlike kinds 1 and 4, which are passed over, this one stops the walk through the list.
    fields[5] = {-1};
    // The entry placed after the end mark must leave no trace: the expected message closes with 0A
    // directly after the empty text.
    const TypedCommandField after[] = {fields[0], fields[1], fields[2], fields[3],
                                       fields[4], fields[5], {0, 9}};
    EXPECT_EQ(Built([&](uint8_t* b) { SendTypedCommand(b, 0x01020304, 0x13, after); }),
              Var(0xD7, Cat({U32(0x01020304),
                             U16(0x13),
                             {0x02},
                             U16(2),
                             {0x00, 'A', 0x00, 'b'},
                             {0x03},
                             U16(0x0A0B),
                             U16(0x0C0D),
                             {0xFB},
                             {0x02},
                             U16(0),
                             {0x0A}})));
}

TEST(MessageBuilders, FixedFieldsAreCutToTheirWidthAndTextsToTheirLimits) {
    // A 40-character account name fills its 30 bytes without a terminator.
    const std::string longName(40, 'n');
    // The empty password matters below: its field is all zeros, so an account name running over
    // its width would be seen there.
    const Bytes login = Built([&](uint8_t* b) { SendAccountLogin(b, longName.c_str(), "", 0); });
    // The name starts at byte 1, after the id, and so covers bytes 1 to 30.
    EXPECT_EQ(Bytes(login.begin() + 1, login.begin() + 31), Bytes(30, 'n'));
    // Byte 31 is the first of the password field, so a zero here means the name's last ten
    // characters were dropped and not written on.
    EXPECT_EQ(login[31], 0);

    // Book lines stop at 239 bytes, titles at 59 and a zero; UTF-8 is never cut inside a character.
    const std::string longLine(300, 'x');
    const std::string_view lines[] = {longLine};
    const Bytes page = Built([&](uint8_t* b) { SendBookPage(b, 1, 1, lines); });
    // In order: header, serial, page count, page number, line count, the cut text and its zero,
    // 253 bytes in all.
    EXPECT_EQ(page.size(), 3u + 4 + 2 + 2 + 2 + 239 + 1);
    const std::string accents = std::string(58, 'a') + "\xC3\xA9"; // 60 bytes, the last character two
    const Bytes header = Built([&](uint8_t* b) { SendBookHeader(b, 1, accents, ""); });
    // The title starts at byte 9, after the id, the four-byte serial, two single bytes and a
    // 16-bit field. Its 58 letters fill title bytes 0 to 57.
    EXPECT_EQ(header[9 + 57], 'a');
    EXPECT_EQ(header[9 + 58], 0); // the two-byte character did not fit in 59
}

TEST(MessageBuilders, LongHelpTextsAndMapBlocksStayInsideTheirMessages) {
    // The test keeps its own buffer because Built cuts the result to the message's length, which
    // would hide a write past the end.
    std::vector<uint8_t> buffer(512, 0xCC);
    const std::string longText(300, 'x');
    SendHelpPage(buffer.data(), 0, longText.c_str());
    // 258 is the id, one byte for the page and 256 for the text. The 300 characters are cut to
    // fill all 256, so no zero ends them.
    EXPECT_EQ(GetMessageLength(buffer.data()), 258);
    EXPECT_EQ(buffer[257], 'x');
    EXPECT_EQ(buffer[258], 0xCC); // nothing past the message

    // Each byte holds its own index, so a single byte of the message tells which part of the block
    // landed there.
    uint8_t block[196];
    for (int i = 0; i < 196; ++i)
        block[i] = static_cast<uint8_t>(i);
    SendMapBlockMismatch(buffer.data(), 7, 0, block);
    // The 196 block bytes follow 7 bytes of fields: block[0] is at byte 7 and block[195] at byte
    // 202. Byte 4 is the low end of the first number, written high byte first after the id.
    EXPECT_EQ(GetMessageLength(buffer.data()), 203);
    EXPECT_EQ(buffer[4], 7);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_EQ(buffer[202], 195);
}

TEST(MessageBuilders, ChatCommandsAreCutAt2047Characters) {
    // The 16 bytes past the capacity are a guard zone: they belong to the test's buffer, so an
    // overrun can be seen there without damaging other memory.
    std::vector<uint8_t> buffer(kChatCommandCapacity + 16, 0xCC);
    const std::u16string argument(5000, u'x');
    SendChatCommand(buffer.data(), "ENU", u'a', argument.c_str());
    // 5000 characters are far over the limit, so the message comes out at exactly its greatest
    // length.
    EXPECT_EQ(GetMessageLength(buffer.data()), kChatCommandCapacity);
    EXPECT_EQ(buffer[kChatCommandCapacity - 1], 0);
    // The message ends in a two-byte zero, so the last character kept occupies the two bytes
    // before it. It is written high byte first, which puts 'x' in the second of them.
    EXPECT_EQ(buffer[kChatCommandCapacity - 3], 'x');
    EXPECT_EQ(buffer[kChatCommandCapacity], 0xCC); // nothing past the message
}

TEST(MessageBuilders, HardwareSurveyRecordFillsItsWholeMessage) {
    // Only three spots are set, near the start, before the record and at the very end, so that
    // together they pin down the layout of the message.
    HardwareInfo info;
    info.instanceId = 0x01020304;
    info.language[0] = u'E';
    info.record[63] = 0x77;
    const Bytes message = Built([&](uint8_t* b) { SendHardwareInfo(b, info); });
    // ASSERT, because the checks below index up to byte 267.
    ASSERT_EQ(message.size(), 268u);
    // The id, a byte of 2, then the instance id high byte first.
    EXPECT_EQ(Bytes(message.begin(), message.begin() + 6), (Bytes{0xD9, 2, 1, 2, 3, 4}));
    // The language takes the 8 bytes directly before the 64-byte record, so it starts at byte 196.
    EXPECT_EQ(message[268 - 64 - 8], 'E'); // the language, low byte first
    EXPECT_EQ(message[267], 0x77);
}

TEST(MessageBuilders, SendersWithoutAGameConnectionSendNothing) {
    // Drops a connection that an earlier test may have left, so that the next two calls run
    // without one.
    CloseAllConnections();
    SendPointerArrowClick(1); // no connection object: nothing to queue on, nothing happens
    SendStatusBarClosed(5);
    EnsureGameConnection();
    g_GameConnection->gameMode = true; // queued plain: the keystream comes only at the flush
    // The serial differs from the 5 passed earlier. If that first call had been kept and queued
    // later, the queue would begin with the wrong serial.
    SendStatusBarClosed(0x01020304);
    SendPointerArrowClick(1);
    SendWrestleDisarm();
    SendWrestleStun();
    SendPing(0);
    // The queue holds the messages in call order and with their length words already big-endian,
    // which is why Var can describe them.
    const Bytes expected = Cat({Var(0xBF, Cat({U16(0x0C), U32(0x01020304)})),
                                Var(0xBF, Cat({U16(7), {1}})),
                                Var(0xBF, U16(9)),
                                Var(0xBF, U16(0x0A)),
                                {0x73, 0}});
    const auto queue = g_GameConnection->SendQueue();
    EXPECT_EQ(Bytes(queue.begin(), queue.end()), expected);
    // The connection is global, so it is closed here to keep its queued bytes and game mode out of
    // later tests.
    CloseAllConnections();
}

} // namespace
