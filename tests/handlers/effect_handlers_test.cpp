// The light, time, map pin, sound, weather, music, animation and effect handlers, and the
// effect sequences they record and play.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "graphics/effect_sequence.h"
#include "graphics/missile_effects.h"
#include "graphics/roof.h"
#include "graphics/weather.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_effects.h"
#include "handlers/handlers_player.h"
#include "net/transport/message_codec.h"
#include "settings/config_values.h"
#include "support/scene_fixtures.h"
#include "support/settings_folder.h"
#include "windows/course_gump.h"
#include "world/game_clock.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/world_state.h"

#include "handler_messages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Finds the handler by the message's first byte and calls it directly, so the observer, the
// background filter and the pause play no part in these tests. The handler gets a bare pointer
// without a size. A missing handler is recorded as a failure and leaves this helper, but the
// calling test runs on, because ASSERT returns from the current function alone.
void Dispatch(const Bytes& message) {
    ServerMessageHandler handler = GetServerMessageHandler(message[0]);
    ASSERT_NE(handler, nullptr) << int(message[0]);
    handler(message.data());
}

// The level is signed and travels as one byte: -20 is sent as 0xEC, and the handler has to read it
// back as a signed value.
Bytes PersonalLight(uint32_t serial, int8_t level) {
    return CServerMessage(0x4E).Dword(serial).Byte(static_cast<uint8_t>(level)).Done();
}

// Mode 0 is the ambient sound and mode 1 a single effect, as the sound tests below show. The other
// words are fixed, so a test varies nothing but mode and id.
Bytes Sound(uint8_t mode, uint16_t id) {
    return CServerMessage(0x54).Byte(mode).Word(id).Word(0).Word(10).Word(11).Word(0).Done();
}

// Mode 0 starts a recording. Mode 1 ends it and plays it once; a larger number plays it that many
// times, so 3 gives three plays.
Bytes Sequence(uint8_t mode) {
    return CServerMessage(0x7B).Byte(mode).Done();
}

// 0x70, 0xC0 or 0xC7: a moving effect from tile (10, 10, 0) to (10, 10, 25) at speed 0 (ten
// steps), or a stationary one with a duration.
Bytes Effect(uint8_t id, uint8_t type, uint32_t source, uint32_t target, uint16_t graphic,
             uint8_t duration = 0) {
    // The id decides the length: 28 bytes for 0x70, eight more for 0xC0, and another thirteen for
    // 0xC7, which makes 49.
    CServerMessage m(id);
    m.Byte(type).Dword(source).Dword(target).Word(graphic);
    m.Word(10).Word(10).Byte(0).Word(10).Word(10).Byte(25);
    m.Byte(type == 0 ? 0 : 10).Byte(duration).Byte(0).Byte(0).Byte(1).Byte(0);
    // The 5 is the hue that a later test reads back from the opened effect.
    if (id != 0x70) m.Dword(5).Dword(0);
    if (id == 0xC7) m.Word(1).Word(2).Word(3).Dword(4).Byte(5).Byte(6).Byte(7);
    return m.Done();
}

// Collects the effects in the order of the gump list. The pointers are raw and hold only until
// something steps or closes an effect, so tests call this again after each tick.
std::vector<CMissileGump*> OpenEffects() {
    std::vector<CMissileGump*> effects;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsMissileGump()) effects.push_back(static_cast<CMissileGump*>(gump));
    return effects;
}

// Steps every open effect once.
void TickEffects() {
    // Taken by identity before any steps: a step may end one effect and start another.
    const std::vector<CMissileGump*> open = OpenEffects();
    // An effect ended by an earlier step in this loop fails the handle check and is not called.
    // One started during the loop waits for the next tick, and the tick counts in the sequence
    // tests depend on that.
    for (const CObjectHandle<CMissileGump> effect :
         std::vector<CObjectHandle<CMissileGump>>(open.begin(), open.end()))
        if (IsValidObject(effect)) effect->Step();
}

// Gives each test a player 0x1, a mobile 0x2 standing on tile (10, 10) and an item 0x40000003 that
// is never placed. Recording, weather, lights and gumps are global state, so whatever a test
// leaves on must be undone in TearDown.
class EffectHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ResetWorldView(400, 400, 10, 10);
        g_MapWidth = 64;
        CentreScrollOn(10, 10);
        g_RoofZ = g_RoofCutZ = kNoRoof;
        g_Player = new CPlayerMobile(0x1, 400);
        // Marks the player as present by hand; unlike the mobile below, it is not linked into a
        // cell.
        g_Player->m_Removed = 0;
        m_Mobile = new CMobile(0x2, 400, 0);
        m_Mobile->m_X = m_Mobile->m_Y = 10;
        m_Mobile->LinkIntoCell();
        m_Item = new CItem(0x40000003, 0x100, 0);
    }
    void TearDown() override {
        // Effects are closed before the other gumps and before the world is reset, since an effect
        // can be attached to a mobile of that world.
        CloseMissileGumps();
        // The loop ends because deleting a gump takes it off the list, which moves the head on.
        while (g_GumpListHead)
            delete g_GumpListHead;
        // A test that stops in the middle of a recording would otherwise make the next Sequence(0)
        // show the box instead of starting one.
        ResetEffectSequencing();
        StopWeather();
        g_ConfigFilterWeather = 0;
        ResetWorldState();
        TearDownWorldView();
    }
    // The fixture does not delete these two objects itself. A test that destroys one must not use
    // the pointer afterwards.
    CMobile* m_Mobile = nullptr;
    CItem* m_Item = nullptr;
};

// The rows run in order on the same global level, so each expected value also depends on the row
// before it.
TEST_F(EffectHandlers, PersonalLightChangesOnlyThePlayerAndClampsAtEveryChange) {
    struct Step {
        uint32_t serial;
        int8_t level;
        int32_t global;
    };
    // 40 is cut to 31 and -20 is raised to 0. The rows for the mobile, the item and the unknown
    // serial 0x99 each start from 0, so a level wrongly taken from them would show.
    const Step steps[] = {{0x1, 0, 0},         {0x1, 40, 31}, {0x1, 0, 0},   {0x2, 20, 0},
                          {0x40000003, 20, 0}, {0x1, 10, 10}, {0x1, -20, 0}, {0x99, 5, 0}};
    for (const Step& s : steps) {
        Dispatch(PersonalLight(s.serial, s.level));
        EXPECT_EQ(g_PersonalLightLevel, s.global) << s.serial << " " << int(s.level);
    }
    // The clamp applies to the global level alone: the player's own field keeps the -20 as it was
    // sent.
    EXPECT_EQ(g_Player->m_PersonalLight, -20);
    EXPECT_EQ(m_Mobile->m_PersonalLight, 20); // kept, but it lights nothing
}

// An hour of 30 is accepted unchecked. The next advance carries from step 19 to minute 59 to hour
// 30, and all three come out as 0 instead of the hour reaching 31.
TEST_F(EffectHandlers, GameTimeIsStoredAsSentAndWrapsAtItsNextChange) {
    Dispatch(CServerMessage(0x5B).Byte(30).Byte(59).Byte(19).Done());
    EXPECT_EQ(g_GameClock.hour, 30);
    EXPECT_EQ(g_GameClock.minute, 59);
    EXPECT_EQ(g_GameClock.step, 19);
    AdvanceGameClock();
    EXPECT_EQ(g_GameClock.hour, 0);
    EXPECT_EQ(g_GameClock.minute, 0);
    EXPECT_EQ(g_GameClock.step, 0);
}

// In the pin messages action 1 adds a pin, 4 removes one and 5 clears the list. A number that
// names no pin must change nothing.
TEST_F(EffectHandlers, MapPinsReachOnlyAnOpenMap) {
    auto* map = new CMapItem(0x40000010, 0x14EB, 0, 1);
    auto pin = [](uint32_t serial, uint8_t action, uint8_t number, uint16_t x, uint16_t y) {
        return CServerMessage(0x56).Dword(serial).Byte(action).Byte(number).Word(x).Word(y).Done();
    };
    Dispatch(pin(0x40000010, 1, 0, 100, 100));
    EXPECT_EQ(map->GetPinCount(), 0);          // its window is closed
    Dispatch(pin(0x40000003, 1, 0, 100, 100)); // not a map
    // A plain gump on the stack is enough here, because the handler accepts pins once the map has
    // a window.
    CGump window;
    map->m_MapGump = &window;
    Dispatch(pin(0x40000010, 1, 0, 100, 100));
    ASSERT_EQ(map->GetPinCount(), 1);
    // The sent place is shifted by 24 across and 31 down: (100, 100) is stored as (124, 131).
    EXPECT_EQ(map->m_Pins[0].x, 124);
    EXPECT_EQ(map->m_Pins[0].y, 131);
    Dispatch(pin(0x40000010, 3, 7, 1, 1)); // no pin 7
    Dispatch(pin(0x40000010, 4, 200, 0, 0));
    EXPECT_EQ(map->m_Pins[0].x, 124);
    Dispatch(pin(0x40000010, 5, 0, 0, 0));
    EXPECT_EQ(map->GetPinCount(), 0);
    // The pin list holds a bounded number of pins whatever the server sends.
    for (int32_t n = 0; n < 300; ++n)
        Dispatch(pin(0x40000010, 1, 0, 5, 5));
    EXPECT_EQ(map->GetPinCount(), 100);
    // The window lives on this test's stack, so the map lets go of it before it is destroyed.
    map->m_MapGump = nullptr;
    map->Destroy();
}

// During a drag the window holds the pin in flight while the server still counts it in the list.
// The drag has to be undone before the server's index is applied, or the index would mean another
// pin.
TEST_F(EffectHandlers, AServerPinChangeEndsAPinDragFirst) {
    auto* map = new CMapItem(0x40000011, 0x14EB, 0, 1);
    map->m_Pins = {{60, 60}, {120, 60}, {180, 60}};
    // A drawn map: no land file is looked for.
    auto* window = new CCourseGump(0, 0, 5030, map, 0, 0, 512, 512, 200, 150);
    window->SetEditing(true);
    // Picks up the second pin, at (120, 60), and moves it without letting go.
    window->OnLeftDown(120, 60);
    window->OnMouseDrag(130, 90);
    ASSERT_TRUE(window->PinInFlight());
    // The server removes pin 0 of the list it knows, which still holds the pin in flight.
    Dispatch(CServerMessage(0x56).Dword(0x40000011).Byte(4).Byte(0).Word(0).Word(0).Done());
    EXPECT_FALSE(window->PinInFlight());
    ASSERT_EQ(map->GetPinCount(), 2);
    // Pin 0 at x 60 is gone and the dragged pin is back at its old x of 120, not at the 130 it was
    // dragged to.
    EXPECT_EQ(map->m_Pins[0].x, 120);
    EXPECT_EQ(map->m_Pins[1].x, 180);
    // Action 7 switches editing, which SetEditing turned on above, so it ends off.
    Dispatch(CServerMessage(0x56).Dword(0x40000011).Byte(7).Byte(0).Word(0).Word(0).Done());
    EXPECT_EQ(window->m_Editing, 0);
    // The window goes before the map it was opened for.
    delete window;
    map->Destroy();
}

TEST_F(EffectHandlers, SoundsTheirLimitAndRecording) {
    Dispatch(Sound(0, 1387));
    EXPECT_EQ(g_AmbientSoundId, 1387); // the ambient sound takes no playable limit
    // Nor the sound index's: any id takes the ambient's place, and 0xFFFF stops it.
    Dispatch(Sound(0, 0x2000));
    EXPECT_EQ(g_AmbientSoundId, 0x2000);
    Dispatch(Sound(0, 1387));
    Dispatch(Sound(0, 0xFFFF));
    EXPECT_EQ(g_AmbientSoundId, 0xFFFF);
    Dispatch(Sequence(0));
    ASSERT_NE(g_EffectSequence, nullptr);
    // 1387 is the first id refused and 1386 the last one let through, so the count stays at 0 here
    // and rises with the next message.
    Dispatch(Sound(1, 1387));
    EXPECT_EQ(g_EffectSequence->GetCount(), 0u);
    Dispatch(Sound(1, 1386)); // recorded: the sound code turns it away when it plays
    EXPECT_EQ(g_EffectSequence->GetCount(), 1u);
    Dispatch(Sound(1, 1385));
    ASSERT_EQ(g_EffectSequence->GetCount(), 2u);
    // Node 1 is the second recorded sound, 1385. The reference stays good because nothing is
    // recorded after it.
    const CEffectSequence::Node& node = g_EffectSequence->GetNode(1);
    EXPECT_EQ(node.kind, kRecordSound);
    ASSERT_EQ(node.data.size(), 8u);
    // Ambient sounds, music and weather are not recorded.
    Dispatch(Sound(0, 5));
    Dispatch(CServerMessage(0x6D).Word(9).Done());
    EXPECT_EQ(g_RequestedMusicTrack, 9);
    EXPECT_EQ(g_EffectSequence->GetCount(), 2u);
}

// A sound the installation lacks plays its alias; the limit applies to the alias, live and
// when recorded.
TEST_F(EffectHandlers, ASoundsAliasIsTakenBeforeItsLimit) {
    CSettingsTestFolder folder;
    // Id 1400 is replaced by 50 and id 2000 by 1387, so one alias leads below the limit and the
    // other onto it.
    folder.Write("install/sound.def", "1400 {50} 0\n2000 {1387} 0\n");
    folder.UseInstallation("install");
    ASSERT_TRUE(g_AliasTables.LoadAll());
    struct Case {
        uint16_t id;
        int32_t played; // -1: dropped
    };
    // 1400 is itself above the limit yet plays, since 50 is what gets checked; 2000 is dropped
    // because its alias 1387 is too high. The last three ids have no alias.
    const Case cases[] = {{1400, 50}, {2000, -1}, {1387, -1}, {1386, 1386}, {20, 20}};
    for (const Case& c : cases) {
        // Reset for each case, so that a dropped sound shows as an untouched -1 and not as the
        // sound of the case before.
        g_LastSoundEffect = -1;
        Dispatch(Sound(1, c.id));
        EXPECT_EQ(g_LastSoundEffect, c.played) << "live " << c.id;

        Dispatch(Sequence(0));
        ASSERT_NE(g_EffectSequence, nullptr);
        Dispatch(Sound(1, c.id));
        ASSERT_EQ(g_EffectSequence->GetCount(), c.played < 0 ? 0u : 1u) << "recorded " << c.id;
        if (c.played >= 0) {
            SoundRecord record;
            // The node holds plain bytes, so the record is copied out instead of being read
            // through a cast pointer.
            std::memcpy(&record, g_EffectSequence->GetNode(0).data.data(), sizeof record);
            EXPECT_EQ(record.soundId, c.played) << "recorded " << c.id;
        }
        // Drops the recording without playing it; the next case could not start its own while this
        // one was on.
        ResetEffectSequencing();
    }
    // The alias tables are global and would change the sound ids of later tests.
    g_AliasTables.FreeAll();
}

TEST_F(EffectHandlers, EffectSourcesCountOnlyAsMobilesAndParticleGraphicsBelowTwoMakeNothing) {
    Dispatch(Effect(0x70, 0, 0x40000003, 0, 0x500));
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->m_SceneObject->m_X, 10); // the source tile stood in for the item
    CloseMissileGumps();
    // With 0xC7, graphics 1 and 0 open nothing, while the same graphic 1 sent as 0xC0 does.
    // Graphic 2 is the first that 0xC7 accepts.
    Dispatch(Effect(0xC7, 2, 0, 0, 1, 5));
    Dispatch(Effect(0xC7, 2, 0, 0, 0, 5));
    EXPECT_TRUE(OpenEffects().empty());
    Dispatch(Effect(0xC0, 2, 0, 0, 1, 5));
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->m_Hue, 5u);
    Dispatch(Effect(0xC7, 2, 0, 0, 2, 5));
    EXPECT_EQ(OpenEffects().size(), 2u);
    Dispatch(CServerMessage(0x73).Byte(1).Done());
}

TEST_F(EffectHandlers, SequencingTwiceOrStoppingWithoutItShowsABoxAndChangesNothing) {
    Dispatch(Sequence(1));
    EXPECT_NE(g_ModalGump, nullptr);
    EXPECT_FALSE(g_EffectSequencing);
    // Deleting the box also clears g_ModalGump, so the later check can pass only if a new box was
    // opened.
    delete g_ModalGump;
    Dispatch(Sequence(0));
    CEffectSequence* first = g_EffectSequence;
    Dispatch(Effect(0x70, 0, 0, 0, 0x500));
    Dispatch(Sequence(0));
    EXPECT_NE(g_ModalGump, nullptr);
    EXPECT_TRUE(g_EffectSequencing);
    // The same object with its one step shows that the second start did not throw the running
    // recording away.
    EXPECT_EQ(g_EffectSequence, first);
    EXPECT_EQ(first->GetCount(), 1u);
    EXPECT_TRUE(OpenEffects().empty()); // recorded, not shown
    delete g_ModalGump;
    // Stopping an empty recording plays nothing and leaves recording off.
    ResetEffectSequencing();
    Dispatch(Sequence(0));
    Dispatch(Sequence(1));
    EXPECT_FALSE(g_EffectSequencing);
    EXPECT_EQ(g_EffectSequence, nullptr);
    EXPECT_TRUE(OpenEffects().empty());
}

TEST_F(EffectHandlers, ModeThreePlaysEffectThenSoundThreeTimes) {
    Dispatch(Sequence(0));
    Dispatch(Effect(0x70, 0, 0, 0, 0x500));
    Dispatch(Sound(1, 20));
    Dispatch(Sequence(3));
    EXPECT_FALSE(g_EffectSequencing);
    // The repeat count includes the play in progress, so it reads 3, 2 and 1. Each round looks the
    // effect up again because every play opens a new gump.
    for (int32_t play = 3; play >= 1; --play) {
        std::vector<CMissileGump*> effects = OpenEffects();
        ASSERT_EQ(effects.size(), 1u) << play;
        CEffectSequence* sequence = effects[0]->m_Sequence;
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->m_RepeatCount, play);
        EXPECT_EQ(sequence->m_Current, 0u);
        // Ten steps and the arrival: the sound follows at once, then the next play.
        for (int32_t tick = 0; tick < 11; ++tick)
            TickEffects();
    }
    EXPECT_TRUE(OpenEffects().empty());
}

// The first effect has duration 10: after nine ticks it is still the open one, and the tenth
// closes it and opens the second.
TEST_F(EffectHandlers, ARecordedStationaryEffectHoldsTheSequenceForItsDuration) {
    Dispatch(Sequence(0));
    Dispatch(Effect(0x70, 3, 0x2, 0, 0x500, 10));
    Dispatch(Effect(0x70, 2, 0, 0, 0x501, 4));
    Dispatch(Sequence(1));
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->GetAttachedMobile(), m_Mobile);
    for (int32_t tick = 0; tick < 9; ++tick)
        TickEffects();
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->m_BaseGraphic, 0x500);
    TickEffects();
    ASSERT_EQ(OpenEffects().size(), 1u);
    EXPECT_EQ(OpenEffects()[0]->m_BaseGraphic, 0x501);
}

// All three steps name mobile 0x2, which is destroyed between recording and playing. Each of the
// 200 plays finds nothing to do, so the sequence ends within the one Dispatch call.
TEST_F(EffectHandlers, StepsOfMobilesThatAreGoneAreSkipped) {
    Dispatch(Sequence(0));
    Dispatch(Effect(0x70, 3, 0x2, 0, 0x500, 10));
    Dispatch(Effect(0x70, 1, 0x2, 0, 0, 0));
    Dispatch(CServerMessage(0x6E).Dword(0x2).Word(4).Word(5).Word(1).Byte(0).Byte(0).Byte(1).Done());
    EXPECT_FALSE(m_Mobile->m_ActionPlaying); // recorded, not played
    ASSERT_EQ(g_EffectSequence->GetCount(), 3u);
    m_Mobile->Destroy();
    Dispatch(Sequence(200));
    EXPECT_TRUE(OpenEffects().empty());
    EXPECT_EQ(g_EffectSequence, nullptr);
}

// An effect that ends normally starts the next step. A close of all effects must not, or the
// second effect would appear while the list is being emptied.
TEST_F(EffectHandlers, ClosingAllEffectsMidPlayDropsTheSequence) {
    Dispatch(Sequence(0));
    Dispatch(Effect(0x70, 0, 0, 0, 0x500));
    Dispatch(Effect(0x70, 0, 0, 0, 0x501));
    Dispatch(Sequence(5));
    ASSERT_EQ(OpenEffects().size(), 1u);
    CloseMissileGumps();
    EXPECT_TRUE(OpenEffects().empty()); // no new gump started by the close
    TickEffects();
    EXPECT_TRUE(OpenEffects().empty());
}

TEST_F(EffectHandlers, AnActionStepWaitsForTheAnimationAndANewOneEndsTheOldSequence) {
    Dispatch(Sequence(0));
    Dispatch(CServerMessage(0x6E).Dword(0x2).Word(4).Word(5).Word(1).Byte(0).Byte(0).Byte(1).Done());
    Dispatch(Effect(0x70, 2, 0, 0, 0x501, 4));
    Dispatch(Sequence(1));
    EXPECT_TRUE(m_Mobile->m_ActionPlaying);
    EXPECT_EQ(m_Mobile->m_Action, 4);
    CEffectSequence* first = m_Mobile->m_EffectSequence;
    ASSERT_NE(first, nullptr);
    // The effect recorded after the action is held back until the animation ends.
    EXPECT_TRUE(OpenEffects().empty());
    // A second sequence takes the same mobile: the first ends instead of waiting for ever.
    Dispatch(Sequence(0));
    Dispatch(CServerMessage(0x6E).Dword(0x2).Word(6).Word(5).Word(1).Byte(0).Byte(0).Byte(1).Done());
    Dispatch(Sequence(1));
    EXPECT_NE(m_Mobile->m_EffectSequence, nullptr);
    // Action 6 shows that the second sequence has the mobile; the pointer alone could not tell the
    // two apart here.
    EXPECT_EQ(m_Mobile->m_Action, 6);
    // The animation ends: the sequence is done (its only step), nothing else starts.
    m_Mobile->EndActionAnimation();
    EXPECT_EQ(m_Mobile->m_EffectSequence, nullptr);
    EXPECT_TRUE(OpenEffects().empty());
}

// 300 sounds are sent and the recording keeps 256. Playing it 255 times runs 65,280 steps inside a
// single call.
TEST_F(EffectHandlers, ARecordingHoldsAtMost256Steps) {
    Dispatch(Sequence(0));
    for (int32_t n = 0; n < 300; ++n)
        Dispatch(Sound(1, 20));
    EXPECT_EQ(g_EffectSequence->GetCount(), kMaxEffectRecords);
    // Sounds only: every play runs through at once, without nesting.
    Dispatch(Sequence(255));
    EXPECT_EQ(g_EffectSequence, nullptr);
}

TEST_F(EffectHandlers, WeatherTypesAndTheFilter) {
    struct Step {
        uint8_t type;
        uint8_t count;
        uint8_t state;
        int32_t particles;
        int8_t strength;
    };
    // A fixed seed, because a first rain starts with a random number of drops: 23 of the 50 asked
    // for.
    CrtSrand(3);
    // Rain sent while it already rains takes its count at once, as 60 and then 10 show. Type 254
    // leaves everything as it is, 255 and the unknown type 3 end the weather, and a count of 100
    // is held to 70.
    const Step steps[] = {
        {0, 50, kWeatherRain, 23, 23},   {0, 60, kWeatherRain, 60, 60}, {0, 10, kWeatherRain, 10, 10},
        {254, 70, kWeatherRain, 10, 10}, {255, 40, kWeatherNone, 0, 0}, {3, 5, kWeatherNone, 0, 0},
        {1, 100, kWeatherRain, 70, 70},  {255, 0, kWeatherNone, 0, 0},
    };
    for (const Step& s : steps) {
        Dispatch(CServerMessage(0x65).Byte(s.type).Byte(s.count).Byte(0xF6).Done());
        EXPECT_EQ(g_WeatherState, s.state) << int(s.type);
        EXPECT_EQ(g_WeatherParticleCount, s.particles) << int(s.type);
        EXPECT_EQ(g_WeatherStrength, s.strength) << int(s.type);
    }
    // With the filter on, a rain of 50 makes neither a state nor a particle.
    g_ConfigFilterWeather = 1;
    Dispatch(CServerMessage(0x65).Byte(0).Byte(50).Byte(0).Done());
    EXPECT_EQ(g_WeatherState, kWeatherNone);
    EXPECT_EQ(g_WeatherParticleCount, 0);
}

TEST_F(EffectHandlers, RainFadesInOneDropAStepAndDecaysAway) {
    CrtSrand(11);
    SetWeather(0, 50, 0);
    EXPECT_EQ(g_WeatherParticleCount, 23);
    // One drop is added per step, so 27 steps take the count from 23 to the 50 asked for.
    for (int32_t n = 1; n <= 27; ++n) {
        UpdateWeather();
        EXPECT_EQ(g_WeatherParticleCount, 23 + n);
    }
    // A particle closed elsewhere is noticed on the next step.
    delete g_WeatherParticles[0];
    UpdateWeather();
    EXPECT_EQ(g_WeatherParticleCount, 49);
    // Strength 23 lasts twelve decays of 361 steps.
    int32_t steps = 27 + 1;
    // The bound of 10000 lets the test fail instead of running for ever if the rain never ends.
    while (g_WeatherState != kWeatherNone && steps < 10000) {
        UpdateWeather();
        ++steps;
    }
    EXPECT_EQ(steps, 12 * 361);
    // The state turns to none while drops are still open; they are removed by the following
    // update.
    EXPECT_GT(g_WeatherParticleCount, 0);
    UpdateWeather();
    EXPECT_EQ(g_WeatherParticleCount, 0);
}

} // namespace
