/*
 * Checks the table of message lengths and the functions that build and read message fields.
 * BeginMessage writes the id and sets the shared position g_MessageWritePos, the Write functions
 * append from there, and the length of a variable message grows with them. Readers take a cursor
 * counted from the start of the payload and test it against the message length, which they expect
 * in host order. Because the write position is global, one message has to be finished before the
 * next is begun.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"

namespace {

TEST(MessageTable, RowsAreIndexedByIdWithSaneLengths) {
    size_t variable = 0;
    for (uint32_t id = 0; id < kMessageIdCount; ++id) {
        const MessageTableRow& row = g_MessageTable[id];
        EXPECT_EQ(row.id, id);
        if (row.length & kVariableLength) {
            // A variable row holds the flag alone, with no length bits mixed in.
            EXPECT_EQ(row.length, kVariableLength) << "id " << id;
            ++variable;
        } else {
            EXPECT_GE(row.length, 1) << "id " << id;
            EXPECT_LT(row.length, 1024) << "id " << id;
        }
    }
    // Pins the number of variable rows, so a row that changes kind by mistake is noticed.
    EXPECT_EQ(variable, 86u);
    EXPECT_FALSE(IsKnownMessageId(0xDD));
    // Zero stands for no known length, so callers must handle it before using it as a size.
    EXPECT_EQ(GetFixedMessageLength(0xDD), 0);
}

// Fixed lengths against the layouts the handlers and builders read and write.
TEST(MessageTable, FixedLengthsMatchTheMessageLayouts) {
    struct Layout {
        uint8_t id;
        uint16_t length;
        // Printed on failure, and shows how the length adds up: for 0x21, 1 + 1 + 2 + 2 + 1 + 1 =
        // 8.
        const char* fields;
    };
    const Layout layouts[] = {
        {0x1D, 5, "id, serial"},
        {0x15, 9, "id, serial, serial"},
        {0x21, 8, "id, sequence, x16, y16, direction, z"},
        {0x22, 3, "id, sequence, notoriety"},
        {0x23, 26, "id, graphic16, offset, 2x16, serial, x16, y16, z, serial, x16, y16, z"},
        {0x33, 2, "id, pause byte"},
        {0x38, 7, "id, x16, y16, z16"},
        {0x55, 1, "id"},
        {0x5B, 4, "id, hour, minute, second"},
        {0x65, 4, "id, type, count, temperature"},
        {0x70, 28, "id, type, 2 serials, graphic16, 2 positions, 6 bytes"},
        {0x72, 5, "id, mode, 3 bytes"},
        {0x73, 2, "id, byte"},
        {0x76, 16, "id, 3x16, area, 4x16"},
        {0x7B, 2, "id, mode"},
        {0x8C, 11, "id, address, port16, key32"},
        {0x97, 2, "id, direction"},
        {0xAA, 5, "id, serial"},
        {0xB9, 3, "id, flags16"},
        {0xBC, 3, "id, season, sound flag"},
        {0xC0, 36, "0x70's fields, hue32, render mode32"},
        {0xC6, 1, "id"},
        {0xC7, 49, "0xC0's fields, particle data"},
        {0xC8, 2, "id, range"},
        {0xDC, 9, "id, serial, revision"},
        {0x54, 12, "id, mode, sound16, volume16, x16, y16, z16"},
    };
    for (const Layout& layout : layouts) {
        EXPECT_FALSE(IsVariableLengthId(layout.id)) << layout.fields;
        // The cast to int makes the id print as a number; a uint8_t would print as a character.
        EXPECT_EQ(GetFixedMessageLength(layout.id), layout.length)
            << std::hex << int(layout.id) << ": " << layout.fields;
    }
    for (uint8_t id : {0x1A, 0x1C, 0x3C, 0x78, 0xA8, 0xA9, 0xB0, 0xBF, 0xD6, 0xDB})
        EXPECT_TRUE(IsVariableLengthId(id)) << std::hex << int(id);
}

TEST(MessageCodec, BuildsBigEndianFieldsAndTracksTheLength) {
    uint8_t message[32] = {};
    BeginMessage(message, 0xBF); // variable
    // The id and the two-byte length word count towards the length, so an empty variable message
    // is 3 long.
    EXPECT_EQ(GetMessageLength(message), 3);
    WriteMessageWord(message, 0x1234);
    WriteMessageDword(message, 0xA1B2C3D4);
    WriteMessageByte(message, 0x7F);
    const uint8_t raw[] = {9, 8};
    WriteMessageBytes(message, raw);
    const char16_t wide[] = {0x4100, 0x0042};
    WriteMessageWideChars(message, wide);
    EXPECT_EQ(GetMessageLength(message), 3 + 2 + 4 + 1 + 2 + 4);
    const uint8_t expected[] = {0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x7F, 9, 8};
    EXPECT_EQ(0, std::memcmp(message + 3, expected, sizeof expected));

    // Cursor 0 is the first byte after the header, here message + 3. The three reads move it by 2,
    // 4 and 1.
    int32_t cursor = 0;
    uint16_t word = 0;
    uint32_t dword = 0;
    uint8_t byte = 0;
    EXPECT_TRUE(ReadMessageWord(message, cursor, word));
    EXPECT_TRUE(ReadMessageDword(message, cursor, dword));
    EXPECT_TRUE(ReadMessageByte(message, cursor, byte));
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(dword, 0xA1B2C3D4u);
    EXPECT_EQ(byte, 0x7F);
    EXPECT_EQ(cursor, 7);

    // The length word stays in host order while building and is swapped for the wire. 16 becomes
    // the bytes 0 and 16; a second conversion restores it.
    LengthWordToNetworkOrder(message);
    EXPECT_EQ(message[1], 0);
    EXPECT_EQ(message[2], 16);
    LengthWordToHostOrder(message);
    EXPECT_EQ(GetMessageLength(message), 16);
}

TEST(MessageCodec, FixedLengthMessagesTakeTheTableLength) {
    uint8_t message[8] = {};
    BeginMessage(message, 0x73);
    WriteMessageByte(message, 0);
    WriteMessageByte(message, 0); // one too many: the table still says 2
    EXPECT_EQ(GetMessageLength(message), 2);
    // The position still counts the id and both written bytes, although the reported length comes
    // from the table.
    EXPECT_EQ(g_MessageWritePos, 3);

    const uint8_t loginComplete[] = {0x55};
    int32_t cursor = 0;
    uint8_t byte = 0xEE;
    // 0x55 is one byte long and has no payload, so even the first read fails and replaces 0xEE
    // with zero.
    EXPECT_FALSE(ReadMessageByte(loginComplete, cursor, byte));
    EXPECT_EQ(byte, 0);
}

TEST(MessageCodec, ReadsPastTheEndGiveZeroAndKeepTheCursor) {
    uint8_t empty[3];
    BeginMessage(empty, 0x1A);
    int32_t cursor = 0;
    uint8_t byte = 1;
    EXPECT_FALSE(ReadMessageByte(empty, cursor, byte));
    EXPECT_EQ(byte, 0);

    // Five bytes of payload: a 16-bit read at offset 4 needs one byte too many.
    uint8_t message[8] = {0x1A, 0, 0, 1, 2, 3, 4, 5};
    // The readers take the limit from this word, not from the array size, so it must be set before
    // reading.
    StoreHostLengthWord(message, 8);
    cursor = 4;
    uint16_t word = 0xFFFF;
    EXPECT_FALSE(ReadMessageWord(message, cursor, word));
    EXPECT_EQ(word, 0);
    EXPECT_EQ(cursor, 4);
    // The refused word read left the cursor at 4, so the last byte can still be read on its own.
    EXPECT_TRUE(ReadMessageByte(message, cursor, byte));
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(cursor, 5);
    uint32_t dword = 1;
    EXPECT_FALSE(ReadMessageDword(message, cursor, dword));
    EXPECT_EQ(dword, 0u);

    // A negative cursor is refused; -1 would otherwise point back into the length word.
    cursor = -1;
    EXPECT_FALSE(ReadMessageByte(message, cursor, byte));
    const uint8_t* field = nullptr;
    cursor = 2;
    // Payload offset 2 is message + 5, and three bytes end exactly at the length of 8. The result
    // points into the message, so it is valid as long as the message is.
    EXPECT_TRUE(ReadMessageField(message, cursor, field, 3));
    EXPECT_EQ(field, message + 5);
    EXPECT_FALSE(ReadMessageField(message, cursor, field, 1));
    EXPECT_EQ(field, nullptr);
}

TEST(MessageCodec, TextReadersStopAtTheMessageEnd) {
    // "abc\0" then "de" without a terminator inside the message.
    uint8_t message[12] = {0x1C, 0, 0, 'a', 'b', 'c', 0, 'd', 'e', 'X', 'X', 0};
    // The message ends after 'e'. The X bytes and the zero behind them lie outside it, and the
    // checked reader must not take that zero as a terminator.
    StoreHostLengthWord(message, 9);

    int32_t cursor = 0;
    const char* text = nullptr;
    EXPECT_TRUE(ReadMessageTextChecked(message, cursor, text));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(cursor, 4);
    EXPECT_FALSE(ReadMessageTextChecked(message, cursor, text));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(cursor, 4);

    std::string_view view;
    // This reader accepts text without a terminator and returns the rest of the message, then
    // fails once nothing is left.
    EXPECT_TRUE(ReadMessageText(message, cursor, view));
    EXPECT_EQ(view, "de");
    EXPECT_EQ(cursor, 6);
    EXPECT_FALSE(ReadMessageText(message, cursor, view));

    // The same text one byte shorter fits with its terminator.
    StoreHostLengthWord(message, 7);
    cursor = 0;
    EXPECT_TRUE(ReadMessageTextChecked(message, cursor, text));
    uint8_t emptyText[4] = {0x1C, 0, 0, 0};
    StoreHostLengthWord(emptyText, 4);
    cursor = 0;
    EXPECT_TRUE(ReadMessageTextChecked(emptyText, cursor, text));
    EXPECT_STREQ(text, "");
    // An empty text still uses up its terminator, so the cursor moves by one.
    EXPECT_EQ(cursor, 1);
}

TEST(MessageCodec, WritesStopBeforeTheLengthWordWraps) {
    // Static because buffers of this size are too large to put on the stack with confidence.
    static uint8_t big[65536 + 8];
    BeginMessage(big, 0xBF);
    static uint8_t block[65530];
    WriteMessageBytes(big, block);
    EXPECT_EQ(GetMessageLength(big), 65533);
    // The write is refused as a whole and the length stays at 65533, where a wrapped 16-bit length
    // would be 1.
    WriteMessageDword(big, 1); // would need 65537
    EXPECT_EQ(GetMessageLength(big), 65533);
    // 65533 + 2 is 65535, the largest value the length word can hold, so this fits; an earlier
    // refusal does not block a smaller write.
    WriteMessageWord(big, 1);
    EXPECT_EQ(GetMessageLength(big), 65535);
}

} // namespace
