// Icons: the click model on the headless backend (two clicks activate once, three clicks once,
// a long press moves the icon), the right click that removes one, and a picture of the spell,
// skill and ability icons against the committed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/data_files.h"
#include "client_requests.h"
#include "graphics/pixel/hues.h"
#include "gump/control_fonts.h"
#include "gump/gump_fixture.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "platform/double_click.h"
#include "platform/window.h"
#include "sent_messages.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "windows/icon_gump.h"
#include "windows/skills.h"
#include "world/player.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"

namespace icon_gump_test {
namespace {

using platform::Event;
using platform::EventKind;
using Bytes = std::vector<uint8_t>;

// Packs three 5-bit levels (0 to 31) into one 15-bit pixel: Rgb(10, 10, 10) is 10240 + 320 + 10 =
// 10570. Nothing is masked, so a level above 31 would spill into the next channel.
constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A w x h art of grey levels: a ring of light grey round a darker disc with a bright spot.
std::vector<uint16_t> Emblem(int32_t w, int32_t h, int32_t seed) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Distances are compared squared, so no root is needed. For a 44 x 44 art r is 22: the
            // disc holds d2 below 441 and the ring d2 from 361 to 440. The tests below run in
            // order and a later one overrides an earlier level.
            const int32_t dx = x - w / 2, dy = y - h / 2, d2 = dx * dx + dy * dy, r = std::min(w, h) / 2;
            int32_t level = 0;
            if (d2 < (r - 1) * (r - 1)) level = 8 + (x * 3 + y * seed) % 10;
            if (d2 < (r - 1) * (r - 1) && d2 >= (r - 3) * (r - 3)) level = 26;
            // The seed shifts this 3 x 3 spot sideways, so arts made with different seeds can be
            // told apart in the picture. With seed 3 and 44 x 44 it covers x 24 to 26 and y 19 to
            // 21.
            if (std::abs(dx - seed) < 2 && std::abs(dy + 2) < 2) level = 31;
            // Level 0, outside the disc, stays pixel value 0, which the picture test skips when it
            // copies an icon to its canvas.
            pixels[static_cast<size_t>(y) * w + x] = level ? Rgb(level, level, level) : 0;
        }
    return pixels;
}

class IconGumpTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        BuildSpellTable();
        // A fixed limit makes the scripted waits mean the same on every machine: 100 ms is within
        // a double click, 600 ms is past it.
        platform::SetDoubleClickTime(500);
        m_Clock.Set(100000);
        // The large art of spell 5, and the ability arts of empty hands (and of ability 1,
        // which sizes the ability icons).
        InstallGumpArt(GetSpellIconGumpIdLarge(5), 44, 44, Emblem(44, 44, 3));
        InstallGumpArt(GetAbilityIconGumpId(1), 42, 40, Emblem(42, 40, 1));
        InstallGumpArt(GetAbilityIconGumpId(5), 42, 40, Emblem(42, 40, 5));
        InstallGumpArt(GetAbilityIconGumpId(11), 42, 40, Emblem(42, 40, -4));
        // One entry for each 5-bit level. The low bit is forced on so that even level 0 gives 1,
        // since a 0 would count as a hole in the picture.
        for (int32_t level = 0; level < 32; ++level)
            g_HueTable[kIconHighlightHue].colors[level] = Rgb(level, level / 3, level / 4) | 1;
    }
    // The tests change global spell, ability and hue state, so it is put back here before the base
    // fixture goes down.
    void TearDown() override {
        ResetSpellState();
        ResetWeaponAbilities();
        g_HueTable[kIconHighlightHue] = {};
        GumpTest::TearDown();
    }
    // The window procedure's and the game tick's part for scripted events; wait advances
    // the clock (and ticks the mouse) between events.
    void Play(std::initializer_list<Event> events) {
        for (const Event& event : events) {
            // A wait carries its milliseconds in code and has no position, so it must not reach
            // the pointer calls below.
            if (event.kind == EventKind::None) {
                m_Clock.Advance(static_cast<uint32_t>(event.code));
                UpdateMouse();
                continue;
            }
            NoteSystemPointer(event.x, event.y);
            if (event.kind == EventKind::MouseMove) SetMousePosition(event.x, event.y);
            if (event.kind == EventKind::MouseDown) {
                // The press position is set before the button handler runs, so both agree on where
                // the pointer is.
                SetMousePosition(event.x, event.y);
                (event.button == 1 ? OnLeftButtonDown : OnRightButtonDown)(event.x, event.y);
            }
            // A release does not set the mouse position itself, so a scripted drag needs a Move to
            // the end point before its Up.
            if (event.kind == EventKind::MouseUp)
                (event.button == 1 ? OnLeftButtonUp : OnRightButtonUp)(event.x, event.y);
            UpdateMouse();
        }
    }
    // Play sends button 1 to the left handlers and every other number to the right ones; the tests
    // use 3 for the right button.
    static Event Down(int32_t x, int32_t y, uint32_t button = 1) {
        return {.kind = EventKind::MouseDown, .x = x, .y = y, .button = button};
    }
    static Event Up(int32_t x, int32_t y, uint32_t button = 1) {
        return {.kind = EventKind::MouseUp, .x = x, .y = y, .button = button};
    }
    static Event Move(int32_t x, int32_t y) { return {.kind = EventKind::MouseMove, .x = x, .y = y}; }
    static Event Wait(int32_t ms) { return {.kind = EventKind::None, .code = ms}; }
    static Bytes CastFive() { return TextCommandRequest(86, "5"); }

    // Take hands over the messages gathered so far and empties the list, so each check sees only
    // what was sent since the last one.
    CSentMessages m_Sent;
};

TEST_F(IconGumpTest, TwoClicksActivateOnceOnTheSecondRelease) {
    auto* icon = new CSpelliconGump(100, 100, 5);
    CGump::Attach(icon, nullptr, 0);
    EXPECT_EQ(icon->m_Width, 44);
    EXPECT_EQ(icon->m_TooltipId, GetSpellClilocId(5));
    // The second press comes 100 ms after the first click, well inside the limit, yet nothing may
    // be sent until the button is released.
    Play({Down(110, 110), Up(110, 110), Wait(100), Down(110, 110)});
    EXPECT_TRUE(m_Sent.Take().empty());
    Play({Up(110, 110)});
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{CastFive()});
    EXPECT_EQ(g_LastSpell, 5);
    // A third quick click starts a new count: no second cast.
    Play({Wait(50), Down(110, 110), Up(110, 110), Wait(600)});
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(icon->m_ClickState, 0);
}

TEST_F(IconGumpTest, SlowClicksDoNothing) {
    CGump::Attach(new CSpelliconGump(100, 100, 5), nullptr, 0);
    // The second press comes 600 ms after the first release, so each click stands alone. The last
    // wait lets the second one run out too, so a late reaction would be caught.
    Play({Down(110, 110), Up(110, 110), Wait(600), Down(110, 110), Up(110, 110), Wait(600)});
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(IconGumpTest, ALongPressMovesTheIconWithoutActivatingIt) {
    auto* icon = new CSpelliconGump(100, 100, 5);
    CGump::Attach(icon, nullptr, 0);
    Play({Down(110, 110), Wait(600), Move(140, 150), Move(170, 190), Up(170, 190)});
    // The press was 10 pixels in from the icon's corner on both axes, and that offset is kept: a
    // release at (170, 190) leaves the corner at (160, 180).
    EXPECT_EQ(icon->m_X, 160);
    EXPECT_EQ(icon->m_Y, 180);
    EXPECT_EQ(icon->m_LongPress, 0);
    EXPECT_TRUE(m_Sent.Take().empty());
    // A quick click after the move is a new first click.
    Play({Down(170, 190), Up(170, 190), Wait(600)});
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(IconGumpTest, ARightClickRemovesTheIconAndCloseAllKeepsIt) {
    auto* icon = new CSpelliconGump(100, 100, 5);
    CGump::Attach(icon, nullptr, 0);
    EXPECT_FALSE(icon->IsAutoClosable());
    Play({Down(110, 110, 3), Up(110, 110, 3)});
    // The icon was the only gump, so an empty list proves it went. The icon pointer must not be
    // used after this.
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(IconGumpTest, AbilityIconsArmTheWeaponsAbility) {
    g_PlayerSerial = 0x42;
    auto* primary = new CAbilityiconGump(10, 10, 1);
    CGump::Attach(primary, nullptr, 0);
    EXPECT_EQ(primary->m_Width, 48);
    EXPECT_EQ(primary->m_ArtId, 20996);
    // The constructor's 1 names the weapon's ability slot, not an ability. With empty hands that
    // slot stands for ability 5, so art and tooltip come from 5.
    EXPECT_EQ(primary->m_TooltipId, GetAbilityNameClilocId(5));
    Play({Down(20, 20), Up(20, 20), Down(20, 20), Up(20, 20)});
    EXPECT_EQ(g_SelectedAbility, 5);
    // Activating the armed ability again disarms it, and both the arming and the disarming send a
    // message, hence two below.
    Play({Wait(600), Down(20, 20), Up(20, 20), Down(20, 20), Up(20, 20)});
    EXPECT_EQ(g_SelectedAbility, 0);
    EXPECT_EQ(m_Sent.Take().size(), 2u);
    g_PlayerSerial = 0;
}

TEST_F(IconGumpTest, SkillIconsUseTheirSkillAndRememberIt) {
    g_SkillCount = 2;
    std::snprintf(g_SkillNames[1], kSkillNameSize, "%s", "Tracking");
    InstallPlainGumpArt(2241, 40, 30, Rgb(10, 10, 10));
    auto* icon = new CSkilliconGump(10, 10, 1);
    CGump::Attach(icon, nullptr, 0);
    EXPECT_EQ(icon->m_Width, 80);
    // The height is that of the 30 pixel art, while the width is larger than its 40 pixels.
    EXPECT_EQ(icon->m_Height, 30);
    Play({Down(20, 20), Up(20, 20), Down(20, 20), Up(20, 20)});
    // The command text begins with the index of the skill, here 1, the last valid one with a count
    // of 2.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TextCommandRequest(0x24, "1 0")}));
    // A skill number from a stored layout that the table does not hold is never used.
    auto* stale = new CSkilliconGump(200, 10, 40);
    CGump::Attach(stale, nullptr, 0);
    Play({Wait(600), Down(210, 20), Up(210, 20), Down(210, 20), Up(210, 20)});
    EXPECT_TRUE(m_Sent.Take().empty());
    // TearDown does not reset the skill count, so the test does it.
    g_SkillCount = 0;
}

TEST_F(IconGumpTest, PictureOfTheIcons) {
    InstallControlFonts();
    g_SkillCount = 1;
    std::snprintf(g_SkillNames[0], kSkillNameSize, "%s", "Herbal Lore");
    InstallPlainGumpArt(2241, 46, 44, Rgb(8, 6, 4));
    const uint16_t frame[9] = {Rgb(20, 15, 8),  Rgb(24, 19, 10), Rgb(20, 15, 8),
                               Rgb(24, 19, 10), Rgb(9, 7, 5),    Rgb(24, 19, 10),
                               Rgb(20, 15, 8),  Rgb(24, 19, 10), Rgb(20, 15, 8)};
    // The nine pieces run row by row, so piece 4 is the dark centre and the even pieces around it
    // are the corners.
    for (int32_t piece = 0; piece < 9; ++piece)
        InstallPlainGumpArt(9400 + piece, 4, 4, frame[piece]);

    auto* plain = new CSpelliconGump(0, 0, 5);
    auto* lit = new CSpelliconGump(0, 0, 5);
    // The highlight is switched on after both icons exist and only one of them is refreshed, so
    // the pair shows the spell with and without it.
    SetSpellHighlight(5, true);
    lit->RefreshArt();
    auto* skill = new CSkilliconGump(0, 0, 0);
    // This is set before the ability icons are built, so that the picture holds one armed icon
    // (11, the secondary of empty hands) beside one that is not.
    g_SelectedAbility = 11;
    auto* primary = new CAbilityiconGump(0, 0, 1);
    auto* secondary = new CAbilityiconGump(0, 0, 2);

    constexpr int32_t kWidth = 320, kHeight = 56;
    // The background is not black, so holes in the icons show up in the picture.
    std::vector<uint16_t> canvas(static_cast<size_t>(kWidth) * kHeight, Rgb(4, 6, 9));
    int32_t left = 6;
    for (CGump* icon : std::initializer_list<CGump*>{plain, lit, skill, primary, secondary}) {
        const CPixelBuffer* buffer = icon->GetFrameBuffer(0);
        ASSERT_NE(buffer, nullptr);
        // Icons start 6 pixels down and are clipped to the canvas, so a larger buffer cannot write
        // past its end.
        for (int32_t y = 0; y < buffer->Height() && y + 6 < kHeight; ++y)
            for (int32_t x = 0; x < buffer->Width() && left + x < kWidth; ++x)
                if (const uint16_t pixel = buffer->At(x, y))
                    canvas[static_cast<size_t>(y + 6) * kWidth + left + x] = pixel;
        left += buffer->Width() + 8;
    }
    // These icons were never attached to the gump list, so the test owns them and deletes them
    // itself.
    delete plain;
    delete lit;
    delete skill;
    delete primary;
    delete secondary;
    RemoveControlFonts();
    g_SkillCount = 0;
    EXPECT_TRUE(MatchesCommittedPicture("icon_gumps", kWidth, kHeight, PixelsToRgb(canvas, false)));
}

} // namespace
} // namespace icon_gump_test
