// The skills window end to end on the headless backend: Nell logs in to the test server's
// example world; the menu bar's skills button asks for the skills (0x34 type 5), the server's
// full list (0x3A) opens the window with the installation's groups; moved and made taller, it
// comes back at its place and size from the desktop after logging out and in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/gump_layer.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/desktop_layout.h"
#include "windows/menubar.h"
#include "windows/skills.h"
#include "world_entry_support.h"

namespace skills_end_to_end_test {
namespace {

using platform::EventKind;

constexpr int32_t kSkillsButton = 3; // after the paperdoll, inventory and journal buttons

class SkillsEndToEnd : public WorldEntryTest {
protected:
    void TearDown() override {
        ResetDesktopState();
        WorldEntryTest::TearDown();
    }
};

TEST_F(SkillsEndToEnd, TheMenuBarOpensItAndTheDesktopBringsItBack) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    ASSERT_FALSE(scenario.skills.empty()) << "the example world has skills";
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
    ASSERT_NE(g_MenubarGump, nullptr);
    std::vector<CGump*> buttons;
    for (CGump* child = g_MenubarGump->m_LastChild; child; child = child->m_Prev)
        if (child->IsButtonGump() && child->m_X > 30) buttons.push_back(child);
    std::sort(buttons.begin(), buttons.end(), [](CGump* a, CGump* b) { return a->m_X < b->m_X; });
    ASSERT_GT(buttons.size(), static_cast<size_t>(kSkillsButton));
    int32_t x = 0, y = 0;
    buttons[kSkillsButton]->GetScreenPosition(x, y);
    x += buttons[kSkillsButton]->m_Width / 2;
    y += buttons[kSkillsButton]->m_Height / 2;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_TRUE(RunUntil(server, [] { return g_SkillGump != nullptr; }));
    bool asked = false;
    for (const auto& received : server.ReceivedMessages())
        asked =
            asked || (received.message[0] == 0x34 && received.message.size() > 5 && received.message[5] == 5);
    EXPECT_TRUE(asked);
    for (const ScenarioSkill& skill : scenario.skills) {
        EXPECT_EQ(g_SkillValues[skill.index], skill.value);
        EXPECT_EQ(g_SkillLocks[skill.index], skill.lock);
    }
    EXPECT_EQ(g_SkillGroupCount, 3);
    EXPECT_STREQ(g_SkillGroupNames[2], "Wilderness");
    EXPECT_STREQ(g_SkillNames[3], "Herbal Lore");

    g_SkillGump->MoveTo(180, 120, 1, nullptr, 0);
    g_SkillGump->Resize(g_SkillGump->m_Width, 340, 0);
    const int32_t width = g_SkillGump->m_Width;
    LeaveThroughQuitQuestion();
    EXPECT_EQ(g_SkillGump, nullptr);

    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_TRUE(RunUntil(server, [] { return g_SkillGump != nullptr; }));
    EXPECT_EQ(g_SkillGump->m_X, 180);
    EXPECT_EQ(g_SkillGump->m_Y, 120);
    EXPECT_EQ(g_SkillGump->m_Height, 340);
    EXPECT_EQ(g_SkillGump->m_Width, width);
    EXPECT_EQ(GetPendingPlacementCount(), 0);
}

} // namespace
} // namespace skills_end_to_end_test
