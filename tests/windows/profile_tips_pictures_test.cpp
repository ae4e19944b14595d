// Pictures of the profile window (the player's own while typing, with its caret, beside another
// character's), the tips window's tip and notice forms and the minimized forms of all three,
// drawn with the synthetic installation's art and fonts, against pictures a person has looked
// at (tests/fixtures/profile_windows.png, tips_windows.png, profile_tips_minimized.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/config_values.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/profile_gump.h"
#include "windows/server_windows.h"
#include "world/player.h"

namespace profile_tips_pictures_test {
namespace {

using platform::EventKind;

// The serial given to g_PlayerSerial in SetUp, so a profile shown under it is the player's own;
// kOther must stay different from it, or Profile could not tell the two windows apart.
constexpr uint32_t kOwn = 0x00001234;
constexpr uint32_t kOther = 0x00000100;

class ProfileTipsPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // A failed ASSERT here leaves SetUp at once and gtest skips the test body, but TearDown
        // still runs, so the cleanup has to cope with a half-made setup.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        SetUnicodeFont(1);
        g_PlayerSerial = kOwn;
        g_ConfigShowTips = 1;
    }
    void TearDown() override {
        // The head is read afresh on each turn, so this ends only because deleting a window takes
        // it out of the list. It runs before the fonts and hues go, so no window outlives what it
        // was drawn with.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_PlayerSerial = 0;
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }
    static CProfileGump* Profile(uint32_t serial) {
        // The kind is checked before the cast, since the list holds windows of other types too.
        // With no match the result is null, which callers must check.
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsProfileGump() && static_cast<CProfileGump*>(gump)->m_Serial == serial)
                return static_cast<CProfileGump*>(gump);
        return nullptr;
    }
    // The right and bottom edges are exclusive: a cut of {0, 0, 100, 60} is compared as a picture
    // 100 wide and 60 high.
    static ::testing::AssertionResult Matches(const char* name, const Rect& cut) {
        const std::vector<uint16_t> pixels = PaintGumpLayer(cut);
        return MatchesCommittedPicture(name, cut.right - cut.left, cut.bottom - cut.top,
                                       PixelsToRgb(pixels, false));
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(ProfileTipsPictures, TheOwnProfileWhileTypingBesideAnothers) {
    ShowCharacterProfile(kOther, "Hedda the baker", u"Baker of the Hamlet since the great frost.",
                         u"Fresh bread every morning.\rHoney cakes at noon.");
    ShowCharacterProfile(kOwn, "Nell of the Hamlet", u"Member of the Beekeepers' Circle.",
                         u"I keep bees by the mill.");
    CProfileGump* own = Profile(kOwn);
    CProfileGump* other = Profile(kOther);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    own->MoveTo(0, 0, 1, nullptr, 0);
    other->MoveTo(own->m_Width + 20, 0, 1, nullptr, 0);
    // The click lands in the player's own profile only because that window was moved to (0, 0)
    // first. The last move takes the pointer away from the clicked point before the picture is
    // painted.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 100, 150), MouseEvent(EventKind::MouseDown, 100, 150),
                     MouseEvent(EventKind::MouseUp, 100, 150), MouseEvent(EventKind::MouseMove, 630, 470)});
    ASSERT_EQ(own->m_Editing, 1);
    // The keys go straight to the window, seven in all, beginning with a carriage return. Looping
    // over a std::string leaves out the literal's closing zero, which would otherwise be sent as a
    // key.
    for (char c : std::string("\rAsk me"))
        own->OnKey(c);
    // The width runs to the far edge of the second window, gap included, but the height is the
    // first window's, so anything lower in the other one is not compared.
    EXPECT_TRUE(Matches("profile_windows", Rect{0, 0, other->m_X + other->m_Width, own->m_Height}));
}

TEST_F(ProfileTipsPictures, ATipAndANotice) {
    // Lines as the handler breaks them, each within the text column of this art.
    auto* tip = new CTipsGump(0, 0,
                              {"Double-click your backpack", "to open it. Drag items into",
                               "it to carry them.", "", "Say \"order\" near the baker."},
                              1, false);
    // The constructor is called directly here, so the test has to attach the window itself before
    // moving and painting it.
    CGump::Attach(tip, nullptr, 0);
    auto* notice = new CTipsGump(
        0, 0, {"The hamlet's well is being", "repaired. Draw your water", "at the mill."}, 0, true);
    CGump::Attach(notice, nullptr, 0);
    tip->MoveTo(0, 0, 1, nullptr, 0);
    notice->MoveTo(tip->m_Width + 20, 0, 1, nullptr, 0);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 630, 470)});
    EXPECT_TRUE(Matches("tips_windows", Rect{0, 0, notice->m_X + notice->m_Width, tip->m_Height}));
}

TEST_F(ProfileTipsPictures, TheMinimizedForms) {
    ShowCharacterProfile(kOther, "Hedda the baker", u"", u"Fresh bread.");
    auto* tip = new CTipsGump(0, 0, {"A tip."}, 1, false);
    CGump::Attach(tip, nullptr, 0);
    auto* notice = new CTipsGump(0, 0, {"A notice."}, 0, true);
    CGump::Attach(notice, nullptr, 0);
    CProfileGump* profile = Profile(kOther);
    ASSERT_NE(profile, nullptr);
    const CGump* windows[] = {profile, tip, notice};
    int32_t y = 0;
    for (const CGump* window : windows) {
        // Dropping const is allowed because none of the three windows was created as a const
        // object.
        auto* gump = const_cast<CGump*>(window);
        gump->Minimize();
        gump->MoveTo(0, y, 1, nullptr, 0);
        // Each window starts 4 pixels below the one before: with heights of 30, the tops are 0, 34
        // and 68, and y ends at 102, which is the height of the cut.
        y += gump->m_MinimizedHeight + 4;
    }
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 630, 470)});
    EXPECT_TRUE(profile->HitTest(2, 2));
    // A point just right of the small form must miss, so the hit area has to follow the minimized
    // size and not the full window's.
    EXPECT_FALSE(profile->HitTest(profile->m_MinimizedWidth + 2, 2));
    EXPECT_TRUE(Matches("profile_tips_minimized", Rect{0, 0, 100, y}));
}

} // namespace
} // namespace profile_tips_pictures_test
