// The start screen's registration button in internet-game-room mode opens the room's own
// address from the registry store ("nourl"), and only a web address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/web_pages.h"
#include "front_end_support.h"
#include "platform/registry.h"
#include "settings/client_state.h"

namespace registration_page_test {
namespace {

class RegistrationPage : public FrontEndTest {
protected:
    // The page button with the art among the gump's children, depth first.
    static CButtonGump* FindButton(CGump* gump, int32_t art) {
        for (CGump* child = gump ? gump->m_FirstChild : nullptr; child; child = child->m_Next) {
            if (auto* button = dynamic_cast<CButtonGump*>(child); button && button->m_ArtId == art)
                return button;
            if (CButtonGump* found = FindButton(child, art)) return found;
        }
        return nullptr;
    }
};

TEST_F(RegistrationPage, InTheRoomModeOnlyTheRoomsWebAddressOpens) {
    std::vector<std::string> opened;
    SetProgramLauncher([&](const std::vector<std::string>& argv, const std::string&) {
        opened.push_back(argv.back());
        return 4242;
    });
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://room.example/join", true}, {"http://room.example/", true}, {"", false},
                 {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"-o/tmp/x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ResetIGRState();
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", "ROOM-1"));
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "nourl", c.url));
        ReadIGRRegistry();
        ASSERT_TRUE(IsIGRMode());
        OpenStartScreen();
        CButtonGump* button = nullptr;
        for (CGump* gump = g_GumpListHead; gump && !button; gump = gump->m_Next)
            button = FindButton(gump, 5522);
        ASSERT_NE(button, nullptr);
        opened.clear();
        PressButton(button);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.url);
        }
        DeleteScreen(g_MainMenuGump);
    }
    SetProgramLauncher({});
    ResetIGRState();
}

} // namespace
} // namespace registration_page_test
