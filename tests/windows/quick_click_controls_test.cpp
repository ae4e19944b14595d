// Clicks quicker than a frame on the controls that act on a press and its release: the pointer
// moves onto the control, presses and lets go, all before the game tick's next mouse update,
// and the control acts as it does for a click held over a few frames.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "base/byte_order.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "context_menu_fixture.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/drop_down_list.h"
#include "gump/gump_list.h"
#include "gump/text_list.h"
#include "gump/yes_no_box.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "settings/languages_setup.h"
#include "support/locale_scope.h"
#include "support/question_box.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/button_actions.h"
#include "windows/generic_gump.h"
#include "windows/menubar.h"
#include "windows/shard_menu_gump.h"
#include "windows/stack_gump.h"
#include "windows/window_func.h"

namespace quick_click_controls_test {
namespace {

using platform::EventKind;

// Where the pointer rests between the clicks: over nothing the cases open.
constexpr int32_t kRestX = 630, kRestY = 470;

// How a click reaches the window: the pointer comes to rest on the control for a frame and the
// press is held over a frame, or the move, the press and the release all come within one frame.
enum class ClickKind { Held, Quick };

void ClickAt(ClickKind kind, int32_t x, int32_t y) {
    PlayMouseFrame({MouseEvent(EventKind::MouseMove, kRestX, kRestY)});
    if (kind == ClickKind::Quick) {
        QuickClickAt(x, y);
    } else {
        PlayMouseFrame({MouseEvent(EventKind::MouseMove, x, y)});
        PlayMouseFrame({MouseEvent(EventKind::MouseDown, x, y)});
        PlayMouseFrame({MouseEvent(EventKind::MouseUp, x, y)});
    }
    RunDeferredGumpDeletes();
}

class QuickClickControls : public ContextMenuTest {
protected:
    void SetUp() override {
        ContextMenuTest::SetUp();
        // The question box, its buttons, the amount picker, its OK button and its slider.
        InstallPlainGumpArt(2070, 186, 110, 0x294A);
        for (int32_t id : {2071, 2072, 2073, 2074, 2075, 2076})
            InstallPlainGumpArt(id, 40, 20, 0x4210);
        InstallPlainGumpArt(kStackPickerArt, 160, 70, 0x3186);
        for (int32_t id : {kStackOkArt, kStackOkPressedArt})
            InstallPlainGumpArt(id, 30, 20, 0x4A52);
        for (int32_t id : {kStackThumbArt, kStackThumbHoverArt})
            InstallPlainGumpArt(id, 10, 10, 0x7FFF);
        // A server gump's button, up and pressed.
        for (int32_t id : {1, 2})
            InstallPlainGumpArt(id, 20, 20, 0x2108);
    }
    void TearDown() override {
        CloseTopLevel([](CGump*) { return true; });
        ContextMenuTest::TearDown();
    }

    // The baker's menu open at (100, 120): Buy, Sell, and a secondary Train behind the more
    // button.
    void OpenMenu() {
        ClickWorldAt(100, 120);
        ShowReply(kObject, {{6103, 1, 0}, {6104, 2, 0}, {6105, 6, kContextEntrySecondary}});
    }
    // The server gump replies sent since the last look, as "gump id: button id" texts.
    std::string Replies() {
        std::string out;
        for (const Bytes& message : m_Sent.Take())
            if (message.size() >= 15 && message[0] == 0xB1)
                out += (out.empty() ? "" : " ") + std::to_string(LoadU32BE(&message[7])) + ": " +
                       std::to_string(LoadU32BE(&message[11]));
        return out;
    }
    // The context-menu choices sent since the last look, as "tag" texts.
    std::string Choices() {
        std::string out;
        for (const Bytes& message : m_Sent.Take())
            if (message.size() == 11 && message[0] == 0xBF && message[4] == 0x15)
                out += (out.empty() ? "" : " ") + std::to_string(message[9] << 8 | message[10]);
        return out;
    }
};

// One control: it opens it, names the screen point of the click, and tells what the click did.
struct ControlCase {
    const char* control;
    std::function<void(int32_t& x, int32_t& y)> open;
    std::function<std::string()> done;
    const char* expected;
};

TEST_F(QuickClickControls, AMovePressAndReleaseWithinOneFrameActAsAHeldClick) {
    std::vector<std::string> answers;
    uint32_t chosenShard = 0;
    const ControlCase cases[] = {
        {"a context menu's row",
         [&](int32_t& x, int32_t& y) {
             OpenMenu();
             x = 100 + kContextMenuMargin + 5;
             y = 120 + kContextMenuMargin + g_ContextMenuGump->m_RowHeight + 5;
         },
         [&] { return Choices() + (IsContextMenuOpen() ? " open" : " closed"); }, "6104 closed"},
        {"a context menu's more button",
         [&](int32_t& x, int32_t& y) {
             OpenMenu();
             g_ContextMenuGump->m_MoreButton->GetScreenPosition(x, y);
             x += 4;
             y += 4;
         },
         [&] {
             return Choices() + (g_ContextMenuGump ? std::to_string(g_ContextMenuGump->m_RowCount) : "none");
         },
         "3"},
        {"a pop-up menu's row",
         [&](int32_t& x, int32_t& y) {
             const ShardMenuEntry entries[] = {{"Lakeshore", false, 11}, {"Saltmarsh", false, 12}};
             auto* menu = new CShardMenuGump(entries, 200, 200, [&](uint32_t id) { chosenShard = id; });
             CGump::Attach(menu, nullptr, 0);
             // The menu holds the whole screen; its rows stand on its panel, its only child.
             menu->m_FirstChild->GetScreenPosition(x, y);
             x += 30;
             y += 3 + kShardMenuRowHeight + 5;
         },
         [&] {
             const bool open = CountGumps([](CGump* gump) {
                                   return std::string(gump->GetTypeName()) == "shard menu";
                               }) != 0;
             return std::to_string(chosenShard) + (open ? " open" : " closed");
         },
         "12 closed"},
        {"a server gump's reply button",
         [&](int32_t& x, int32_t& y) {
             OpenServerGump(150, 160, "{button 10 10 1 2 1 0 5}", {}, kObject, 77);
             x = 150 + 15;
             y = 160 + 15;
         },
         [&] { return Replies(); }, "77: 5"},
        {"a yes/no box's yes",
         [&](int32_t& x, int32_t& y) {
             auto* box = new CQuestionBox("Really?", &answers);
             x = box->m_X + 105;
             y = box->m_Y + 80;
         },
         [&] { return answers.empty() ? std::string("none") : answers.back(); }, "yes"},
        {"the amount picker's OK",
         [&](int32_t& x, int32_t& y) {
             m_Object->m_Amount = 5;
             auto* picker = new CStackGump(300, 300, m_Object);
             CGump::Attach(picker, nullptr, 0);
             picker->m_OkButton->GetScreenPosition(x, y);
             x += 4;
             y += 4;
         },
         [&] { return std::string(m_Object->m_AmountPicker ? "open" : "closed"); }, "closed"},
    };
    for (const ControlCase& c : cases) {
        for (ClickKind kind : {ClickKind::Held, ClickKind::Quick}) {
            SCOPED_TRACE(std::string(c.control) + (kind == ClickKind::Quick ? ", quick" : ", held"));
            int32_t x = 0, y = 0;
            c.open(x, y);
            m_Sent.Take();
            ClickAt(kind, x, y);
            EXPECT_EQ(c.done(), c.expected);
            EXPECT_EQ(g_CaptureGump, nullptr) << "the release gives the mouse back";
            ResetContextMenu();
            CloseTopLevel([](CGump*) { return true; });
            g_ModalGump = nullptr;
            chosenShard = 0;
            answers.clear();
        }
    }
}

// The chat window's menus and prompt, and a button of the menu bar, with the synthetic
// installation's art, fonts and cursors.
// Before each click the pointer rests away from the window with the game area's cursor type,
// as when it comes from over the world; the drop-down menu's rows read the pointer's place
// rather than the release's point.
class QuickClickChat : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        InitLanguages();
        SetClientLanguageCode("ENU");
        OpenDataFiles();
        LoadHues();
        LoadUnicodeFonts();
        ResetCommunityState();
        InitMouseState();
        g_CursorSet = new CCursorSet;
        m_Sent.emplace();
        OnChatEvent(1005, "ENU", u"Ann", u"");
        m_Chat = GetChatWindow();
        ASSERT_NE(m_Chat, nullptr);
        m_Chat->AddConference(u"General", false);
        // In the upper left, away from where the pointer rests.
        m_Chat->m_X = m_Chat->m_Y = 20;
        m_Chat->Resize(360, 300, 0);
        g_GameViewActive = 1;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        SetCursorType(kNormalCursor);
        g_GameViewActive = 0;
        m_Sent.reset();
        ResetUnicodeFonts();
        ClearHues();
        ShutdownLanguages();
        GumpTest::TearDown();
    }

    // The chat commands sent since the last look, as "letter argument" texts.
    std::string Commands() {
        std::string out;
        for (const Bytes& message : m_Sent->Take()) {
            if (message.size() < 9 || message[0] != 0xB3) continue;
            out += (out.empty() ? "" : " ") + std::string(1, static_cast<char>(message[8]));
            for (size_t at = 9; at + 1 < message.size() && (message[at] | message[at + 1]); at += 2)
                out += static_cast<char>(message[at + 1]);
        }
        return out;
    }
    // A screen point on the row of a drop-down menu, by the row's text.
    static bool RowPoint(const CDropDownListGump* menu, const std::u16string& text, int32_t& x, int32_t& y) {
        const CTextListGump* list = menu->m_List;
        int32_t top = 0;
        for (int32_t i = 0; i < list->LineCount(); ++i) {
            if (list->Line(i).text == text) {
                list->GetScreenPosition(x, y);
                x += 20;
                y += top + list->Line(i).height / 2;
                return true;
            }
            top += list->Line(i).height;
        }
        return false;
    }
    // The prompt the chat window holds, or null.
    CChatPromptGump* Prompt() const {
        for (CGump* gump = m_Chat->m_FirstChild; gump; gump = gump->m_Next)
            if (std::string(gump->GetTypeName()) == "chat prompt gump")
                return static_cast<CChatPromptGump*>(gump);
        return nullptr;
    }
    // The click as the cases make it, the game area's cursor type set before it.
    void ClickOver(ClickKind kind, int32_t x, int32_t y) {
        SetCursorType(0);
        ClickAt(kind, x, y);
    }

    CSettingsTestFolder m_Folder;
    CLocaleScope m_Locale{"C"};
    std::optional<CSentMessages> m_Sent;
    CChatGump* m_Chat = nullptr;
};

TEST_F(QuickClickChat, AMovePressAndReleaseWithinOneFrameActAsAHeldClick) {
    const ControlCase cases[] = {
        {"the chat window's menu button",
         [&](int32_t& x, int32_t& y) {
             m_Chat->m_ConferenceButton->GetScreenPosition(x, y);
             x += m_Chat->m_ConferenceButton->m_Width / 2;
             y += m_Chat->m_ConferenceButton->m_Height / 2;
         },
         [&] { return std::string(m_Chat->m_ConferenceMenu ? "open" : "closed"); }, "open"},
        {"a row of the chat window's menu",
         [&](int32_t& x, int32_t& y) {
             m_Chat->OnCommand(0);
             ASSERT_NE(m_Chat->m_ConferenceMenu, nullptr);
             ASSERT_TRUE(RowPoint(m_Chat->m_ConferenceMenu, u"General", x, y));
         },
         [&] { return Commands() + (m_Chat->m_ConferenceMenu ? " open" : " closed"); },
         "b\"General\" closed"},
        {"the chat prompt's OK",
         [&](int32_t& x, int32_t& y) {
             m_Chat->OnCommand(0);
             m_Chat->OnChildNotify(u"New conference...", m_Chat->m_ConferenceMenu);
             CChatPromptGump* prompt = Prompt();
             ASSERT_NE(prompt, nullptr);
             for (char16_t c : std::u16string(u"Lantern"))
                 prompt->OnKey(c);
             prompt->m_OkButton->GetScreenPosition(x, y);
             x += prompt->m_OkButton->m_Width / 2;
             y += prompt->m_OkButton->m_Height / 2;
         },
         [&] { return Commands() + (Prompt() ? " open" : " closed"); }, "cLantern closed"},
        {"a menu bar button",
         [&](int32_t& x, int32_t& y) {
             UpdateMenubar();
             ASSERT_NE(g_MenubarGump, nullptr);
             const CGump* button = nullptr;
             for (CGump* child = g_MenubarGump->m_FirstChild; child; child = child->m_Next)
                 if (child->IsButtonGump() &&
                     static_cast<CButtonGump*>(child)->m_Callback ==
                         static_cast<GumpCallback>(&CButtonActionsGump::OpenJournalCallback))
                     button = child;
             ASSERT_NE(button, nullptr);
             button->GetScreenPosition(x, y);
             x += button->m_Width / 2;
             y += button->m_Height / 2;
         },
         [&] {
             // The journal the click opened is closed again for the next click.
             bool journal = false;
             for (CGump* gump = g_GumpListHead; gump;) {
                 CGump* next = gump->m_Next;
                 if (gump->IsTextGump()) {
                     journal = true;
                     delete gump;
                 }
                 gump = next;
             }
             return std::string(journal ? "journal" : "nothing");
         },
         "journal"},
    };
    for (const ControlCase& c : cases) {
        for (ClickKind kind : {ClickKind::Held, ClickKind::Quick}) {
            SCOPED_TRACE(std::string(c.control) + (kind == ClickKind::Quick ? ", quick" : ", held"));
            int32_t x = 0, y = 0;
            c.open(x, y);
            if (HasFatalFailure()) return;
            m_Sent->Take();
            ClickOver(kind, x, y);
            EXPECT_EQ(c.done(), c.expected);
            if (m_Chat->m_ConferenceMenu) delete m_Chat->m_ConferenceMenu;
            if (CChatPromptGump* prompt = Prompt()) delete prompt;
            RunDeferredGumpDeletes();
            m_Sent->Take();
        }
    }
}

} // namespace
} // namespace quick_click_controls_test
