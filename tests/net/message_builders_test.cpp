#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "net/message_builders.h"
#include "net/transport/message_codec.h"

namespace {

struct BuilderCase {
    const char* name;
    std::function<void(uint8_t*)> build;
    std::vector<uint8_t> expected;
};

// A variable-length message keeps its length word in host order while it is built.
std::vector<uint8_t> Built(const BuilderCase& c) {
    std::vector<uint8_t> buffer(512, 0xCC);
    c.build(buffer.data());
    const uint16_t length = GetMessageLength(buffer.data());
    buffer.resize(length);
    if (GetMessageHeaderSize(buffer.data()) == 3) LengthWordToNetworkOrder(buffer.data());
    return buffer;
}

TEST(ServicesBuilders, FixedAndVariableLayouts) {
    const BuilderCase cases[] = {
        {"walk", [](uint8_t* b) { SendWalkRequest(b, 0x83, 7, 0x01020304); }, {0x02, 0x83, 7, 1, 2, 3, 4}},
        {"attack", [](uint8_t* b) { SendAttackRequest(b, 0xAABBCCDD); }, {0x05, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"double click", [](uint8_t* b) { SendDoubleClick(b, 0x80000001); }, {0x06, 0x80, 0, 0, 1}},
        {"pick up",
         [](uint8_t* b) { SendPickUpItem(b, 0x40000002, 300); },
         {0x07, 0x40, 0, 0, 2, 0x01, 0x2C}},
        {"drop",
         [](uint8_t* b) { SendDropItem(b, 0x40000002, 0xFFFF, 0xFFFF, -1, 0xFFFFFFFF); },
         {0x08, 0x40, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"single click", [](uint8_t* b) { SendSingleClick(b, 5); }, {0x09, 0, 0, 0, 5}},
        {"equip",
         [](uint8_t* b) { SendEquipItem(b, 0x40000010, 25, 9); },
         {0x13, 0x40, 0, 0, 0x10, 25, 0, 0, 0, 9}},
        {"resync", [](uint8_t* b) { SendMoveResync(b); }, {0x22, 0, 0}},
        {"death choice", [](uint8_t* b) { SendDeathChoice(b, 2); }, {0x2C, 2}},
        {"status",
         [](uint8_t* b) { SendStatusRequest(b, 4, 0x11); },
         {0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x11}},
        {"war mode", [](uint8_t* b) { SendWarMode(b, 1, 2, 3, 4); }, {0x72, 1, 2, 3, 4}},
        {"update range", [](uint8_t* b) { SendUpdateRange(b, 18); }, {0xC8, 18}},
        {"general info", [](uint8_t* b) { BeginGeneralInfo(b, 0x0A); }, {0xBF, 0, 5, 0, 0x0A}},
        {"text command",
         [](uint8_t* b) { SendTextCommand(b, 0x24, "12 0", 4); },
         {0x12, 0, 9, 0x24, '1', '2', ' ', '0', 0}},
        {"ascii prompt",
         [](uint8_t* b) { SendAsciiPromptReply(b, 1, 2, 1, "ok"); },
         {0x9A, 0, 18, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 'o', 'k', 0}},
    };
    for (const BuilderCase& c : cases)
        EXPECT_EQ(Built(c), c.expected) << c.name;
}

TEST(ServicesBuilders, TypedCommandFieldsEndWithNewline) {
    const TypedCommandField fields[] = {{0, 0x19}, {2, 0, u"hi"}, {3, 0, nullptr, 0x0102, 0x0304, -2}};
    const BuilderCase c{"typed",
                        [&](uint8_t* b) { SendTypedCommand(b, 0x01020304, 0x19, fields); },
                        {0xD7, 0, 28, 1, 2,   3, 4,   0, 0x19, 0, 0, 0, 0,    0x19,
                         2,    0, 2,  0, 'h', 0, 'i', 3, 0x01, 2, 3, 4, 0xFE, 0x0A}};
    EXPECT_EQ(Built(c), c.expected);
}

TEST(ServicesBuilders, FixedFieldsAreZeroPaddedAndBounded) {
    std::vector<uint8_t> buffer(512, 0xCC);
    const std::string longText(300, 'x');
    SendHelpPage(buffer.data(), 0, longText.c_str());
    EXPECT_EQ(GetMessageLength(buffer.data()), 258);
    EXPECT_EQ(buffer[257], 'x');
    EXPECT_EQ(buffer[258], 0xCC); // nothing past the message

    SendHelpPage(buffer.data(), 0, "");
    for (int i = 2; i < 258; ++i)
        ASSERT_EQ(buffer[i], 0) << i;

    uint8_t block[196];
    for (int i = 0; i < 196; ++i)
        block[i] = static_cast<uint8_t>(i);
    SendMapBlockMismatch(buffer.data(), 7, 0, block);
    EXPECT_EQ(GetMessageLength(buffer.data()), 203);
    EXPECT_EQ(buffer[4], 7);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_EQ(buffer[202], 195);
}

} // namespace
