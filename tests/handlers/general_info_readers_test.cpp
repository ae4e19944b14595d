// The 0xBF sub-commands whose values go on to a window, a service or the world model, read as
// the dispatcher hands them over (the cursor after the sub-command word): context menu
// entries, help requests, spellbook content, spell highlights and damage numbers, and each cut
// short at every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/data_files.h"
#include "byte_fields.h"
#include "community/community_state.h"
#include "community/help.h"
#include "gump/gump_list.h"
#include "handlers/general_info_readers.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/context_menu.h"
#include "windows/damage_numbers.h"
#include "world/object_pools.h"
#include "world/spells.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace general_info_readers_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Reader = void (*)(const uint8_t*, int32_t&);

constexpr uint32_t kObject = 0x40000001;
constexpr uint32_t kBook = 0x40000100;

class GeneralInfoReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // The context menu draws its frame from the installation's art.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        ResetWorldState();
        ResetCommunityState();
        BuildSpellTable();
    }
    void TearDown() override {
        ResetContextMenu();
        FreeDamageNumbers();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetSpellState();
        ResetCommunityState();
        ResetWorldState();
        CloseDataFiles();
    }
    // 0xBF with the sub-command and its fields.
    static Bytes Sub(uint16_t sub, const Bytes& fields) {
        Bytes payload;
        PutU16BE(payload, sub);
        payload.insert(payload.end(), fields.begin(), fields.end());
        return ServerMessage(0xBF, payload);
    }
    // Runs the reader from after the sub-command word; the cursor where it stopped.
    static int32_t Read(Reader reader, const Bytes& message) {
        int32_t cursor = 2;
        reader(message.data(), cursor);
        return cursor;
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(GeneralInfoReaders, ContextMenuEntriesTakeTheirOptionalWordsAndStopAtTheMessageEnd) {
    new CItem(kObject, 100, 0);
    g_ContextMenuSerial = kObject;
    Bytes fields;
    PutU16BE(fields, 1);
    PutU32BE(fields, kObject);
    fields.push_back(4); // four announced
    // tag, number, flags 0x00E5 (0x80|0x04: one word, 0x40: one word, 0x20: the colour)
    for (uint16_t word : {0x0001, 5, 0x00E5, 0xAAAA, 0xBBBB, 0x7C00})
        PutU16BE(fields, word);
    // Flags 0x0100 has no optional word in its low byte.
    for (uint16_t word : {0x0002, 6, 0x0100})
        PutU16BE(fields, word);
    // The third is cut inside its colour word.
    for (uint16_t word : {0x0003, 7, 0x0020})
        PutU16BE(fields, word);
    fields.push_back(0x12);
    Read(HandleContextMenuEntries, Sub(0x14, fields));
    ASSERT_EQ(g_ContextMenuEntries.size(), 2u);
    const ContextMenuEntry& first = g_ContextMenuEntries[0];
    EXPECT_EQ(first.tag, 1);
    EXPECT_EQ(first.clilocId, 3000005u);
    EXPECT_EQ(first.extra2, 0xAAAA);
    EXPECT_EQ(first.extra1, 0xBBBB);
    EXPECT_EQ(first.colour, 0x7C00);
    EXPECT_EQ(g_ContextMenuEntries[1].tag, 2);
    EXPECT_EQ(g_ContextMenuEntries[1].clilocId, 3000006u);
    EXPECT_TRUE(IsContextMenuOpen());

    // Entries for an object nobody asked about are not taken.
    Bytes other;
    PutU16BE(other, 1);
    PutU32BE(other, kObject + 1);
    other.push_back(1);
    for (uint16_t word : {0x0009, 9, 0})
        PutU16BE(other, word);
    Read(HandleContextMenuEntries, Sub(0x14, other));
    EXPECT_EQ(g_ContextMenuEntries.size(), 2u);
}

TEST_F(GeneralInfoReaders, HelpRequestsOpenTopicsAndNeedAWindowToPlaceIt) {
    OpenHelpTopic(4, false);
    struct Case {
        const char* name;
        Bytes fields;
        int32_t topic; // the history's front afterwards
    };
    const Case cases[] = {
        {"a topic without its window", {1, 0, 0, 0, 13, 0}, 13},
        {"cut short: topic 0 does nothing", {1}, 13},
        {"the highlight stopped", {2}, 13},
        {"placed without a window", {3, 5}, 13},
        {"locked without a window", {4, 1}, 13},
        {"kept without a window", {5, 1}, 13},
        {"an unknown action", {6, 1}, 13},
        {"no action at all", {}, 13},
        {"a topic past 255", {1, 0, 0, 0x30, 0x39, 0}, 0x3039},
    };
    for (const Case& c : cases) {
        Read(HandleHelpRequest, Sub(0x17, c.fields));
        EXPECT_EQ(g_ContextHelpGump, nullptr) << c.name;
        ASSERT_FALSE(g_HelpHistory.empty()) << c.name;
        EXPECT_EQ(g_HelpHistory.front().topic, c.topic) << c.name;
    }
}

TEST_F(GeneralInfoReaders, SpellbookContentAndHighlights) {
    auto* book = new CSpellbook(kBook, 3834, 0, 1);
    // Not used, the book, its graphic, the first spell id and the eight flag bytes.
    const Bytes content = {0, 1, 0x40, 0, 0x01, 0, 0x0E, 0xFA, 0, 1, 0x01, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(Read(HandleSpellbookContent, Sub(0x1B, content)), 2 + 18);
    EXPECT_EQ(book->m_KnownSpells, (std::vector<int32_t>{1, 64}));
    // Flag bytes the message lacks read as 0: the book holds nothing.
    EXPECT_EQ(Read(HandleSpellbookContent, Sub(0x1B, Bytes(content.begin(), content.begin() + 10))), 2 + 10);
    EXPECT_TRUE(book->m_KnownSpells.empty());

    EXPECT_EQ(Read(HandleSpellHighlight, Sub(0x25, {0, 5, 1})), 2 + 3);
    EXPECT_TRUE(IsSpellHighlighted(5));
    Read(HandleSpellHighlight, Sub(0x25, {0, 5, 0}));
    EXPECT_FALSE(IsSpellHighlighted(5));
}

TEST_F(GeneralInfoReaders, ExtendedDamageReadsOneUnusedByteTheSerialAndOneDamageByte) {
    EXPECT_EQ(Read(HandleExtendedDamage, Sub(0x22, {1, 0, 0, 0, 7, 77, 0xEE, 0xEE})), 2 + 6);
    ASSERT_EQ(g_DamageNumbers.size(), 1u);
    EXPECT_EQ(g_DamageNumbers[0]->m_OwnerSerial, 7u);
    EXPECT_EQ(g_DamageNumbers[0]->m_Text, "77");
}

TEST_F(GeneralInfoReaders, EverySubCommandCutAtEveryLengthIsReadInsideItsBuffer) {
    new CItem(kObject, 100, 0);
    new CSpellbook(kBook, 3834, 0, 1);
    struct Seed {
        Reader reader;
        Bytes message;
    };
    const Seed seeds[] = {
        {HandleContextMenuEntries,
         Sub(0x14, {0, 1, 0x40, 0, 0, 1, 2, 0, 1, 0, 5, 0, 0xE5, 1, 2, 3, 4, 5, 6})},
        {HandleHelpRequest, Sub(0x17, {1, 0, 0, 0, 4, 1})},
        {HandleHelpRequest, Sub(0x17, {3, 5})},
        {HandleHelpRequest, Sub(0x17, {4, 1})},
        {HandleHelpRequest, Sub(0x17, {5, 1})},
        {HandleSpellbookContent,
         Sub(0x1B, {0, 1, 0x40, 0, 0x01, 0, 0x0E, 0xFA, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {HandleExtendedDamage, Sub(0x22, {1, 0, 0, 0, 7, 77})},
        {HandleSpellHighlight, Sub(0x25, {0, 5, 1})},
    };
    for (const Seed& seed : seeds)
        for (size_t size = 5; size <= seed.message.size(); ++size) {
            g_ContextMenuSerial = kObject;
            // A buffer of exactly the message's length, its length word saying so.
            auto buffer = std::make_unique<uint8_t[]>(size);
            std::copy_n(seed.message.begin(), size, buffer.get());
            StoreHostLengthWord(buffer.get(), static_cast<uint16_t>(size));
            int32_t cursor = 2;
            seed.reader(buffer.get(), cursor);
            EXPECT_LE(static_cast<size_t>(cursor) + 3, size) << int(seed.message[4]) << " at " << size;
        }
}

} // namespace
} // namespace general_info_readers_test
