// The server's dialogs answered through a recording send sink: the picture menu (double click,
// right click, sliding on the fake clock), the text menu (toggles that stay, OK without a
// choice, Cancel), the text query (number, Enter, Escape, no field, long texts) and the dye
// tub's hue picker (the swatch grid, the slider, OK, right click, the options form's hues 0
// and 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_fixtures.h"
#include "base/byte_order.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/palette.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "sent_messages.h"
#include "support/scripted_input.h"
#include "windows/picker_gumps.h"
#include "windows/stringquery_gump.h"

namespace server_dialogs_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMenu = 0x40000600;
constexpr uint16_t kMenuId = 7;
constexpr int32_t kPictureWidth = 30;
constexpr int32_t kStripMiddle = 69;

Bytes MenuChoice(uint16_t index, uint16_t graphic, uint16_t hue) {
    Bytes out{0x7D};
    for (uint32_t v :
         {kMenu >> 16, kMenu & 0xFFFF, uint32_t{kMenuId}, uint32_t{index}, uint32_t{graphic}, uint32_t{hue}})
        out.insert(out.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    return out;
}

// 0xAC as sent: its button and its text with the terminator.
struct TextReply {
    uint8_t button = 0xFF;
    std::string text;
    uint16_t declared = 0;
};
TextReply ReadTextReply(const Bytes& message) {
    TextReply reply;
    if (message.size() < 13 || message[0] != 0xAC) return reply;
    reply.button = message[9];
    reply.declared = LoadU16BE(&message[10]);
    reply.text.assign(message.begin() + 12, message.end() - 1);
    return reply;
}

void Click(int32_t x, int32_t y, uint32_t button = 1) {
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, button),
                     MouseEvent(EventKind::MouseUp, x, y, button)});
}

class ServerDialogs : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallSyntheticFonts();
        LoadFixtureHues();
        InstallPlainGumpArt(kObjpickerArt, 296, 130, 0x2108);
        for (int32_t g = 10; g < 14; ++g)
            InstallStaticArt(0x4000 + g, kPictureWidth, 30,
                             std::vector<uint16_t>(kPictureWidth * 30, 0x4210));
        for (uint32_t id = 5100; id < 5109; ++id)
            InstallPlainGumpArt(static_cast<int32_t>(id), 16, 16, 0x1084);
        InstallPlainGumpArt(5002, 20, 20, 0x3DEF);
        InstallPlainGumpArt(5003, 20, 20, 0x7C00);
        for (int32_t id : {5042, 5043, 5200, 5201})
            InstallPlainGumpArt(id, 80, 26, 0x03E0);
        InstallPlainGumpArt(1140, 398, 246, 0x2108);
        for (int32_t id = 1141; id < 1144; ++id)
            InstallPlainGumpArt(id, 180, 24, 0x5294);
        for (int32_t id = 1144; id < 1150; ++id)
            InstallPlainGumpArt(id, 70, 26, 0x03E0);
        InstallPlainGumpArt(kHueGumpArt, 268, 172, 0x2108);
        InstallPlainGumpArt(2117, 12, 16, 0x7FE0);
        for (int32_t id = 2311; id < 2314; ++id)
            InstallPlainGumpArt(id, 48, 26, 0x03E0);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        RemoveSyntheticFonts();
        ClearHues();
        GumpTest::TearDown();
    }

    static CObjpickerGump* Pictures(std::vector<PickerEntry> entries, std::string title = "Pick") {
        auto* picker = new CObjpickerGump(0, 0, std::move(title), kMenu, kMenuId, std::move(entries));
        CGump::Attach(picker, nullptr, 0);
        return picker;
    }
    static CStringpickerGump* Texts(std::vector<PickerEntry> entries) {
        auto* picker = new CStringpickerGump("Choose", kMenu, kMenuId, std::move(entries));
        CGump::Attach(picker, nullptr, 0);
        g_ModalGump = picker;
        return picker;
    }
    static CStringqueryGump* Query(uint8_t cancel, uint8_t style, uint32_t maximum) {
        auto* query = new CStringqueryGump(0x40000602, 3, "How many?", cancel, style, maximum, "Say it");
        CGump::Attach(query, nullptr, 0);
        g_ModalGump = query;
        return query;
    }
    // The centre of a child control on the screen.
    static void CentreOf(const CGump* child, int32_t& x, int32_t& y) {
        child->GetScreenPosition(x, y);
        x += child->m_Width / 2;
        y += child->m_Height / 2;
    }
    static std::vector<CToggleControlGump*> Toggles(CGump* picker) {
        std::vector<CToggleControlGump*> toggles;
        for (CGump* child = picker->m_LastChild; child; child = child->m_Prev)
            if (child->IsToggleControlGump()) toggles.push_back(static_cast<CToggleControlGump*>(child));
        return toggles;
    }
    static CButtonGump* ButtonAt(CGump* parent, int32_t x) {
        for (CGump* child = parent->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_X == x) return static_cast<CButtonGump*>(child);
        return nullptr;
    }
    static bool Exists(const CGump* gump) {
        for (CGump* g = g_GumpListHead; g; g = g->m_Next)
            if (g == gump) return true;
        return false;
    }

    CSentMessages m_Sent;
};

std::vector<PickerEntry> FourPictures() {
    return {{10, 0, "first"}, {11, 0x21, "second"}, {12, 0x35, "third"}, {13, 0, "fourth"}};
}

TEST_F(ServerDialogs, PictureMenuAnswersOnceByDoubleClickOrRightClick) {
    // A single click chooses nothing; the name field shows the picture under the pointer.
    CObjpickerGump* picker = Pictures(FourPictures());
    const int32_t third = kObjpickerStrip.left + 2 * kPictureWidth + kPictureWidth / 2;
    Click(third, kStripMiddle);
    m_Clock.Advance(2000);
    UpdateMouse();
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(picker->m_NameField->GetText(), "third");
    // The second click of a double click on the third picture answers with it, and the menu goes.
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, third, kStripMiddle),
                     MouseEvent(EventKind::MouseUp, third, kStripMiddle),
                     MouseEvent(EventKind::MouseDown, third, kStripMiddle),
                     MouseEvent(EventKind::MouseUp, third, kStripMiddle)});
    EXPECT_FALSE(Exists(picker));
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{MenuChoice(3, 12, 0x35)});

    // A right click closes it with no choice.
    picker = Pictures(FourPictures());
    Click(150, 20, 3);
    EXPECT_FALSE(Exists(picker));
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{MenuChoice(0, 0, 0)});
}

TEST_F(ServerDialogs, PictureMenuTitlesArtIdsAndNamesAreBounded) {
    // A title of 200 characters is held to 79 (and drawn as text, never as a format); a graphic
    // that is already an art id (it would wrap past 16 bits to graphic 10) is neither drawn nor
    // hit: the next picture leads the strip.
    CObjpickerGump* picker =
        Pictures({{0x4000 + 10, 0, "wrapped"}, {11, 0, "kept"}}, std::string(200, 'x') + "%n%s");
    EXPECT_EQ(picker->m_Title, std::string(79, 'x'));
    EXPECT_EQ(picker->EntryAt(kObjpickerStrip.left + 5, kStripMiddle), 1);
    const CPixelBuffer* frame = picker->GetFrameBuffer(0);
    EXPECT_EQ(frame->At(kObjpickerStrip.left + 5, kStripMiddle), 0x4210);
    EXPECT_EQ(frame->At(kObjpickerStrip.left + kPictureWidth + 5, kStripMiddle), PackRgb(8, 8, 8));
}

// Slides run on the window's tick; each arrow press slides one picture at most.
int32_t SlideToTheEnd(CObjpickerGump* picker) {
    int32_t frames = 0;
    while (picker->m_Sliding && frames < 1000) {
        picker->Tick();
        ++frames;
    }
    return frames;
}

TEST_F(ServerDialogs, TheStripSlidesAndStopsWhateverThePictureWidth) {
    InstallStaticArt(0x4000 + 20, 8, 30, std::vector<uint16_t>(8 * 30, 0x4210));
    InstallStaticArt(0x4000 + 21, 9, 30, std::vector<uint16_t>(9 * 30, 0x4210));
    struct Case {
        const char* name;
        uint16_t graphic;
    };
    for (const Case& c :
         {Case{"30 pixels", 10}, Case{"8 pixels", 20}, Case{"9 pixels", 21}, Case{"missing", 300}}) {
        CObjpickerGump* picker = Pictures({{c.graphic, 0, "a"}, {c.graphic, 0, "b"}});
        // Left at the first entry does nothing.
        picker->ObjpickerScrollLeftCallback();
        EXPECT_FALSE(picker->m_Sliding) << c.name;
        picker->ObjpickerScrollRightCallback();
        EXPECT_TRUE(picker->m_Sliding) << c.name;
        EXPECT_LT(SlideToTheEnd(picker), 100) << c.name;
        EXPECT_EQ(picker->m_FirstShown, 1) << c.name;
        // Right at the last entry does nothing; left slides back.
        picker->ObjpickerScrollRightCallback();
        EXPECT_FALSE(picker->m_Sliding) << c.name;
        picker->ObjpickerScrollLeftCallback();
        EXPECT_LT(SlideToTheEnd(picker), 100) << c.name;
        EXPECT_EQ(picker->m_FirstShown, 0) << c.name;
        EXPECT_FALSE(picker->m_Sliding) << c.name;
        delete picker;
    }
    m_Sent.Take();

    // Held arrows repeat: the strip runs to its last picture and back to its first.
    CObjpickerGump* picker = Pictures(FourPictures());
    for (int32_t arrowX : {268, 28}) {
        PlayMouseEvents(
            {MouseEvent(EventKind::MouseMove, arrowX, 70), MouseEvent(EventKind::MouseDown, arrowX, 70)});
        for (int32_t frame = 0; frame < 400; ++frame) {
            UpdateMouse();
            picker->Tick();
        }
        PlayMouseEvents({MouseEvent(EventKind::MouseUp, arrowX, 70)});
        SlideToTheEnd(picker);
        EXPECT_EQ(picker->m_FirstShown, arrowX > 100 ? 3 : 0);
    }
}

TEST_F(ServerDialogs, TextMenuKeepsItsChoiceAndAsksForOne) {
    CStringpickerGump* picker = Texts({{0, 0, "north"}, {0x1F, 5, "south"}, {0, 0, "back"}});
    const std::vector<CToggleControlGump*> toggles = Toggles(picker);
    ASSERT_EQ(toggles.size(), 3u);
    int32_t x = 0, y = 0;
    // OK without a choice asks for one and the menu stays.
    CentreOf(ButtonAt(picker, 160), x, y);
    Click(x, y);
    ASSERT_TRUE(Exists(picker));
    ASSERT_NE(g_ModalGump, nullptr);
    EXPECT_TRUE(g_ModalGump->IsWaitingGump());
    delete g_ModalGump;
    g_ModalGump = picker;
    EXPECT_TRUE(m_Sent.Take().empty());

    // A checked toggle clicked again stays checked; checking another unchecks it.
    CentreOf(toggles[0], x, y);
    Click(x, y);
    Click(x, y);
    EXPECT_EQ(toggles[0]->m_Checked, 1);
    CentreOf(toggles[1], x, y);
    Click(x, y);
    EXPECT_EQ(toggles[0]->m_Checked, 0);
    EXPECT_EQ(toggles[1]->m_Checked, 1);
    // OK answers with the second entry's graphic and hue 0.
    CentreOf(ButtonAt(picker, 160), x, y);
    Click(x, y);
    EXPECT_FALSE(Exists(picker));
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{MenuChoice(2, 0x1F, 0)});

    // Cancel and a right click answer with nothing.
    picker = Texts({{0, 0, "one"}});
    CentreOf(ButtonAt(picker, 40), x, y);
    Click(x, y);
    picker = Texts({{0, 0, "one"}});
    Click(picker->m_X + 300, picker->m_Y + 20, 3);
    EXPECT_FALSE(Exists(picker));
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{MenuChoice(0, 0, 0), MenuChoice(0, 0, 0)}));
}

TEST_F(ServerDialogs, TextQueryAnswers) {
    struct Case {
        const char* name;
        uint8_t cancel;
        uint8_t style;
        const char* typed;
        int32_t key; // 13 Enter, 27 Escape, 0 the OK button
        bool answered;
        uint8_t button;
        const char* text;
    };
    const Case cases[] = {
        {"a number by OK", 1, kQueryNumber, "42", 0, true, 1, "42"},
        {"a text by Enter", 0, kQueryText, "Nell", 13, true, 1, "Nell"},
        {"Escape with a cancel button", 1, kQueryText, "no", 27, true, 0, "no"},
        {"Escape without one", 0, kQueryText, "no", 27, false, 0, ""},
        {"no field", 0, kQueryNoEntry, "", 13, true, 1, ""},
        {"a number past 32 bits", 1, kQueryNumber, "99999999999", 13, true, 1, "999999999"},
    };
    for (const Case& c : cases) {
        CStringqueryGump* query = Query(c.cancel, c.style, 0xFFFFFFFF);
        EXPECT_FALSE(query->IsAutoClosable());
        EXPECT_EQ(query->m_Entry != nullptr, c.style != kQueryNoEntry) << c.name;
        ASSERT_NE(g_FocusGump, nullptr) << c.name;
        for (const char* k = c.typed; *k; ++k)
            g_FocusGump->OnKey(static_cast<uint8_t>(*k));
        if (c.key) {
            g_FocusGump->OnKey(c.key);
        } else {
            int32_t x = 0, y = 0;
            CentreOf(ButtonAt(query, 117), x, y);
            Click(x, y);
        }
        const std::vector<Bytes> sent = m_Sent.Take();
        EXPECT_EQ(Exists(query), !c.answered) << c.name;
        if (!c.answered) {
            EXPECT_TRUE(sent.empty()) << c.name;
            delete query;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const TextReply reply = ReadTextReply(sent[0]);
        EXPECT_EQ(reply.button, c.button) << c.name;
        EXPECT_EQ(reply.text, c.text) << c.name;
        EXPECT_EQ(reply.declared, reply.text.size() + 1) << c.name;
        EXPECT_EQ(LoadU32BE(&sent[0][3]), 0x40000602u) << c.name;
        EXPECT_EQ(g_ModalGump, nullptr) << c.name;
    }

    // A text longer than the field holds is cut to its room, whatever maximum the server gave.
    CStringqueryGump* query = Query(1, kQueryText, 0xFFFFFFFF);
    for (int32_t n = 0; n < 400; ++n)
        query->m_Entry->OnKey('a');
    query->OnEnterKey();
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    const TextReply reply = ReadTextReply(sent[0]);
    EXPECT_GT(reply.text.size(), 100u);
    EXPECT_LT(reply.text.size(), 400u);
    EXPECT_EQ(reply.declared, reply.text.size() + 1);
}

TEST_F(ServerDialogs, DyePickerSwatchesSliderAndAnswer) {
    auto* picker = new CHueGump(0x40000603, 0x0FAB, 13);
    CGump::Attach(picker, nullptr, 0);
    EXPECT_EQ(picker->m_Hue, 3);
    EXPECT_EQ(picker->m_Brightness, 1);
    EXPECT_FALSE(picker->IsAutoClosable());
    // The largest hue on offer: the last swatch at the brightest level.
    for (int32_t n = 0; n < 6; ++n)
        picker->BrightnessUp();
    EXPECT_EQ(picker->m_Brightness, 4);
    EXPECT_EQ(picker->HueAt(kHueSwatchRight, kHueSwatchBottom), 1001);
    // A click on a swatch chooses it; the slider keeps the swatch and shifts the hue.
    int32_t x = 0, y = 0;
    picker->GetScreenPosition(x, y);
    Click(x + kHueSwatchLeft + 8 * 5 + 3, y + kHueSwatchTop + 8 * 2 + 3);
    EXPECT_EQ(picker->m_Hue, 5 * 45 + 4 + 2);
    picker->OnThumbMoved(1, 4, picker->m_Slider);
    EXPECT_EQ(picker->m_Brightness, 1);
    EXPECT_EQ(picker->m_Hue, 5 * 45 + 1 + 2);
    // A thumb without extent keeps the brightness.
    picker->OnThumbMoved(5, 0, picker->m_Slider);
    EXPECT_EQ(picker->m_Brightness, 1);
    // A right click does not close a dye picker; OK does and answers the tub.
    Click(x + 250, y + 20, 3);
    ASSERT_TRUE(Exists(picker));
    EXPECT_TRUE(m_Sent.Take().empty());
    CentreOf(ButtonAt(picker, 208), x, y);
    Click(x, y);
    EXPECT_FALSE(Exists(picker));
    const Bytes answer{0x95, 0x40, 0x00, 0x06, 0x03, 0x0F, 0xAB, 0x00, static_cast<uint8_t>(5 * 45 + 3)};
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{answer});
}

TEST_F(ServerDialogs, OptionsPickerTakesHuesBelowTheGrid) {
    // Hues 0 and 1 stand before the first swatch: the picker starts on it at a brightness of
    // 0 to 4, and the slider gives hues of the grid.
    for (uint16_t hue : {uint16_t{0}, uint16_t{1}}) {
        auto* picker = new CHueGump(10, 10, 2330, 1, "Speech", hue);
        CGump::Attach(picker, nullptr, 0);
        EXPECT_EQ(picker->m_Hue, hue);
        EXPECT_EQ(picker->m_Brightness, hue == 0 ? 3 : 4);
        picker->BrightnessDown();
        EXPECT_EQ(picker->m_Hue, hue == 0 ? 4 : 5);
        picker->m_OptionsCallback = 1;
        // A right click closes it as cancelled, and the flag is cleared after.
        Click(picker->m_X + 250, picker->m_Y + 20, 3);
        EXPECT_FALSE(Exists(picker));
        EXPECT_FALSE(g_HuePickerCancelled);
    }
    EXPECT_TRUE(m_Sent.Take().empty());
}

} // namespace
} // namespace server_dialogs_test
