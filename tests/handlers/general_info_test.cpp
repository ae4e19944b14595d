// The general information message 0xBF: each sub-command on the main and on a background
// connection, its edge cases (among them the context menu, help, spellbook, highlight and
// damage readers), and every sub-command cut short at every length.
#include <gtest/gtest.h>

#include <memory>

#include "base/byte_order.h"
#include "base/patch_lists.h"
#include "community/community_state.h"
#include "community/help.h"
#include "handler_messages.h"
#include "handlers/general_info.h"
#include "handlers/general_info_readers.h"
#include "housing/design_cache.h"
#include "net/game_connection.h"
#include "net/shard_connections.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/context_menu.h"
#include "windows/damage_numbers.h"
#include "windows/item_info_label.h"
#include "windows/paperdoll.h"
#include "windows/status_gump.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/spells.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

class GeneralInfo : public ::testing::Test {
protected:
    void SetUp() override {
        // The patch lists are read from the installation.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        ResetWorldState();
        FreeDiffLists();
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        m_Other = new CMobile(0x2, 400, 0);
        auto main = std::make_unique<CShardConnectionRecord>();
        main->connection = g_GameConnection;
        m_MainId = AddConnectionRecord(std::move(main), true)->id;
        auto background = std::make_unique<CShardConnectionRecord>();
        background->connection = &m_Background;
        m_BackgroundId = AddConnectionRecord(std::move(background), false)->id;
        g_CurrentConnectionRecordId = m_MainId;
    }
    void TearDown() override {
        ResetContextMenu();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetSpellState();
        ResetCommunityState();
        ClearConnectionRecords();
        g_CurrentConnectionRecordId = 0;
        FreeDiffLists();
        ResetWorldState();
    }
    static Bytes Sub(uint16_t sub) { return CServerMessage(0xBF).Word(sub).Done(); }
    // 0xBF with the sub-command and its fields.
    static Bytes Sub(uint16_t sub, const Bytes& fields) {
        CServerMessage m(0xBF);
        m.Word(sub);
        for (uint8_t b : fields)
            m.Byte(b);
        return m.Done();
    }
    void OnBackground() { g_CurrentConnectionRecordId = m_BackgroundId; }
    CShardConnectionRecord& Background() { return *FindConnectionRecord(m_BackgroundId); }
    CStatusGump* OpenStatus(CItem* mobile) {
        auto* status = new CStatusGump(static_cast<CMobile*>(mobile), 1);
        CGump::Attach(status, nullptr, 0);
        return status;
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
    CGameConnection m_Background;
    CMobile* m_Other = nullptr;
    uint32_t m_MainId = 0;
    uint32_t m_BackgroundId = 0;
};

TEST_F(GeneralInfo, WalkKeysGoToThePlayerOrToTheBackgroundRecord) {
    Bytes keys = CServerMessage(0xBF).Word(0x01).Dword(11).Dword(12).Dword(13).Dword(14).Dword(15).Done();
    HandleGeneralInfo(keys.data());
    EXPECT_EQ(g_Player->m_WalkKeys[0], 11u);
    EXPECT_EQ(g_Player->m_WalkKeys[4], 15u);

    Bytes other = CServerMessage(0xBF).Word(0x01).Dword(21).Dword(22).Dword(23).Dword(24).Dword(25).Done();
    OnBackground();
    HandleGeneralInfo(other.data());
    EXPECT_EQ(Background().walkKeys[0], 21u);
    EXPECT_EQ(Background().walkKeys[4], 25u);
    EXPECT_EQ(g_Player->m_WalkKeys[0], 11u);

    // One more key on a background connection is ignored.
    Bytes one = CServerMessage(0xBF).Word(0x02).Dword(99).Done();
    g_Player->m_WalkKeys[2] = 0;
    HandleGeneralInfo(one.data());
    EXPECT_EQ(g_Player->m_WalkKeys[2], 0u);
    // On the main connection it fills the player's first empty slot.
    g_CurrentConnectionRecordId = m_MainId;
    HandleGeneralInfo(one.data());
    EXPECT_EQ(g_Player->m_WalkKeys[2], 99u);
}

TEST_F(GeneralInfo, OneWalkKeyWithoutAPlayerFillsTheRecordUntilFull) {
    delete g_Player;
    CShardConnectionRecord& main = *FindConnectionRecord(m_MainId);
    for (uint32_t key = 1; key <= 6; ++key) {
        Bytes one = CServerMessage(0xBF).Word(0x02).Dword(key).Done();
        HandleGeneralInfo(one.data());
    }
    EXPECT_EQ(main.walkKeys[0], 1u);
    EXPECT_EQ(main.walkKeys[4], 5u); // the sixth is dropped
}

TEST_F(GeneralInfo, FacetOnTheMainAndOnABackgroundConnection) {
    Bytes facet = CServerMessage(0xBF).Word(0x08).Byte(2).Done();
    HandleGeneralInfo(facet.data());
    EXPECT_EQ(g_CurrentFacet, 2);
    Bytes other = CServerMessage(0xBF).Word(0x08).Byte(3).Done();
    OnBackground();
    HandleGeneralInfo(other.data());
    EXPECT_EQ(Background().facet, 3);
    EXPECT_EQ(g_CurrentFacet, 2);
    // A facet outside the table changes neither.
    Bytes bad = CServerMessage(0xBF).Word(0x08).Byte(9).Done();
    HandleGeneralInfo(bad.data());
    g_CurrentConnectionRecordId = m_MainId;
    HandleGeneralInfo(bad.data());
    EXPECT_EQ(Background().facet, 3);
    EXPECT_EQ(g_CurrentFacet, 2);
}

TEST_F(GeneralInfo, PropertyRevisionAsksOnlyWhenNewer) {
    g_ExtendedFeatures = 1;
    g_BatchPropertyRequests = 1;
    Bytes revision = CServerMessage(0xBF).Word(0x10).Dword(0x40000010).Dword(5).Done();
    HandleGeneralInfo(revision.data());
    EXPECT_EQ(g_BatchPropertyRequests, 0);
    EXPECT_EQ(g_PendingPropertyRequests.count(0x40000010), 1u);
    g_PendingPropertyRequests.clear();
    StorePropertyList(0x40000010, 5, 1020000, nullptr);
    HandleGeneralInfo(revision.data());
    EXPECT_TRUE(g_PendingPropertyRequests.empty());
}

TEST_F(GeneralInfo, ItemInformationLabelStopsAtTheUnidentifiedMark) {
    CItem* item = new CItem(0x40000020, 0x100, 0);
    Bytes info = CServerMessage(0xBF)
                     .Word(0x10)
                     .Dword(0x40000020)
                     .Dword(1050000)
                     .Dword(0xFFFFFFFD)
                     .Word(5)
                     .Text("Maren")
                     .Dword(1060000)
                     .Word(3)
                     .Dword(0xFFFFFFFC)
                     .Dword(1070000)
                     .Word(9)
                     .Dword(0xFFFFFFFF)
                     .Done();
    HandleGeneralInfo(info.data());
    ASSERT_NE(g_GumpListHead, nullptr);
    ASSERT_TRUE(g_GumpListHead->IsItemInfoLabelGump());
    auto* label = static_cast<CItemInfoLabelGump*>(g_GumpListHead);
    EXPECT_EQ(label->m_ClilocId, 1050000u);
    EXPECT_EQ(label->m_CrafterName, "Maren");
    ASSERT_EQ(label->m_EntryCount, 1);
    EXPECT_EQ(label->m_Entries[0].charges, 3);
    EXPECT_EQ(label->m_Identified, 0);
    EXPECT_EQ(label->m_ComposeCount, 1);
    delete label;

    // Without an end mark the list ends with the message; eleven entries keep ten.
    CServerMessage many(0xBF);
    many.Word(0x10).Dword(0x40000020).Dword(1050000);
    for (int i = 0; i < 11; ++i)
        many.Dword(1060000 + i).Word(1);
    Bytes open = many.Done();
    HandleGeneralInfo(open.data());
    label = static_cast<CItemInfoLabelGump*>(g_GumpListHead);
    EXPECT_EQ(label->m_EntryCount, CItemInfoLabelGump::kMaxEntries);
    EXPECT_EQ(label->m_Identified, 1);
    delete label;
    item->Destroy();

    // An unknown serial reads its entries and makes no label.
    Bytes unknown = CServerMessage(0xBF).Word(0x10).Dword(0x4000FFFF).Dword(1).Dword(0xFFFFFFFF).Done();
    HandleGeneralInfo(unknown.data());
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(GeneralInfo, PatchCounts) {
    Bytes two = CServerMessage(0xBF).Word(0x11).Dword(1).Dword(2).Dword(3).Dword(4).Done();
    HandleGeneralInfo(two.data());
    EXPECT_EQ(g_StaticsPatchCounts[0], 1u);
    EXPECT_EQ(g_StaticsPatchCounts[1], 2u);
    EXPECT_EQ(g_MapPatchCounts[0], 3u);
    EXPECT_EQ(g_MapPatchCounts[1], 4u);

    // Seven facets: five pairs stored, two read and dropped.
    CServerMessage seven(0xBF);
    seven.Word(0x18).Dword(7);
    for (uint32_t i = 0; i < 7; ++i)
        seven.Dword(10 + i).Dword(20 + i);
    Bytes counts = seven.Done();
    HandleGeneralInfo(counts.data());
    EXPECT_EQ(g_StaticsPatchCounts[4], 14u);
    EXPECT_EQ(g_MapPatchCounts[4], 24u);
    EXPECT_EQ(g_MapPatchCounts[0], 20u);

    // A count of 0xFFFFFFFF reads only the pairs the message holds.
    Bytes huge = CServerMessage(0xBF).Word(0x18).Dword(0xFFFFFFFF).Dword(7).Dword(8).Done();
    HandleGeneralInfo(huge.data());
    EXPECT_EQ(g_StaticsPatchCounts[0], 7u);
    EXPECT_EQ(g_MapPatchCounts[0], 8u);
    EXPECT_EQ(g_MapPatchCounts[1], 21u);
}

TEST_F(GeneralInfo, CloseWindowsByKindAndSerial) {
    const CObjectHandle<CStatusGump> mine = OpenStatus(g_Player);
    CObjectHandle<CStatusGump> other = OpenStatus(m_Other);
    const CObjectHandle<CPaperdollGump> paperdoll = new CPaperdollGump;
    paperdoll->m_Object = m_Other;
    CGump::Attach(paperdoll, nullptr, 0);

    Bytes none = CServerMessage(0xBF).Word(0x16).Dword(13).Dword(0).Done();
    HandleGeneralInfo(none.data());
    EXPECT_TRUE(IsValidObject(mine) && IsValidObject(other) && IsValidObject(paperdoll));

    Bytes byserial = CServerMessage(0xBF).Word(0x16).Dword(2).Dword(0x2).Done();
    HandleGeneralInfo(byserial.data());
    EXPECT_TRUE(IsValidObject(mine));
    EXPECT_FALSE(IsValidObject(other));
    EXPECT_TRUE(IsValidObject(paperdoll));

    other = OpenStatus(m_Other);
    Bytes all = CServerMessage(0xBF).Word(0x16).Dword(2).Dword(0).Done();
    HandleGeneralInfo(all.data());
    EXPECT_FALSE(IsValidObject(mine));
    EXPECT_FALSE(IsValidObject(other));
    EXPECT_TRUE(IsValidObject(paperdoll));
}

TEST_F(GeneralInfo, GhostFlagAndStatLocks) {
    CStatusGump* status = OpenStatus(m_Other);
    struct Case {
        uint8_t version;
        uint8_t locks;
        uint8_t strength, dexterity, intelligence;
    };
    const Case cases[] = {
        {2, 0x24, 2, 1, 0}, // strength bits 4-5, dexterity 2-3, intelligence 0-1
        {2, 0x3F, 2, 1, 0}, // a lock of 3 changes none of them
        {3, 0x19, 1, 2, 1},
        {1, 0x00, 1, 2, 1}, // version 1 has no locks
    };
    EXPECT_EQ(status->m_LockButtons[0]->m_Visible, 0); // hidden until the server tells them
    for (const Case& c : cases) {
        Bytes m =
            CServerMessage(0xBF).Word(0x19).Byte(c.version).Dword(0x2).Byte(1).Byte(c.locks).Byte(0).Done();
        HandleGeneralInfo(m.data());
        EXPECT_EQ(status->m_Locks[0], c.strength) << int(c.locks);
        EXPECT_EQ(status->m_Locks[1], c.dexterity) << int(c.locks);
        EXPECT_EQ(status->m_Locks[2], c.intelligence) << int(c.locks);
        EXPECT_EQ(status->m_LockButtons[0]->m_Visible, 1) << int(c.locks);
        EXPECT_TRUE(m_Other->IsGhost());
    }
    Bytes alive = CServerMessage(0xBF).Word(0x19).Byte(0).Dword(0x2).Byte(0).Done();
    HandleGeneralInfo(alive.data());
    EXPECT_FALSE(m_Other->IsGhost());
}

TEST_F(GeneralInfo, HouseRevisionRequestsTheDesignOnce) {
    Bytes revision = CServerMessage(0xBF).Word(0x1D).Dword(0x40000100).Dword(7).Done();
    HandleGeneralInfo(revision.data());
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes expected = {0xBF, 0x00, 0x09, 0x00, 0x1E, 0x40, 0x00, 0x01, 0x00};
    EXPECT_EQ(sent[0], expected);
}

TEST_F(GeneralInfo, HouseRevisionMatchingTheCacheSendsNothingAndAnOlderOneAsksAgain) {
    new CItem(0x40000100, 0x4001, 0);
    g_HouseDesignCache.Add(std::make_unique<CHouseDesignCacheEntry>(0x40000100, 7, 0, 0, 0));
    Bytes same = CServerMessage(0xBF).Word(0x1D).Dword(0x40000100).Dword(7).Done();
    HandleGeneralInfo(same.data());
    EXPECT_TRUE(m_Sent.Take().empty());
    ASSERT_NE(g_HouseDesignCache.Lookup(0x40000100), nullptr);
    // The check and the application each count a use.
    EXPECT_EQ(g_HouseDesignCache.Lookup(0x40000100)->m_UseCount, 3);

    Bytes newer = CServerMessage(0xBF).Word(0x1D).Dword(0x40000100).Dword(8).Done();
    HandleGeneralInfo(newer.data());
    EXPECT_EQ(m_Sent.Take().size(), 1u);
    EXPECT_EQ(g_HouseDesignCache.Size(), 0u);
    g_HouseDesignCache.Clear();
}

// A house serial of all ones is the cache's "least used" marker: from the server it names a
// house like any other and never evicts another house's design.
TEST_F(GeneralInfo, AnAllOnesHouseSerialEvictsNoOtherDesign) {
    new CItem(0x40000100, 0x4001, 0);
    new CItem(0xFFFFFFFF, 0x4002, 0);
    g_HouseDesignCache.Add(std::make_unique<CHouseDesignCacheEntry>(0x40000100, 7, 0, 0, 0));
    g_HouseDesignCache.Add(std::make_unique<CHouseDesignCacheEntry>(0xFFFFFFFF, 3, 0, 0, 0));
    ASSERT_EQ(g_HouseDesignCache.Size(), 2u);

    Bytes other = CServerMessage(0xBF).Word(0x1D).Dword(0xFFFFFFFF).Dword(9).Done();
    HandleGeneralInfo(other.data());
    EXPECT_EQ(m_Sent.Take().size(), 1u);
    EXPECT_NE(g_HouseDesignCache.Lookup(0x40000100), nullptr);
    EXPECT_EQ(g_HouseDesignCache.Size(), 1u);
    g_HouseDesignCache.Clear();
}

TEST_F(GeneralInfo, MountedStepsAndIgnoredSubCommands) {
    Bytes mounted = CServerMessage(0xBF).Word(0x26).Byte(1).Done();
    HandleGeneralInfo(mounted.data());
    EXPECT_EQ(g_Player->m_SpeedMode, 1);
    Bytes walking = CServerMessage(0xBF).Word(0x26).Byte(0).Done();
    HandleGeneralInfo(walking.data());
    EXPECT_EQ(g_Player->m_SpeedMode, 0);

    for (uint16_t sub : {0x05, 0x2A, 0x27, 0x29, 0xFFFF}) {
        Bytes m = CServerMessage(0xBF).Word(sub).Dword(0).Done();
        HandleGeneralInfo(m.data());
    }
    EXPECT_EQ(g_GumpListHead, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
}

// The sub-commands whose values go on to a window, a service or the world model.
TEST_F(GeneralInfo, ContextMenuEntriesTakeTheirOptionalWordsAndStopAtTheMessageEnd) {
    g_ContextMenuSerial = m_Other->GetSerial();
    CServerMessage m(0xBF);
    m.Word(0x14).Word(1).Dword(m_Other->GetSerial()).Byte(4); // four announced
    // tag, number, flags 0x00E5 (0x80|0x04: one word, 0x40: one word, 0x20: the colour)
    for (uint16_t word : {0x0001, 5, 0x00E5, 0xAAAA, 0xBBBB, 0x7C00})
        m.Word(word);
    // Flags 0x0100 has no optional word in its low byte.
    for (uint16_t word : {0x0002, 6, 0x0100})
        m.Word(word);
    // The third is cut inside its colour word.
    for (uint16_t word : {0x0003, 7, 0x0020})
        m.Word(word);
    m.Byte(0x12);
    HandleGeneralInfo(m.Done().data());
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
    HandleGeneralInfo(
        CServerMessage(0xBF).Word(0x14).Word(1).Dword(0x7).Byte(1).Word(9).Word(9).Word(0).Done().data());
    EXPECT_EQ(g_ContextMenuEntries.size(), 2u);
}

TEST_F(GeneralInfo, HelpRequestsOpenTopicsAndNeedAWindowToPlaceIt) {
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
        HandleGeneralInfo(Sub(0x17, c.fields).data());
        EXPECT_EQ(g_ContextHelpGump, nullptr) << c.name;
        ASSERT_FALSE(g_HelpHistory.empty()) << c.name;
        EXPECT_EQ(g_HelpHistory.front().topic, c.topic) << c.name;
    }
}

TEST_F(GeneralInfo, SpellbookContentAndHighlights) {
    BuildSpellTable();
    auto* book = new CSpellbook(0x40000100, 3834, 0, 1);
    // Not used, the book, its graphic, the first spell id and the eight flag bytes.
    const Bytes content = {0, 1, 0x40, 0, 0x01, 0, 0x0E, 0xFA, 0, 1, 0x01, 0, 0, 0, 0, 0, 0, 0x80};
    HandleGeneralInfo(Sub(0x1B, content).data());
    EXPECT_EQ(book->m_KnownSpells, (std::vector<int32_t>{1, 64}));
    // Flag bytes the message lacks read as 0: the book holds nothing.
    HandleGeneralInfo(Sub(0x1B, Bytes(content.begin(), content.begin() + 10)).data());
    EXPECT_TRUE(book->m_KnownSpells.empty());

    HandleGeneralInfo(Sub(0x25, {0, 5, 1}).data());
    EXPECT_TRUE(IsSpellHighlighted(5));
    HandleGeneralInfo(Sub(0x25, {0, 5, 0}).data());
    EXPECT_FALSE(IsSpellHighlighted(5));
}

TEST_F(GeneralInfo, ExtendedDamageReadsOneUnusedByteTheSerialAndOneDamageByte) {
    HandleGeneralInfo(Sub(0x22, {1, 0, 0, 0, 2, 77, 0xEE, 0xEE}).data());
    ASSERT_EQ(g_DamageNumbers.size(), 1u);
    EXPECT_EQ(g_DamageNumbers[0]->m_OwnerSerial, 2u);
    EXPECT_EQ(g_DamageNumbers[0]->m_Text, "77");
}

// The readers these sub-commands hand the message to stop inside it, however short it is.
TEST_F(GeneralInfo, TheSubCommandReadersStopInsideTheMessage) {
    using Reader = void (*)(const uint8_t*, int32_t&);
    g_ContextMenuSerial = m_Other->GetSerial();
    const struct {
        Reader reader;
        Bytes message;
    } seeds[] = {
        {HandleContextMenuEntries, Sub(0x14, {0, 1, 0, 0, 0, 2, 2, 0, 1, 0, 5, 0, 0xE5, 1, 2, 3, 4, 5, 6})},
        {HandleHelpRequest, Sub(0x17, {1, 0, 0, 0, 4, 1})},
        {HandleHelpRequest, Sub(0x17, {3, 5})},
        {HandleHelpRequest, Sub(0x17, {4, 1})},
        {HandleHelpRequest, Sub(0x17, {5, 1})},
        {HandleSpellbookContent,
         Sub(0x1B, {0, 1, 0x40, 0, 0x01, 0, 0x0E, 0xFA, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {HandleExtendedDamage, Sub(0x22, {1, 0, 0, 0, 2, 77})},
        {HandleSpellHighlight, Sub(0x25, {0, 5, 1})},
    };
    for (const auto& seed : seeds)
        for (size_t size = 5; size <= seed.message.size(); ++size) {
            const Bytes cut = CutMessage(seed.message, size);
            int32_t cursor = 2; // after the sub-command word
            seed.reader(cut.data(), cursor);
            EXPECT_LE(static_cast<size_t>(cursor) + 3, size) << int(seed.message[4]) << " at " << size;
        }
}

// Every sub-command from 0 to 0x2A with a long payload of small values, cut at every length:
// nothing reads past the message (the sanitizers watch), nothing loops, the objects that no
// sub-command owns stay where they are, the facet stays one of the table's, and the walk keys
// of a cut 0x01 are those the message holds, then zeros.
TEST_F(GeneralInfo, EverySubCommandCutShortAtEveryLength) {
    CItem* item = new CItem(0x40000020, 0x100, 0);
    item->PlaceInWorld(PackPosition(1200, 1300), 7);
    m_Other->PlaceInWorld(PackPosition(1201, 1300), 0);
    m_Other->m_Hits = 33;
    OpenStatus(m_Other);
    const auto objectsKept = [&] {
        return IsValidObject(item) && IsValidObject(m_Other) && g_Player && g_Player->GetSerial() == 0x1 &&
               item->m_X == 1200 && item->m_Y == 1300 && item->m_Z == 7 && !item->m_Removed &&
               m_Other->m_X == 1201 && m_Other->m_Hits == 33;
    };
    // The facet change goes last: it resets the world the other checks look at.
    std::vector<uint16_t> subs;
    for (uint16_t sub = 0; sub <= 0x2A; ++sub)
        if (sub != 0x08) subs.push_back(sub);
    subs.push_back(0x08);
    for (const uint16_t sub : subs) {
        for (int layout = 0; layout < 4; ++layout) {
            CServerMessage full(0xBF);
            full.Word(sub);
            if (sub == 0x29) full.Dword(static_cast<uint32_t>(layout));
            if (sub == 0x10) full.Dword(0x40000020);
            if (sub == 0x19) full.Byte(4).Dword(0x2);
            for (int i = 0; i < 600; ++i)
                full.Byte(static_cast<uint8_t>(i % 5 == 0 ? 2 : 1));
            const Bytes message = full.Done();
            for (size_t size = 3; size <= message.size(); size += (size < 80 ? 1 : 37)) {
                const Bytes cut = CutMessage(message, size);
                const bool onMain = g_CurrentConnectionRecordId == m_MainId;
                HandleGeneralInfo(cut.data());
                if (sub != 0x08) {
                    ASSERT_TRUE(objectsKept()) << "sub " << sub << " size " << size;
                }
                ASSERT_LT(g_CurrentFacet, kFacetCount) << "sub " << sub << " size " << size;
                for (size_t k = 0; sub == 0x01 && onMain && k < 5; ++k) {
                    const size_t at = 5 + 4 * k;
                    const uint32_t held = at + 4 <= size ? LoadU32BE(message.data() + at) : 0;
                    EXPECT_EQ(g_Player->m_WalkKeys[k], held) << "size " << size << " key " << k;
                }
                g_CurrentConnectionRecordId = (size & 1) ? m_BackgroundId : m_MainId;
            }
            if (sub != 0x29) break;
        }
        // Windows a sub-command opened go before the next one.
        for (CGump* gump = g_GumpListHead; gump;) {
            CGump* next = gump->m_Next;
            if (gump->IsItemInfoLabelGump()) delete gump;
            gump = next;
        }
    }
    // The facet change's purge of the cells took the item; the rest goes with the world.
}

} // namespace
