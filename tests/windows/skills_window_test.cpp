// The skills window on the synthetic installation's art, fonts and groups: its rows and groups
// driven by scripted mouse and keys, the lock and use buttons' messages, separate lists, the
// skill change reports, the later skills the server must allow, and pictures of its forms
// (tests/fixtures/skills_window.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/icon_gump.h"
#include "windows/skills.h"
#include "world/feature_flags.h"
#include "world/journal.h"

namespace skills_window_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

// The installation's skills by index, and its groups: 0 Miscellaneous (Archery, Swordplay),
// 1 Crafts (Cooking, Smithing, Tailoring), 2 Wilderness (Fishing, Herbal Lore, Tracking).
constexpr int32_t kArchery = 0, kCooking = 1, kFishing = 2, kHerbalLore = 3, kTracking = 7;
// Windows open at this screen point, so a test can add it to a window coordinate instead of
// calling LocalToScreen: a header at 40 in the window is at 140 on the screen.
constexpr int32_t kWindowX = 100, kWindowY = 100;

// The fixture gives a test a fresh set of skill tables and groups, and helpers that turn places in
// the window into scripted mouse events. Rows are looked up by skill or group rather than by fixed
// position, because opening, scrolling and moving change where they are. The skill tables, the
// gump list and g_SkillGump are globals, so TearDown has to put them back for the next test.
class SkillsWindow : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // The folder has to be in place before OpenDataFiles, and the files open before the hues,
        // fonts and groups are loaded from them.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        SetUnicodeFont(1);
        InitJournal();
        ClearSkillTables();
        LoadSkillGroups();
        // Values are in tenths of a percent, so changes are reported once they add up to 1.0%.
        g_OptionSkillReportDiff = 10;
        // Value and base differ for a skill, so a mix-up shows: Fishing, skill 2, has 215 and 210.
        for (int32_t skill = 0; skill < 8; ++skill) {
            g_SkillValues[skill] = static_cast<uint16_t>(100 * skill + 15);
            g_SkillBaseValues[skill] = static_cast<uint16_t>(100 * skill + 10);
            g_SkillCaps[skill] = 1000;
        }
    }
    void TearDown() override {
        // The loop ends because deleting a gump takes it off the list and moves the head on; a
        // gump that stayed linked would be deleted twice.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetSkillGroups();
        ClearSkillTables();
        // A sum left over from one test would make the next one report a change too early.
        std::fill(std::begin(g_SkillChangeSum), std::end(g_SkillChangeSum), 0);
        ResetFeatureFlags();
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }

    // The gump list holds the new window and TearDown deletes it. Only the player's own window is
    // entered in g_SkillGump; a separate list must not replace it there.
    CSkillGump* Open(bool separate = false) {
        auto* window = new CSkillGump(kWindowX, kWindowY, separate);
        CGump::Attach(window, nullptr, 0);
        if (!separate) g_SkillGump = window;
        return window;
    }
    // A click at a point of the window.
    static void Click(const CGump* window, int32_t x, int32_t y) {
        // LocalToScreen changes its arguments in place, so it works on copies. The move comes
        // first to bring the pointer to the point before the button goes down.
        int32_t sx = x, sy = y;
        window->LocalToScreen(sx, sy);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, sx, sy), MouseEvent(EventKind::MouseDown, sx, sy),
                         MouseEvent(EventKind::MouseUp, sx, sy)});
    }
    // The top of the shown row that is the group's header (or the skill's row); -1 when hidden.
    static int32_t RowTopOf(const CSkillGump* window, bool header, int32_t what) {
        // ShownRows starts at the first visible row, so the position in it gives the place on the
        // screen even when the list is scrolled. A skill in a closed group or a row scrolled out
        // of view is not found. Call this again after anything that changes the rows.
        const std::vector<CSkillGump::ListRow> rows = window->ShownRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].header == header && (header ? rows[i].group : rows[i].skill) == what)
                return window->m_List.top + 2 + static_cast<int32_t>(i) * kSkillRowHeight;
        return -1;
    }
    // At x 60 the click lands on the name, which selects the group, or starts a rename if it is
    // already selected. A failed assertion here leaves only this helper, not the calling test.
    static void ClickHeaderName(const CSkillGump* window, int32_t group) {
        const int32_t top = RowTopOf(window, true, group);
        ASSERT_GE(top, 0);
        Click(window, 60, top + 5);
    }
    // At x 34 the click lands left of the name and opens or closes the group instead of selecting
    // it.
    static void ToggleGroup(const CSkillGump* window, int32_t group) {
        const int32_t top = RowTopOf(window, true, group);
        ASSERT_GE(top, 0);
        Click(window, 34, top + 5);
    }
    // The focus is read again for each character, so keys follow it if it moves. Some gump must
    // have the focus when this is called.
    static void Type(const char* text) {
        for (; *text; ++text)
            g_FocusGump->OnKey(static_cast<unsigned char>(*text));
    }
    Bytes SavedGroups() const {
        const std::string bytes = m_Folder.ReadUser("skillgrp.mul");
        return Bytes(bytes.begin(), bytes.end());
    }
    // The picture is as large as the caller asks, whatever the window's present size, so that
    // panels of different forms can be set side by side.
    static std::vector<uint16_t> Paint(const CGump* window, int32_t width, int32_t height) {
        int32_t left = 0, top = 0;
        window->GetScreenPosition(left, top);
        return PaintGumpLayer(Rect{left, top, left + width, top + height});
    }

    CSettingsTestFolder m_Folder;
};

// Builds the bytes skillgrp.mul should hold: the number of groups, the names in fixed fields
// filled up with zeros, then one group number for each skill. Numbers are 32 bits, low byte first.
// Skills past the end of groupOf get group 0.
Bytes GroupsBytes(const std::vector<std::string>& names, const std::vector<int32_t>& groupOf) {
    Bytes out;
    auto put = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // Group 0 is counted but its name is not stored, so two names give a count of 3, written 03 00
    // 00 00.
    put(static_cast<int32_t>(names.size()) + 1);
    for (const std::string& name : names)
        for (int i = 0; i < kSkillGroupNameSize; ++i)
            out.push_back(i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i]) : 0);
    for (int32_t skill = 0; skill < kSkillCount; ++skill)
        put(skill < static_cast<int32_t>(groupOf.size()) ? groupOf[static_cast<size_t>(skill)] : 0);
    return out;
}

TEST_F(SkillsWindow, OpensWithTheInstallationsGroupsAndClosesOnARightClick) {
    EXPECT_EQ(g_SkillCount, 9) << "the built-in names until the window opens";
    CSkillGump* window = Open();
    // Opening the window loads the installation's eight names in place of the built-in ones.
    EXPECT_EQ(g_SkillCount, 8);
    EXPECT_STREQ(g_SkillNames[kHerbalLore], "Herbal Lore");
    ASSERT_EQ(g_SkillGroupCount, 3);
    EXPECT_STREQ(g_SkillGroupNames[1], "Crafts");
    EXPECT_GE(window->m_Height, kSkillsLeastHeight);
    EXPECT_EQ(window->m_Width % 8, 0);
    // Closed groups: three headers, no row buttons.
    EXPECT_EQ(window->ShownRows().size(), 3u);
    EXPECT_TRUE(window->m_LockButtons.empty());
    ToggleGroup(window, 2);
    // Three headers and the three skills of Wilderness. Each of those skills has a lock button,
    // but only the usable ones have a use button.
    EXPECT_EQ(window->ShownRows().size(), 6u);
    EXPECT_EQ(window->m_LockButtons.size(), 3u);
    EXPECT_EQ(window->m_UseButtons.size(), 2u) << "Herbal Lore and Tracking";

    int32_t x = 150, y = 200;
    window->LocalToScreen(x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, x, y, 3), MouseEvent(EventKind::MouseUp, x, y, 3)});
    // The deferred deletes must run before the globals are checked. The window's end also has to
    // clear g_SkillGump, or the pointer would outlive the window.
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_SkillGump, nullptr);
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(SkillsWindow, GroupsAreAddedRenamedAndDeleted) {
    CSkillGump* window = Open();
    // A fourth group holding Archery.
    int32_t button = 56 + 10;
    // The button is placed from the bottom edge, since the window's height is not fixed.
    Click(window, button, window->m_Height - 59 + 8);
    ASSERT_EQ(g_SkillGroupCount, 4);
    EXPECT_STREQ(g_SkillGroupNames[3], "New Group");
    // Written straight into the table, so nothing is saved yet; the move reaches the file with the
    // rename below.
    g_SkillGroupOfSkill[kArchery] = 3;

    // An empty rename keeps the name; a typed one replaces it.
    ClickHeaderName(window, 3);
    // The first click on a name selects the group and gives the window the keyboard. The second
    // opens the name field, which then takes the focus.
    EXPECT_EQ(window->m_SelectedGroup, 3);
    EXPECT_EQ(g_FocusGump, window);
    ClickHeaderName(window, 3);
    ASSERT_TRUE(window->m_Renaming);
    ASSERT_EQ(g_FocusGump, window->m_NameField);
    // Twelve Backspaces are more than the nine characters of "New Group", so the last ones also
    // meet an empty field.
    for (int i = 0; i < 12; ++i)
        g_FocusGump->OnKey(8);
    g_FocusGump->OnKey(13);
    RunDeferredGumpDeletes();
    EXPECT_FALSE(window->m_Renaming);
    EXPECT_STREQ(g_SkillGroupNames[3], "New Group");
    // Still selected: one click renames again.
    ClickHeaderName(window, 3);
    ASSERT_TRUE(window->m_Renaming);
    for (int i = 0; i < 12; ++i)
        g_FocusGump->OnKey(8);
    Type("Fighting and more text");
    // Focus moving away commits the rename too.
    SetGumpFocus(nullptr);
    ReleaseGumpFocus();
    RunDeferredGumpDeletes();
    EXPECT_FALSE(window->m_Renaming);
    EXPECT_STREQ(g_SkillGroupNames[3], "Fighting and mor") << "16 characters";
    // Miscellaneous is not among the names, though it is counted. Archery's 3 is the group set by
    // hand above.
    EXPECT_EQ(SavedGroups(),
              GroupsBytes({"Crafts", "Wilderness", "Fighting and mor"}, {3, 1, 2, 2, 1, 0, 1, 2}));

    // Group 0 cannot go (the new group was the first row: the thumb back at the top).
    window->OnThumbMoved(0, window->m_Thumb->m_MaxY - window->m_Thumb->m_MinY, window->m_Thumb);
    EXPECT_EQ(window->m_FirstRowIndex, 0);
    ClickHeaderName(window, 0);
    ASSERT_EQ(g_FocusGump, window);
    // The window has the focus here, not a name field, so Delete is meant for the selected group.
    g_FocusGump->OnKey(kKeyDelete);
    EXPECT_EQ(g_SkillGroupCount, 4);
    ASSERT_NE(g_ModalGump, nullptr);
    EXPECT_EQ(static_cast<CWaitingGump*>(g_ModalGump)->m_Text, "Cannot delete this group.");
    delete g_ModalGump;

    // Deleting group 2 of 4: its skills to Miscellaneous, the last group moves up with its own.
    ClickHeaderName(window, 2);
    g_FocusGump->OnKey(kKeyDelete);
    ASSERT_EQ(g_SkillGroupCount, 3);
    EXPECT_STREQ(g_SkillGroupNames[1], "Crafts");
    EXPECT_STREQ(g_SkillGroupNames[2], "Fighting and mor");
    EXPECT_EQ(g_SkillGroupOfSkill[kArchery], 2);
    EXPECT_EQ(g_SkillGroupOfSkill[kHerbalLore], 0);
    EXPECT_EQ(g_SkillGroupOfSkill[kCooking], 1);
    EXPECT_EQ(JournalTexts().back(), "Skills moved to Miscellaneous.");
    // From {3, 1, 2, 2, 1, 0, 1, 2}, the 2s of the deleted group become 0 and Archery's 3 becomes
    // 2, because the last group took the free number.
    EXPECT_EQ(SavedGroups(), GroupsBytes({"Crafts", "Fighting and mor"}, {2, 1, 0, 0, 1, 0, 1, 0}));

    // Up to twelve groups; the thirteenth is refused.
    while (g_SkillGroupCount < kSkillGroupLimit)
        window->AddSkillGroupCallback();
    window->AddSkillGroupCallback();
    EXPECT_EQ(g_SkillGroupCount, kSkillGroupLimit);
    ASSERT_NE(g_ModalGump, nullptr);
    EXPECT_EQ(static_cast<CWaitingGump*>(g_ModalGump)->m_Text, "Too many skill groups.");
}

TEST_F(SkillsWindow, ASkillIsDraggedIntoAnotherGroupWithTheListScrollingAtItsEdge) {
    CSkillGump* window = Open();
    ToggleGroup(window, 0);
    ToggleGroup(window, 1);
    ToggleGroup(window, 2);
    // Three headers and eight skills. Fewer rows must fit in the list than there are, or there
    // would be nothing to scroll.
    ASSERT_EQ(window->AllRows().size(), 11u);
    ASSERT_LT(window->ShownRows().size(), 11u);

    // Press Archery and pull it below the list: the list scrolls down while it is held there.
    const int32_t top = RowTopOf(window, false, kArchery);
    ASSERT_GE(top, 0);
    int32_t x = 60, y = top + 5;
    window->LocalToScreen(x, y);
    // The press alone does not start a drag; the move of 10 pixels with the button held does.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x, y + 10)});
    ASSERT_TRUE(window->m_DraggingSkill);
    const int32_t below = kWindowY + window->m_List.bottom + 4;
    // The pointer stays at one point, 4 pixels below the list, and the repeated moves are what
    // give the list its chances to scroll.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, below), MouseEvent(EventKind::MouseMove, x, below),
                     MouseEvent(EventKind::MouseMove, x, below)});
    EXPECT_GT(window->m_FirstRowIndex, 0);
    const int32_t scrolled = window->m_FirstRowIndex;
    // Over Wilderness's header: the target; dropped there, it is saved.
    const int32_t header = RowTopOf(window, true, 2);
    ASSERT_GE(header, 0) << scrolled;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, kWindowY + header + 5)});
    EXPECT_EQ(window->m_DropGroup, 2);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, x, kWindowY + header + 5)});
    EXPECT_FALSE(window->m_DraggingSkill);
    EXPECT_EQ(g_SkillGroupOfSkill[kArchery], 2);
    // Only Archery's number differs from the installation's groups, from 0 to 2.
    EXPECT_EQ(SavedGroups(), GroupsBytes({"Crafts", "Wilderness"}, {2, 1, 2, 2, 1, 0, 1, 2}));

    // Held above the list, it scrolls back up.
    const int32_t fishing = RowTopOf(window, false, kFishing);
    ASSERT_GE(fishing, 0);
    x = 60, y = fishing + 5;
    window->LocalToScreen(x, y);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x, y - 6)});
    // Taken after the drag has begun, so the comparison below measures only the scrolling done
    // above the list.
    const int32_t before = window->m_FirstRowIndex;
    const int32_t above = kWindowY + window->m_List.top - 4;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, above), MouseEvent(EventKind::MouseMove, x, above)});
    EXPECT_LT(window->m_FirstRowIndex, before);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, x, above)});
    EXPECT_EQ(g_SkillGroupOfSkill[kFishing], 2) << "dropped over no row: its own group";

    // The thumb: its place picks the first row; a track without length leaves it.
    window->OnThumbMoved(1, 2, window->m_Thumb);
    const int32_t half = window->m_FirstRowIndex;
    // Place 1 on a track of length 2 is half the rows, rounded down: 11 rows would give row 5.
    EXPECT_EQ(half, window->m_RowCount / 2);
    // With a track of length 0 there is no proportion to work out, and dividing by it would fail,
    // so the first row must stay.
    window->OnThumbMoved(7, 0, window->m_Thumb);
    EXPECT_EQ(window->m_FirstRowIndex, half);
}

TEST_F(SkillsWindow, AUsableSkillPulledPastTheEdgeBecomesAnIconAndTheGroupsStay) {
    CSkillGump* window = Open();
    ToggleGroup(window, 2);
    const int32_t top = RowTopOf(window, false, kTracking);
    ASSERT_GE(top, 0);
    int32_t x = 60, y = top + 5;
    window->LocalToScreen(x, y);
    const int32_t outside = kWindowX + window->m_Width + 30;
    // The second move starts the drag inside the window; only the third carries the skill past the
    // right edge, where the icon takes over the mouse.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 10, y),
                     MouseEvent(EventKind::MouseMove, outside, y)});
    ASSERT_NE(g_CaptureGump, nullptr);
    // The kind is checked first because the static_cast below does not check it.
    ASSERT_TRUE(g_CaptureGump->IsSkilliconGump());
    auto* icon = static_cast<CSkilliconGump*>(g_CaptureGump);
    EXPECT_EQ(icon->m_Id, kTracking);
    // The icon is centred on the pointer, so it can be dragged on without a jump.
    EXPECT_EQ(icon->m_X + icon->m_Width / 2, outside);
    EXPECT_EQ(icon->m_Y + icon->m_Height / 2, y);
    EXPECT_FALSE(window->m_DraggingSkill);
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, outside, y)});
    // Leaving the window is not a drop into a group: the skill keeps its group and no file is
    // written.
    EXPECT_EQ(g_SkillGroupOfSkill[kTracking], 2);
    EXPECT_FALSE(m_Folder.UserExists("skillgrp.mul")) << "nothing saved";
}

TEST_F(SkillsWindow, ShowRealAndShowCapsExcludeEachOther) {
    CSkillGump* window = Open();
    // The toggles' positions are relative to the window, which is what Click expects; 3 pixels in
    // is inside the toggle.
    auto clickToggle = [&](CToggleControlGump* toggle) { Click(window, toggle->m_X + 3, toggle->m_Y + 3); };
    clickToggle(window->m_ShowRealToggle);
    EXPECT_TRUE(window->m_ShowReal);
    clickToggle(window->m_ShowCapsToggle);
    EXPECT_TRUE(window->m_ShowCaps);
    // Two things must change together, the window's flag and the other toggle's own check mark. If
    // only the flag changed, both toggles would look checked.
    EXPECT_FALSE(window->m_ShowReal);
    EXPECT_FALSE(window->m_ShowRealToggle->m_Checked);
    clickToggle(window->m_ShowRealToggle);
    EXPECT_TRUE(window->m_ShowReal);
    EXPECT_FALSE(window->m_ShowCaps);
    EXPECT_FALSE(window->m_ShowCapsToggle->m_Checked);
}

TEST_F(SkillsWindow, LocksCycleAndSendTheirStateUseButtonsSendTheSkill) {
    CSentMessages sent;
    CSkillGump* window = Open();
    ToggleGroup(window, 2);
    const int32_t top = RowTopOf(window, false, kHerbalLore);
    ASSERT_GE(top, 0);
    // Three clicks take the lock from 0 through 1 and 2 back to 0. The messages hold their length,
    // 6, then skill 3, then the new state.
    for (int i = 0; i < 3; ++i)
        Click(window, 279 + 4, top + 4);
    EXPECT_EQ(sent.Take(), (std::vector<Bytes>{{0x3A, 0x00, 0x06, 0x00, 0x03, 0x01},
                                               {0x3A, 0x00, 0x06, 0x00, 0x03, 0x02},
                                               {0x3A, 0x00, 0x06, 0x00, 0x03, 0x00}}));
    EXPECT_EQ(g_SkillLocks[kHerbalLore], 0);

    Click(window, 36 + 5, top + 5);
    // The skill goes as text, its index, a space and a 0, with a closing zero, which makes the 8
    // bytes given as the length.
    EXPECT_EQ(sent.Take(), (std::vector<Bytes>{{0x12, 0x00, 0x08, 0x24, '3', ' ', '0', 0x00}}));

    // A separate list shows its own lock, resends the player's and leaves the table.
    g_SkillLocks[kHerbalLore] = 1;
    CSkillGump* list = Open(true);
    // Everything is set to zero first, so Herbal Lore is the only skill in the list with values of
    // its own.
    for (int32_t skill = 0; skill < kSkillCount; ++skill)
        list->SetSkill(skill, 0, 0, 0, 0);
    list->SetSkill(kHerbalLore, 300, 300, 2, 1000);
    // The group is opened in the window's table instead of by a click, so Redraw must follow to
    // make the rows' buttons.
    list->m_GroupOpen[2] = 1;
    list->Redraw(-1);
    ASSERT_FALSE(list->m_LockButtons.empty());
    const int32_t listTop = RowTopOf(list, false, kHerbalLore);
    ASSERT_GE(listTop, 0);
    CSkillLockButtonGump* lock = nullptr;
    for (CSkillLockButtonGump* button : list->m_LockButtons)
        if (button->m_Skill == kHerbalLore) lock = button;
    ASSERT_NE(lock, nullptr);
    // The list was given lock 2 while the player's is 1, so this picture shows that the button
    // reads the list's own state.
    EXPECT_EQ(lock->m_ArtId, kSkillLockedArt);
    Click(list, 279 + 4, listTop + 4);
    // The 1 sent is the player's state as it stands, neither the list's 2 nor the next step of the
    // cycle.
    EXPECT_EQ(sent.Take(), (std::vector<Bytes>{{0x3A, 0x00, 0x06, 0x00, 0x03, 0x01}}));
    EXPECT_EQ(g_SkillLocks[kHerbalLore], 1);
    EXPECT_EQ(lock->m_ArtId, kSkillLockedArt);
}

TEST_F(SkillsWindow, SkillChangesAreReportedOnceTheyAddUp) {
    LoadSkillNames();
    g_SkillValues[kHerbalLore] = 500;
    // ReportSkillChange compares the new value with the one still in the table, so the table may
    // be changed only after the call. The other way round, the difference would be 0.
    auto update = [](uint16_t value) {
        ReportSkillChange(kHerbalLore, value);
        g_SkillValues[kHerbalLore] = value;
    };
    const size_t lines = JournalTexts().size();
    update(503);
    update(506);
    update(509);
    // The three steps add up to 9, one short of the limit of 10.
    EXPECT_EQ(JournalTexts().size(), lines);
    update(512);
    ASSERT_EQ(JournalTexts().size(), lines + 1);
    // The sum is now 12 and passes the limit, but the text gives only the last step: 512 - 509 =
    // 3, shown as 0.3%.
    EXPECT_EQ(JournalTexts().back(), "Your skill in Herbal Lore has increased by 0.3%.  It is now 51.2%.");
    EXPECT_EQ(g_JournalNewest->hue, kSkillReportHue);
    update(512);
    EXPECT_EQ(JournalTexts().size(), lines + 1) << "no change";
    update(400);
    EXPECT_EQ(JournalTexts().back(), "Your skill in Herbal Lore has decreased by 11.2%.  It is now 40.0%.");
    // A drop of the whole 16-bit range is a signed difference.
    g_SkillValues[kHerbalLore] = 65535;
    update(0);
    EXPECT_EQ(JournalTexts().back(), "Your skill in Herbal Lore has decreased by 6553.5%.  It is now 0.0%.");
    // Outside the table: nothing.
    ReportSkillChange(54, 100);
    ReportSkillChange(-1, 100);
}

TEST_F(SkillsWindow, TheLaterSkillsNeedTheServersLeave) {
    // Raised so that skills 49 to 53 are not refused for being past the names, which would hide
    // what the flags do.
    g_SkillCount = kSkillCount;
    struct Case {
        const char* what;
        uint32_t features;
        uint8_t extended, later;
        uint32_t edit;
        bool shown[5]; // skills 49 to 53
    };
    // Skill 50 needs only the extended features. Skills 49 and 51 need bit 0x10 as well, and 52
    // and 53 need bit 0x40 with the later features. In the last case an edit server's address
    // takes the place of both feature bytes.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, {false, false, false, false, false}},
        {"extended alone", 0, 1, 0, 0, {false, true, false, false, false}},
        {"bit 0x10 and extended", 0x10, 1, 0, 0, {true, true, true, false, false}},
        {"bit 0x10 without extended", 0x10, 0, 0, 0, {false, false, false, false, false}},
        {"bit 0x40 and later", 0x40, 0, 1, 0, {false, false, false, true, true}},
        {"both bits on an edit server", 0x50, 0, 0, 0x0100007F, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFeatureFlags(c.features);
        g_ExtendedFeatures = c.extended;
        g_LaterExtendedFeatures = c.later;
        g_EditServerAddress = c.edit;
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(IsSkillShown(49 + i), c.shown[i]) << "skill " << 49 + i;
        // Skill 48 comes before the later ones and is shown whatever the flags are.
        EXPECT_TRUE(IsSkillShown(48));
    }
    g_EditServerAddress = 0;
    // With eight names the last index is 7, so 8 is the first one refused.
    g_SkillCount = 8;
    EXPECT_FALSE(IsSkillShown(8)) << "past the names";
}

TEST_F(SkillsWindow, Pictures) {
    // 1: three groups, Crafts open, Wilderness being renamed.
    CSkillGump* window = Open();
    ToggleGroup(window, 1);
    ClickHeaderName(window, 2);
    ClickHeaderName(window, 2);
    ASSERT_TRUE(window->m_Renaming);
    // The first window's size is used for all the panels, including the minimized window and the
    // separate list, so they line up in one strip.
    const int32_t width = window->m_Width, height = window->m_Height;
    std::vector<std::vector<uint16_t>> panels;
    panels.push_back(Paint(window, width, height));
    // Ends the rename and removes its name field, so that it does not appear in the second panel.
    window->EndEditing();
    RunDeferredGumpDeletes();

    // 2: Cooking dragged over the closed Wilderness.
    const int32_t top = RowTopOf(window, false, kCooking);
    const int32_t header = RowTopOf(window, true, 2);
    int32_t x = 60, y = top + 5;
    window->LocalToScreen(x, y);
    // The short move starts the drag and the next one carries the skill over the header, which
    // makes Wilderness the drop group.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x, y + 8),
                     MouseEvent(EventKind::MouseMove, kWindowX + 60, kWindowY + header + 5)});
    ASSERT_EQ(window->m_DropGroup, 2);
    panels.push_back(Paint(window, width, height));
    // Cancelled before the button is released, so that the release does not drop Cooking into
    // Wilderness and change the panels after it.
    window->CancelDrag();
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, kWindowX + 60, kWindowY + header + 5)});

    // 3: Show Caps with every group open.
    ToggleGroup(window, 0);
    ToggleGroup(window, 2);
    Click(window, window->m_ShowCapsToggle->m_X + 3, window->m_ShowCapsToggle->m_Y + 3);
    panels.push_back(Paint(window, width, height));

    // 4: minimized.
    window->Minimize();
    panels.push_back(Paint(window, width, height));
    // The separate list opens at the same place, so the minimized window must go first or it could
    // appear in the last panel.
    delete window;

    // 5: a separate list.
    CSkillGump* list = Open(true);
    // Values fall from 1000 to 370, and the remainder by 3 gives the rows all three lock states.
    for (int32_t skill = 0; skill < 8; ++skill)
        list->SetSkill(skill, static_cast<uint16_t>(1000 - 90 * skill), 0, static_cast<uint8_t>(skill % 3),
                       1000);
    list->m_GroupOpen[0] = list->m_GroupOpen[1] = list->m_GroupOpen[2] = 1;
    list->Redraw(-1);
    panels.push_back(Paint(list, width, height));

    std::vector<uint16_t> strip;
    const int32_t count = static_cast<int32_t>(panels.size());
    // The strip is stored row by row, so row 0 of all the panels comes first, left to right, then
    // row 1. Appending whole panels would stack them instead of setting them side by side.
    for (int32_t row = 0; row < height; ++row)
        for (const std::vector<uint16_t>& panel : panels)
            strip.insert(strip.end(), panel.begin() + row * width, panel.begin() + (row + 1) * width);
    EXPECT_TRUE(MatchesCommittedPicture("skills_window", width * count, height, PixelsToRgb(strip, false)));
}

} // namespace
} // namespace skills_window_test
