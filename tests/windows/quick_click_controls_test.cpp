// Clicks quicker than a frame on the controls that act on a press and its release: the pointer
// moves onto the control, presses and lets go, all before the game tick's next mouse update,
// and the control acts as it does for a click held over a few frames.
#include <functional>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "base/byte_order.h"
#include "context_menu_fixture.h"
#include "gump/gump_list.h"
#include "gump/yes_no_box.h"
#include "support/scripted_input.h"
#include "windows/generic_gump.h"
#include "windows/shard_menu_gump.h"
#include "windows/stack_gump.h"

namespace quick_click_controls_test {
namespace {

using platform::EventKind;

// A question box whose answers are members of its own class, as its callers write them.
class CQuestionBox : public CYesNoGump {
public:
    explicit CQuestionBox(std::vector<std::string>* answers)
        : CYesNoGump("Really?", static_cast<GumpCallback>(&CQuestionBox::Yes),
                     static_cast<GumpCallback>(&CQuestionBox::No), nullptr),
          m_Answers(answers) {}
    void Yes() {
        m_Answers->push_back("yes");
        delete this;
    }
    void No() {
        m_Answers->push_back("no");
        delete this;
    }
    std::vector<std::string>* m_Answers;
};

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
             auto* box = new CQuestionBox(&answers);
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

} // namespace
} // namespace quick_click_controls_test
