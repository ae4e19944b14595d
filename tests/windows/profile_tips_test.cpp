// The profile window (texts kept and cut, editing keys, the 511-character limit, the update sent
// once and only for a change, the focus ending the edit, scrolling while typing) and the tips
// window (the notice form, "ShowTips" written by the tip form, next and previous, paging by a
// held press), on the synthetic installation's art and fonts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "sent_messages.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "support/text_ink.h"
#include "windows/profile_gump.h"
#include "windows/server_windows.h"
#include "world/player.h"

namespace profile_tips_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

// The update message spelled out byte by byte in the closing test carries this serial as 00 00 12
// 34, so a new value here means a new literal there.
constexpr uint32_t kOwn = 0x00001234;
constexpr uint32_t kOther = 0x00000100;

// Fixture for both windows. Each test starts with the player's serial set to kOwn, tips switched
// on, the last tip at 0 and the synthetic installation's data and fonts loaded. Tests may leave
// windows open, because TearDown deletes whatever is still on the list.
class ProfileTips : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // The installation is chosen before the data files and fonts are opened, so that they come
        // from it. If this assertion fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadFonts();
        LoadUnicodeFonts();
        SetUnicodeFont(1);
        // A profile counts as the player's own when its serial equals this one, so it has to be
        // set before a window is opened.
        g_PlayerSerial = kOwn;
        g_ConfigShowTips = 1;
        g_ConfigLastTip = 0;
    }
    void TearDown() override {
        // The loop ends because deleting a window takes it off the list and so moves the head. It
        // runs before the serial and the fonts go, since closing a window can still send an update
        // or write settings.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_PlayerSerial = 0;
        FreeFonts();
        ResetTextStyle();
        GumpTest::TearDown();
    }

    // The settings as the client reads them: the player's copy, else the installation's.
    static std::string SettingsAsRead() {
        std::string text;
        ReadUserFile(kSettingsFileName, text);
        return text;
    }
    // Finds the open profile of a serial among the top-level windows, or null. The type is tested
    // before the cast because the list mixes windows of several classes.
    static CProfileGump* Profile(uint32_t serial) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsProfileGump() && static_cast<CProfileGump*>(gump)->m_Serial == serial)
                return static_cast<CProfileGump*>(gump);
        return nullptr;
    }
    static int32_t CountProfiles() {
        int32_t count = 0;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            count += gump->IsProfileGump() ? 1 : 0;
        return count;
    }
    // A single click on the window's paper, away from its controls.
    static void ClickPaper(const CGump* window) {
        const int32_t x = window->m_X + 100, y = window->m_Y + 150;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
    }
    // Looks only at the window's direct children and returns the first button with this art, or
    // null. The notice test relies on the null to show that a button was not made.
    static CButtonGump* ButtonWithArt(CGump* window, int32_t art) {
        for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_ArtId == art) return static_cast<CButtonGump*>(child);
        return nullptr;
    }
    // Clicks the middle of a control. A child's position is relative to its parent, so the screen
    // position is asked for, where ClickPaper can use the top-level window's own coordinates.
    static void ClickChild(const CGump* child) {
        int32_t x = 0, y = 0;
        child->GetScreenPosition(x, y);
        x += child->m_Width / 2;
        y += child->m_Height / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
    }
    static std::vector<std::string> TipLines(int32_t count) {
        std::vector<std::string> lines;
        for (int32_t n = 0; n < count; ++n)
            lines.push_back("line " + std::to_string(n));
        return lines;
    }

    // As a member it outlives TearDown, where a tip form that is still open may write its setting
    // as it is deleted.
    CSettingsTestFolder m_Folder;
};

TEST_F(ProfileTips, ASecondProfileOfAnOpenSerialKeepsItsTextsAndANewSerialOpensAnother) {
    ShowCharacterProfile(kOther, "Hedda", u"first", u"second");
    CProfileGump* hedda = Profile(kOther);
    ASSERT_NE(hedda, nullptr);
    EXPECT_EQ(hedda->m_Own, 0);
    EXPECT_EQ(hedda->m_X, kProfileX);
    EXPECT_EQ(hedda->m_Y, kProfileY);
    // This asks for a place far outside the 640 by 480 screen. The two position checks further
    // down are made after the second call and accept the limit from either the move or that call.
    hedda->MoveTo(2000, 2000, 1, nullptr, 0);
    ShowCharacterProfile(kOther, "Other", u"changed", u"changed");
    EXPECT_EQ(CountProfiles(), 1);
    EXPECT_EQ(hedda->m_Title, u"Hedda");
    EXPECT_EQ(hedda->m_FirstText, u"first");
    EXPECT_EQ(hedda->m_SecondText, u"second");
    EXPECT_LT(hedda->m_X, 640) << "kept on screen";
    EXPECT_LT(hedda->m_Y, 480);

    ShowCharacterProfile(kOwn, "Nell", u"", u"mine");
    EXPECT_EQ(CountProfiles(), 2);
    ASSERT_NE(Profile(kOwn), nullptr);
    EXPECT_EQ(Profile(kOwn)->m_Own, 1);
    // "mine" has four characters, so a caret index of 4 stands behind the last one. Indexes count
    // the gaps between characters, from 0 to the length.
    EXPECT_EQ(Profile(kOwn)->m_Caret, 4) << "the caret starts after the editable text";
}

TEST_F(ProfileTips, FieldsAreCutAtTheirBuffers) {
    const std::string title(3000, 't');
    const std::u16string text(3000, u'x');
    ShowCharacterProfile(kOther, title, text, text);
    CProfileGump* window = Profile(kOther);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Title.size(), kProfileFieldChars);
    EXPECT_EQ(window->m_FirstText.size(), kProfileFieldChars);
    EXPECT_EQ(window->m_SecondText.size(), kProfileFieldChars);
    // The caret has to follow the text as it was cut. Taken from the 3000 characters that were
    // passed in, it would point past the end of the stored text.
    EXPECT_EQ(window->m_Caret, static_cast<int32_t>(kProfileFieldChars));
}

// The own profile of the default world, as its server sends it, shows whole when it opens: the
// title's letters are not cut by the clip above them, and the lower text (below the player's own
// text and its divider) is not pushed out of view.
TEST_F(ProfileTips, TheDefaultWorldsProfileShowsWholeWhenItOpens) {
    // Each text has a colour of its own so that its pixels can be counted apart from the others in
    // one frame. The last two are put into the configuration below, while the title's has to match
    // what the window itself draws with.
    const uint16_t titleColour = 2144, ownColour = 0x001F, lowerColour = 0x7C00;
    // These settings are globals that outlive the window, so they are kept here and put back at
    // the end for the tests that follow.
    const int32_t savedColours[] = {g_ConfigProfileColor1, g_ConfigProfileColor2};
    // The numbering runs against the layout: Color1 belongs to m_FirstText, which stands lower in
    // the window, and Color2 to m_SecondText, the player's own text above it.
    g_ConfigProfileColor1 = lowerColour;
    g_ConfigProfileColor2 = ownColour;
    ShowCharacterProfile(kOwn, "Nell of the Hamlet", u"Member of the Beekeepers' Circle.",
                         u"I keep bees by the mill.\rAsk me for honey.");
    CProfileGump* own = Profile(kOwn);
    ASSERT_NE(own, nullptr);
    const CPixelBuffer* frame = own->GetFrameBuffer(0);
    ASSERT_NE(frame, nullptr);
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    // UnclippedUnicodeInk is given no font, so the one it measures with is set explicitly once the
    // window has been painted.
    SetUnicodeFont(1);
    // Each row pairs a text with the width at which the reference drawing wraps it: the window's
    // width less 160 for the title and less 90 for the two bodies.
    const struct {
        const char* what;
        std::u16string text;
        int32_t wrap;
        uint16_t colour;
    } texts[] = {
        {"title", own->m_Title, own->m_Width - 160, titleColour},
        {"own text", own->m_SecondText, own->m_Width - 90, ownColour},
        {"lower text", own->m_FirstText, own->m_Width - 90, lowerColour},
    };
    for (const auto& text : texts) {
        const int32_t wholeInk = UnclippedUnicodeInk(text.text.c_str(), text.wrap, text.colour);
        // Without this check a text that leaves no ink at all would compare 0 with 0 and pass.
        ASSERT_GT(wholeInk, 0) << text.what;
        // The equality catches errors both ways: fewer pixels mean that part of a letter was
        // clipped, more mean that something else was painted in this colour.
        EXPECT_EQ(CountColourPixels(*frame, whole, text.colour), wholeInk) << text.what;
    }
    g_ConfigProfileColor1 = savedColours[0];
    g_ConfigProfileColor2 = savedColours[1];
}

TEST_F(ProfileTips, AnotherCharactersProfileIsNotEditable) {
    ShowCharacterProfile(kOther, "Hedda", u"first", u"second");
    CProfileGump* window = Profile(kOther);
    ASSERT_NE(window, nullptr);
    ClickPaper(window);
    EXPECT_EQ(window->m_Editing, 0);
    EXPECT_NE(g_FocusGump, window);
    EXPECT_EQ(window->m_FirstText, u"first");
}

// Every case starts from "abc" with the caret at 3 and checks the text and the caret after its
// keys. For "left twice then delete" the caret goes 3, 2, 1, and delete removes the character
// behind it, the b, giving "ac" with the caret still at 1.
TEST_F(ProfileTips, EditingKeysChangeOnlyTheOwnText) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        std::u16string text;
        int32_t caret;
    } const cases[] = {
        {"backspace", {8}, u"ab", 2},
        {"home then a letter", {kKeyHome, 'x'}, u"xabc", 1},
        {"up is home", {kKeyUp, 'x'}, u"xabc", 1},
        {"left twice then delete", {kKeyLeft, kKeyLeft, kKeyDelete}, u"ac", 1},
        {"enter inserts 13", {13}, u"abc\r", 4},
        {"right stops at the end", {kKeyRight, kKeyRight}, u"abc", 3},
        {"left stops at the start", {kKeyHome, kKeyLeft, 'y'}, u"yabc", 1},
        {"down is end", {kKeyHome, kKeyDown, 'z'}, u"abcz", 4},
        {"end", {kKeyHome, kKeyEnd}, u"abc", 3},
        {"tab does nothing", {9}, u"abc", 3},
        {"delete at the end", {kKeyDelete}, u"abc", 3},
        {"backspace at the start", {kKeyHome, 8}, u"abc", 0},
        {"a character without a glyph", {0x4E00}, u"abc", 3},
    };
    for (const Case& c : cases) {
        ShowCharacterProfile(kOwn, "Nell", u"", u"abc");
        CProfileGump* window = Profile(kOwn);
        ASSERT_NE(window, nullptr);
        // The click starts the edit but leaves the caret at the end. The single backspace case
        // shows it, since it has to remove the c and leave the caret at 2.
        ClickPaper(window);
        ASSERT_EQ(g_FocusGump, window) << c.name;
        ASSERT_EQ(window->m_Editing, 1) << c.name;
        // Keys go straight to the window and not through the focus, which is why the focus is
        // asserted separately above.
        for (int32_t key : c.keys)
            window->OnKey(key);
        EXPECT_EQ(window->m_SecondText, c.text) << c.name;
        EXPECT_EQ(window->m_Caret, c.caret) << c.name;
        EXPECT_EQ(window->m_FirstText, u"") << c.name;
        // The window must be gone before the next case. A profile that is still open keeps its
        // texts when the same serial is shown again, so the next case would start from edited text
        // and not from "abc".
        delete window;
    }
}

TEST_F(ProfileTips, EscapeAndTheFocusLeavingEndTheEdit) {
    ShowCharacterProfile(kOwn, "Nell", u"", u"abc");
    CProfileGump* window = Profile(kOwn);
    ASSERT_NE(window, nullptr);
    ClickPaper(window);
    ASSERT_EQ(window->m_Editing, 1);
    // Key 27 is Escape. It has to do both things: end the edit and give up the focus, so that
    // later keys do not reach a window that is no longer editing.
    window->OnKey(27);
    EXPECT_EQ(window->m_Editing, 0);
    EXPECT_EQ(g_FocusGump, nullptr);

    // A second click soon after would be a double click.
    m_Clock.Advance(1000);
    ClickPaper(window);
    ASSERT_EQ(window->m_Editing, 1);
    // Here no key is pressed. The window has to learn from the loss of focus alone that its edit
    // is over.
    ReleaseGumpFocus();
    EXPECT_EQ(window->m_Editing, 0);
}

TEST_F(ProfileTips, TypingStopsAtFiveHundredElevenCharacters) {
    // Starts two short of the limit: b and c bring 509 to 511 and d is refused. Enter is then
    // refused as well. Backspace takes the c away, leaving 510, so e fits and the tail reads "be".
    ShowCharacterProfile(kOwn, "Nell", u"", std::u16string(509, u'a'));
    CProfileGump* window = Profile(kOwn);
    ASSERT_NE(window, nullptr);
    ClickPaper(window);
    for (char16_t c : std::u16string(u"bcd"))
        window->OnKey(c);
    EXPECT_EQ(window->m_SecondText.size(), kProfileEditChars);
    EXPECT_EQ(window->m_SecondText.substr(509), u"bc");
    window->OnKey(13);
    EXPECT_EQ(window->m_SecondText.size(), kProfileEditChars) << "Enter counts as a character";
    window->OnKey(8);
    window->OnKey('e');
    EXPECT_EQ(window->m_SecondText.substr(509), u"be");
}

// The update goes out when the window is deleted. Each part opens a fresh profile, deletes it and
// takes the messages, so a later part does not see those of an earlier one.
TEST_F(ProfileTips, ClosingSendsTheWholeTextOnceAndOnlyAfterAChange) {
    CSentMessages sent;
    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    delete Profile(kOwn);
    EXPECT_TRUE(sent.Take().empty()) << "unchanged";

    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    CProfileGump* window = Profile(kOwn);
    ClickPaper(window);
    window->OnKey('c');
    // Removing the c restores "ab". The decision to send must therefore rest on comparing the
    // texts and not on whether a key was pressed.
    window->OnKey(8);
    delete window;
    EXPECT_TRUE(sent.Take().empty()) << "typed and taken back";

    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    window = Profile(kOwn);
    ClickPaper(window);
    window->OnKey(13);
    window->OnKey('c');
    delete window;
    const std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The second and third bytes hold the length of the whole message, 0x0014 or 20. After the
    // serial come two more bytes and then the number of characters, 0x0004. Each character takes
    // two bytes, high byte first, and Enter travels as 0x000D. A longer text changes both the
    // length and the count.
    EXPECT_EQ(messages[0], (Bytes{0xB8, 0x00, 0x14, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00, 0x01,
                                  0x00, 0x04, 0x00, 'a',  0x00, 'b',  0x00, 0x0D, 0x00, 'c'}));

    // Another's profile never sends.
    ShowCharacterProfile(kOther, "Hedda", u"first", u"second");
    // The text is set directly because clicks and keys cannot edit this window. It shows that a
    // changed text is not enough to send: the profile must also be the player's own.
    Profile(kOther)->m_SecondText = u"changed";
    delete Profile(kOther);
    EXPECT_TRUE(sent.Take().empty());
}

TEST_F(ProfileTips, WithoutAConnectionTheChangeIsNotSent) {
    // Edited while connected, closed after the connection went: the change is dropped, not kept
    // for the next connection.
    auto sent = std::make_unique<CSentMessages>();
    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    CProfileGump* window = Profile(kOwn);
    ClickPaper(window);
    window->OnKey('c');
    // The connection goes while the window is still open with "abc" typed over "ab", so the
    // deletion below finds a change but nothing to send it on.
    ResetNetworkState();
    ASSERT_EQ(g_GameConnection, nullptr);
    delete window;
    // The old recorder is destroyed before the new one is made. The assignment alone would
    // construct the new one first and destroy the old one after it, so the old destructor would
    // run on top of the new setup.
    sent.reset();
    sent = std::make_unique<CSentMessages>();
    EXPECT_TRUE(sent->Take().empty());
    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    delete Profile(kOwn);
    EXPECT_TRUE(sent->Take().empty()) << "an unchanged profile closed later sends nothing either";
    // The same edit closed while connected is sent: the two closings above were heard.
    ShowCharacterProfile(kOwn, "Nell", u"", u"ab");
    window = Profile(kOwn);
    ClickPaper(window);
    window->OnKey('c');
    delete window;
    EXPECT_EQ(sent->Take().size(), 1u);
}

TEST_F(ProfileTips, TypingPastTheBottomScrollsAndTheThumbScrollsBack) {
    // Twenty lines, each ended by the same character 13 that Enter inserts, make a text taller
    // than the view. The check that the scroll range is above 0 confirms it.
    std::u16string tall;
    for (int32_t n = 0; n < 20; ++n)
        tall += u"line\r";
    ShowCharacterProfile(kOwn, "Nell", u"the first text", tall);
    CProfileGump* window = Profile(kOwn);
    ASSERT_NE(window, nullptr);
    // The window opens at the top although the caret already stands at the end of the tall text.
    // It is typing that brings the caret into view.
    EXPECT_EQ(window->m_ScrollOffset, 0);
    EXPECT_GT(window->m_ScrollRange, 0);
    ClickPaper(window);
    const int32_t redraws = window->m_RedrawCount;
    window->OnKey('x');
    // One key changes both the text and the scroll position, yet it may cost only one redraw.
    EXPECT_EQ(window->m_RedrawCount, redraws + 1);
    EXPECT_GT(window->m_ScrollOffset, 0) << "the typed end stays in view";
    EXPECT_LE(window->m_ScrollOffset, window->m_ScrollRange);

    // The thumb: an empty track changes nothing; its start and end give 0 and the range.
    const int32_t offset = window->m_ScrollOffset;
    // The arguments are the thumb's position and the length of its track. With a length of 0 there
    // is no ratio to work out, so the offset has to stay as it was.
    window->OnThumbMoved(10, 0, nullptr);
    EXPECT_EQ(window->m_ScrollOffset, offset);
    window->OnKey(27);
    window->OnThumbMoved(0, 100, nullptr);
    EXPECT_EQ(window->m_ScrollOffset, 0);
    window->OnThumbMoved(100, 100, nullptr);
    EXPECT_EQ(window->m_ScrollOffset, window->m_ScrollRange);
}

TEST_F(ProfileTips, ResizeMovesTheLowerControlsAndGrowsTheTrack) {
    ShowCharacterProfile(kOther, "Hedda", u"first", u"second");
    CProfileGump* window = Profile(kOther);
    ASSERT_NE(window, nullptr);
    CButtonGump* resize = ButtonWithArt(window, kProfileResizeArt);
    CButtonGump* minimize = ButtonWithArt(window, kProfileMinimizeArt);
    ASSERT_NE(resize, nullptr);
    ASSERT_NE(minimize, nullptr);
    const int32_t resizeY = resize->m_Y, trackEnd = window->m_Slider->m_MaxY;
    // The expected shifts of 100 come from a window that opens 300 high. If that opening height
    // changes, the numbers below change with it, while the minimize button stays at the top edge.
    window->Resize(window->m_Width, 400, 0);
    EXPECT_EQ(window->m_Height, 400);
    EXPECT_EQ(window->GetFrameBuffer(0)->Height(), 400);
    EXPECT_EQ(resize->m_Y, resizeY + 100);
    EXPECT_EQ(minimize->m_Y, 0);
    EXPECT_EQ(window->m_Slider->m_MaxY, trackEnd + 100);
}

TEST_F(ProfileTips, ANoticeHasNoTipControlsOpensAtItsCornerAndWritesNothing) {
    // The last argument selects the notice form, which ignores the 200, 100 given here and opens
    // at kNoticeX, kNoticeY.
    auto* notice = new CTipsGump(200, 100, TipLines(3), 0, true);
    CGump::Attach(notice, nullptr, 0);
    EXPECT_EQ(notice->m_X, kNoticeX);
    EXPECT_EQ(notice->m_Y, kNoticeY);
    EXPECT_EQ(notice->m_DontShow, nullptr);
    EXPECT_EQ(ButtonWithArt(notice, kTipsNextArt), nullptr);
    EXPECT_EQ(ButtonWithArt(notice, kTipsPreviousArt), nullptr);
    // The width is kept at a multiple of 8. The resize test at the end asks the same of the tip
    // form.
    EXPECT_EQ(notice->m_Width % 8, 0);
    delete notice;
    EXPECT_FALSE(m_Folder.UserExists("qm.cfg"));
    EXPECT_EQ(g_ConfigShowTips, 1);
}

// The toggle means "don't show", so its sense is the reverse of the setting: checked gives
// ShowTips=no and a config value of 0. The setting is written when the form is deleted. The three
// forms below build on each other, since each starts from the value the one before left.
TEST_F(ProfileTips, TheTipFormWritesShowTipsFromItsToggle) {
    auto* tip = new CTipsGump(200, 100, TipLines(3), 5, false);
    CGump::Attach(tip, nullptr, 0);
    ASSERT_NE(tip->m_DontShow, nullptr);
    EXPECT_EQ(tip->m_DontShow->m_Checked, 0) << "tips are on";
    delete tip;
    // The installation's settings already say so: the player's copy is made only by a change.
    EXPECT_NE(SettingsAsRead().find("ShowTips=yes"), std::string::npos);
    EXPECT_EQ(g_ConfigShowTips, 1);

    tip = new CTipsGump(200, 100, TipLines(3), 5, false);
    CGump::Attach(tip, nullptr, 0);
    ClickChild(tip->m_DontShow);
    EXPECT_EQ(tip->m_DontShow->m_Checked, 1);
    delete tip;
    EXPECT_NE(m_Folder.ReadUser("qm.cfg").find("ShowTips=no"), std::string::npos);
    // The old value must be gone as well. A writer that only appended a line would leave both
    // values in the file.
    EXPECT_EQ(m_Folder.ReadUser("qm.cfg").find("ShowTips=yes"), std::string::npos);
    EXPECT_EQ(g_ConfigShowTips, 0);

    tip = new CTipsGump(200, 100, TipLines(3), 5, false);
    CGump::Attach(tip, nullptr, 0);
    // The toggle takes its first state from g_ConfigShowTips, which closing the previous form set
    // to 0. The click then clears it, and closing writes "yes" again.
    EXPECT_EQ(tip->m_DontShow->m_Checked, 1) << "checked while tips are off";
    ClickChild(tip->m_DontShow);
    delete tip;
    EXPECT_NE(m_Folder.ReadUser("qm.cfg").find("ShowTips=yes"), std::string::npos);
    EXPECT_EQ(m_Folder.ReadUser("qm.cfg").find("ShowTips=no"), std::string::npos);
    EXPECT_EQ(g_ConfigShowTips, 1);
}

TEST_F(ProfileTips, NextAndPreviousAskForAnotherTipAndClose) {
    CSentMessages sent;
    // The number 17 is both the config's last tip and the window's fourth argument, so the bytes
    // 00 11 expected below fit either source.
    g_ConfigLastTip = 17;
    // Each pass needs a window of its own, because the click on the button closes it. The second
    // value of the pair is the message's last byte: 1 for next, 0 for previous.
    for (const auto& [art, next] :
         {std::pair{kTipsNextArt, uint8_t{1}}, std::pair{kTipsPreviousArt, uint8_t{0}}}) {
        auto* tip = new CTipsGump(200, 100, TipLines(3), 17, false);
        CGump::Attach(tip, nullptr, 0);
        CButtonGump* button = ButtonWithArt(tip, art);
        ASSERT_NE(button, nullptr);
        ClickChild(button);
        const std::vector<Bytes> messages = sent.Take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], (Bytes{0xA7, 0x00, 0x11, next}));
        EXPECT_EQ(g_GumpListHead, nullptr) << "the window closed";
    }
}

// A window that counts its button's callbacks.
class CCountingWindow : public CGump {
public:
    CCountingWindow() : CGump(20, 20, 0, nullptr, 1, 60, 40) { CreateSurface(60, 40); }
    // Hits are decided by the frame's rectangle, as this window paints nothing on its surface that
    // could be tested.
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void Count() { ++count; }
    int32_t count = 0;
};

// Held presses through the mouse path step by frames: the pressed control lies under the pointer,
// so it is both hovered and captured, and it still gets one tick a frame.
TEST_F(ProfileTips, HeldPressesStepOnceAFrameThroughTheMouse) {
    auto* tip = new CTipsGump(200, 100, TipLines(45), 1, false);
    CGump::Attach(tip, nullptr, 0);
    auto* window = new CCountingWindow;
    CGump::Attach(window, nullptr, 0);
    // The cast lets a CCountingWindow method be held as a general gump callback. Calling it is
    // valid only on an object that really is a CCountingWindow, so the button is attached to one
    // below.
    auto* repeat = new CButtonGump(10, 10, 0, kRepeatButton, 0,
                                   static_cast<GumpCallback>(&CCountingWindow::Count), 0, 0, 0);
    // The size is set by hand so that the press at local 5, 5 lies inside the button.
    repeat->m_Width = repeat->m_Height = 20;
    CGump::Attach(repeat, window, 0);
    struct Case {
        const char* control;
        CGump* gump;
        int32_t x, y; // local
        std::function<int32_t()> steps;
        std::vector<int32_t> perFrame; // after the press's frame and each held frame after it
    } cases[] = {
        {"the tips' scroll column: ten lines every second frame",
         tip,
         tip->m_Width - 36,
         tip->m_TextRect.bottom - 2,
         [tip] { return tip->m_FirstLine; },
         {0, 10, 10, 20, 20, 30}},
        {"an auto-repeat button: on the press, then from the sixth frame on",
         repeat,
         5,
         5,
         [window] { return window->count; },
         {1, 1, 1, 1, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        int32_t x = 0, y = 0;
        c.gump->GetScreenPosition(x, y);
        x += c.x;
        y += c.y;
        std::vector<int32_t> steps;
        // The move and the press share a frame, and the first sample is taken right after it, so
        // the first entry of perFrame includes whatever the press itself did.
        PlayMouseFrame({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y)});
        steps.push_back(c.steps());
        while (steps.size() < c.perFrame.size()) {
            // A frame without events leaves the button down and the pointer where it is, so any
            // step comes from the tick alone.
            PlayMouseFrame({});
            steps.push_back(c.steps());
        }
        EXPECT_EQ(steps, c.perFrame);
        // The release ends the hold before the next case presses another control.
        PlayMouseFrame({MouseEvent(EventKind::MouseUp, x, y)});
    }
}

TEST_F(ProfileTips, AHeldPressBelowTheThumbPagesEveryOtherFrame) {
    auto* tip = new CTipsGump(200, 100, TipLines(45), 1, false);
    CGump::Attach(tip, nullptr, 0);
    // This point is in the scroll column, two pixels above the bottom of the text rectangle. The
    // thumb starts above it, so the press pages forward.
    const int32_t x = tip->m_Width - 36, y = tip->m_TextRect.bottom - 2;
    tip->OnLeftDown(x, y);
    tip->OnMouseTick();
    EXPECT_EQ(tip->m_FirstLine, 0) << "every second frame";
    tip->OnMouseTick();
    EXPECT_EQ(tip->m_FirstLine, 10);
    tip->OnMouseTick();
    tip->OnMouseTick();
    EXPECT_EQ(tip->m_FirstLine, 20);
    // Twenty more ticks would be ten pages, or 100 lines, far more than the 45 lines have left.
    // The loop therefore runs until the paging has stopped by itself.
    for (int32_t n = 0; n < 20; ++n)
        tip->OnMouseTick();
    // Near the end the thumb stops under the press and the view follows the thumb.
    EXPECT_GE(tip->m_FirstLine, 40);
    // The thumb comes to rest 8 pixels above the press or at the end of its track, whichever is
    // higher up.
    EXPECT_EQ(tip->m_Thumb->m_Y, std::min(y - 8, tip->m_Thumb->m_MaxY));
    tip->OnLeftUp(x, y);
    const int32_t settled = tip->m_FirstLine;
    tip->OnMouseTick();
    tip->OnMouseTick();
    EXPECT_EQ(tip->m_FirstLine, settled) << "the release stops the paging";

    // A press above the thumb pages back; outside the column nothing moves.
    tip->OnLeftDown(x, tip->m_TextRect.top + 1);
    tip->OnMouseTick();
    tip->OnMouseTick();
    EXPECT_EQ(tip->m_FirstLine, std::max(settled - 10, 0));
    tip->OnLeftUp(x, tip->m_TextRect.top + 1);
    const int32_t before = tip->m_FirstLine;
    // The height is the one that paged forward before and only x has changed, so it is the column
    // test that has to reject this step.
    tip->PageStep(40, y);
    EXPECT_EQ(tip->m_FirstLine, before);
}

// The tips window is kept between frames like any other: at rest it is not drawn again, and
// each change shows in the next frame as a whole repaint shows it.
TEST_F(ProfileTips, TheTipsWindowIsDrawnAgainOnlyWhenItChanges) {
    auto* tip = new CTipsGump(200, 100, TipLines(45), 1, false);
    CGump::Attach(tip, nullptr, 0);
    // The first frame draws the new window. Only after it can the next call show that a window at
    // rest is left alone.
    DrawGumpLayerFrame();
    EXPECT_FALSE(DrawGumpLayerFrame()) << "nothing changed";
    const int32_t x = tip->m_Width - 36, y = tip->m_TextRect.bottom - 2;
    // The changes add up on one window, so their order matters. The thumb goes near the top, to 1
    // of 100, after the page step has moved the view down, and "restored" needs the window
    // minimized by the entry before it.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"paged", [&] { tip->PageStep(x, y); }},
        {"thumb moved", [&] { tip->OnThumbMoved(1, 100, tip->m_Thumb); }},
        {"toggle checked", [&] { ClickChild(tip->m_DontShow); }},
        {"minimized", [&] { tip->Minimize(); }},
        {"restored", [&] { tip->Restore(); }},
        {"resized", [&] { tip->Resize(tip->m_Width, tip->m_Height + 40, 0); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> before = LastFrame();
        c.change();
        DrawGumpLayerFrame();
        // Three checks work together. The picture must differ, or a change that shows nothing
        // would pass; it must equal a full repaint, so that no stale area remains; and the
        // following frame must again draw nothing.
        EXPECT_NE(LastFrame(), before);
        EXPECT_EQ(LastFrame(), PaintGumpLayerOverWorld());
        EXPECT_FALSE(DrawGumpLayerFrame()) << "at rest again";
    }
}

TEST_F(ProfileTips, OneLineOrNoneGivesTheThumbNoRange) {
    for (int32_t count : {0, 1}) {
        auto* tip = new CTipsGump(200, 100, TipLines(count), 1, false);
        CGump::Attach(tip, nullptr, 0);
        const int32_t x = tip->m_Width - 36, y = tip->m_TextRect.bottom - 2;
        tip->PageStep(x, y);
        EXPECT_EQ(tip->m_FirstLine, 0) << count;
        tip->OnThumbMoved(5, 0, tip->m_Thumb);
        EXPECT_EQ(tip->m_FirstLine, 0) << count;
        tip->OnThumbMoved(50, 50, tip->m_Thumb);
        EXPECT_EQ(tip->m_FirstLine, 0) << count;
        delete tip;
    }
}

TEST_F(ProfileTips, ResizeKeepsTheTextRectangleOddAndMovesTheLowerControls) {
    auto* tip = new CTipsGump(200, 100, TipLines(30), 1, false);
    CGump::Attach(tip, nullptr, 0);
    CButtonGump* next = ButtonWithArt(tip, kTipsNextArt);
    ASSERT_NE(next, nullptr);
    const int32_t nextY = next->m_Y, trackEnd = tip->m_Thumb->m_MaxY;
    // If the width is a multiple of 8, adding 3 gives one that is not, so the window has to round
    // it. The check accepts rounding either way.
    tip->Resize(tip->m_Width + 3, 420, 0);
    EXPECT_EQ(tip->m_Width % 8, 0);
    EXPECT_EQ(tip->m_Height, 420);
    // The text ends 78 pixels above the window's lower edge, here at 342. The shifts of 120 below
    // follow from an opening height of 300, since 420 less 300 is 120.
    EXPECT_EQ(tip->m_TextRect.bottom, 420 - 78);
    EXPECT_EQ(tip->m_TextRect.right % 2, 1);
    EXPECT_EQ(next->m_Y, nextY + 120);
    EXPECT_EQ(tip->m_Thumb->m_MaxY, trackEnd + 120);
}

} // namespace
} // namespace profile_tips_test
