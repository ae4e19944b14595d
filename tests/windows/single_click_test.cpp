// A single click on a world object: the name request 0x09, or with the property protocol the
// cached properties (shown in Single Click mode, on hover otherwise).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/mouse_tracking.h"
#include "net/transport/traffic_cipher.h"
#include "sent_messages.h"
#include "support/settings_folder.h"
#include "windows/item_props.h"
#include "world/feature_flags.h"
#include "world/property_cache.h"
#include "world/world_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SingleClickTest : public WorldTest {
protected:
    void SetUp() override {
        // The properties window measures its text in the Unicode fonts, read through the file
        // manager: an installation of this test, never the one the machine's registry names.
        m_Folder.UseInstallation("install");
        WorldTest::SetUp();
    }
    void TearDown() override {
        // The properties window a click showed.
        while (g_GumpListHead)
            delete g_GumpListHead;
        SetItemPropsMode(2, false);
        g_ExtendedFeatures = 0;
        g_EditServerAddress = 0;
        WorldTest::TearDown();
        ResetUnicodeFonts();
    }
    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
};

TEST_F(SingleClickTest, WithoutThePropertyProtocolTheNameIsAskedFor) {
    auto* chair = new CItem(0x40000001, 100, 0);
    SingleClickObject(chair);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{(Bytes{0x09, 0x40, 0x00, 0x00, 0x01})});

    // With the protocol an object that shows no properties still asks for its name.
    g_ExtendedFeatures = 1;
    Tile(100).weight = 255; // not movable
    SingleClickObject(chair);
    EXPECT_EQ(m_Sent.Take().size(), 1u);
}

TEST_F(SingleClickTest, WithThePropertyProtocolSingleClickModeShowsTheCachedList) {
    g_EditServerAddress = 0x7F000001;             // a direct server counts as the protocol
    auto* sword = new CItem(0x40000002, 3937, 0); // movable: weight 0
    SingleClickObject(sword);
    EXPECT_TRUE(m_Sent.Take().empty()); // shown on hover in the other modes

    SetItemPropsMode(3, false);
    DeferPropertyList(0x40000002);
    SingleClickObject(sword);
    EXPECT_TRUE(m_Sent.Take().empty());
    // A click on a placeholder queues its request for the next world step.
    EXPECT_TRUE(g_PendingPropertyRequests.contains(0x40000002));
}

} // namespace
