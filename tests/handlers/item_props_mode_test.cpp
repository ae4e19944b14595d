// The item-properties display mode and the property cache: Single Click mode turns requests
// into placeholders fetched on a click, and leaving it asks for them again.
#include <gtest/gtest.h>

#include <vector>

#include "base/byte_order.h"
#include "gump/mouse.h"
#include "handlers/property_messages.h"
#include "sent_messages.h"
#include "windows/item_props.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/property_cache.h"
#include "world/world_test_support.h"

namespace {

std::vector<uint8_t> RevisionMessage(uint32_t serial, uint32_t revision) {
    std::vector<uint8_t> payload(8);
    StoreU32BE(payload.data(), serial);
    StoreU32BE(payload.data() + 4, revision);
    return ServerMessage(0xDC, payload);
}

class ItemPropsModeTest : public WorldTest {
protected:
    void TearDown() override {
        g_ItemPropsMode = 2;
        WorldTest::TearDown();
    }
};

TEST_F(ItemPropsModeTest, SingleClickModeDefersAndLeavingItRequeues) {
    new CItem(0x40000001, 100, 0);
    new CItem(0x40000002, 100, 0);
    auto* box = new CContainerItem(0x40000010, 0xE75, 0, 1);
    auto* inside = new CItem(0x40000011, 100, 0);
    inside->m_Parent = box;
    for (uint32_t serial : {0x40000001u, 0x40000002u, 0x40000011u})
        QueuePropertyRequest(serial);
    SetItemPropsMode(3, false);
    EXPECT_TRUE(g_PendingPropertyRequests.empty());
    for (uint32_t serial : {0x40000001u, 0x40000002u, 0x40000011u}) {
        EXPECT_TRUE(IsPropertyListDeferred(serial));
        EXPECT_EQ(GetPropertyCount(serial), 0);
    }
    // A revision in Single Click mode: the world's object gets a placeholder, an object that is
    // not in the world is queued.
    StorePropertyList(0x40000002, 5, 500, nullptr);
    HandlePropertyRevision(RevisionMessage(0x40000002, 6).data());
    EXPECT_TRUE(IsPropertyListDeferred(0x40000002));
    HandlePropertyRevision(RevisionMessage(0x40000012, 1).data());
    EXPECT_TRUE(g_PendingPropertyRequests.contains(0x40000012));
    // A click on a placeholder asks for its list (only servers with property lists have them),
    // even while the button is still held and no window opens.
    g_ExtendedFeatures = 1;
    g_LeftButtonHeld = 1;
    ShowItemProps(0x40000001, 1, 1);
    EXPECT_TRUE(g_PendingPropertyRequests.contains(0x40000001));
    EXPECT_EQ(g_ItemPropsWindow, nullptr);
    g_LeftButtonHeld = 0;
    g_ExtendedFeatures = 0;

    SetItemPropsMode(1, false);
    for (uint32_t serial : {0x40000001u, 0x40000002u, 0x40000011u, 0x40000012u})
        EXPECT_TRUE(g_PendingPropertyRequests.contains(serial)) << std::hex << serial;
    EXPECT_EQ(GetItemPropsMode(), 1);
}

} // namespace
