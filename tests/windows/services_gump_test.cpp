/*
 * Tests how gump windows are found, closed and mapped to screen coordinates. Small subclasses
 * override one or more kind queries, so a window answers as the kind a case needs, and windows
 * attached without a parent are reached through the global g_GumpListHead. That list and the game
 * area offsets outlive a single test, so a test has to remove its windows and put back what it
 * changed.
 */
#include <gtest/gtest.h>

#include "graphics/world_frame.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/mouse_tracking.h"
#include "windows/desktop_layout.h"
#include "world/mobile.h"
#include "world/world_objects.h"

namespace {

// At dx 213 the sum is 9 * 45369 = 408321, inside; 214 gives 412164, outside. A dy of 160 meets
// the limit exactly. For dx 100000 the sum is 90000000000, which wrapped to 32 bits would be
// negative and pass as near.
TEST(ServicesGump, NearPlayerEllipse) {
    struct Case {
        int32_t dx, dy;
        bool near;
    };
    // 9 dx^2 + 16 dy^2 <= 409600: half-axes 213.3 across and 160 down.
    const Case cases[] = {{0, 0, true},      {213, 0, true},    {214, 0, false}, {-213, 0, true},
                          {0, 160, true},    {0, 161, false},   {0, -160, true}, {150, 113, true},
                          {151, 114, false}, {100000, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPointNearGameAreaCentre(c.dx, c.dy), c.near) << c.dx << "," << c.dy;
}

class MissileGump : public CGump {
public:
    bool IsMissileGump() const override { return true; }
};

class KeptGump : public CGump {
public:
    bool IsAutoClosable() const override { return false; }
};

TEST(ServicesGump, ClosingAndFindingTopLevelGumps) {
    auto* kept = new KeptGump;
    CGump::Attach(kept, nullptr, 0);
    auto* child = new CGump;
    CGump::Attach(child, kept, 0);
    auto* objectKey = new CItem(0x40000100, 0xE75, 0);
    child->m_Object = objectKey;
    // Two missile windows stand side by side, so closing has to carry on after the first one is
    // removed.
    CGump::Attach(new MissileGump, nullptr, 1);
    CGump::Attach(new MissileGump, nullptr, 1);

    // A plain window that names an item is not one that shows it.
    EXPECT_EQ(FindOpenGump(objectKey, 0, 0, g_GumpListHead, 0), nullptr);
    EXPECT_EQ(FindGumpForObject(objectKey), nullptr); // neither a paperdoll nor a container

    CloseMissileGumps();
    ASSERT_EQ(g_GumpListHead, kept);
    EXPECT_EQ(kept->m_Next, nullptr);

    CGump::Attach(new CGump, nullptr, 0);
    CloseAllGumps();
    // The plain window is gone, while kept stays because its IsAutoClosable returns false.
    EXPECT_EQ(g_GumpListHead, kept);
    delete kept;
    EXPECT_EQ(g_GumpListHead, nullptr);
    // The item goes after the windows, because a child of kept was given a pointer to it.
    delete objectKey;
}

// A window of one kind, for the search of the window that shows an object.
class KindGump : public CGump {
public:
    explicit KindGump(char kind) : m_Kind(kind) {}
    bool IsCourseGump() const override { return m_Kind == 'C'; }
    bool IsStackGump() const override { return m_Kind == 'S'; }
    bool IsContainerGump() const override { return m_Kind == 'B'; }
    bool IsPaperdollGump() const override { return m_Kind == 'P'; }
    bool IsShopGump() const override { return m_Kind == 'V'; }
    bool IsStatusGump() const override { return m_Kind == 'T'; }
    char m_Kind;
};

// The three flags narrow the search for a mobile: with all of them 0 a plain window matches, with
// status 1 it does not. The course and stack windows match a plain item, even with the paperdoll
// flag set, but a container window does not.
TEST(ServicesGump, AnObjectsOpenWindowIsOnlyOneOfTheKindsThatShowIt) {
    auto* item = new CItem(0x40000101, 0x14EB, 0);
    auto* box = new CContainerItem(0x40000102, 0x0E75, 0, 1);
    auto* mobile = new CMobile(0x00000103, 400, 0);
    const struct {
        CItem* object;
        char kind; // '-' a plain window
        int32_t paperdoll, shop, status;
        bool found;
    } cases[] = {
        {item, 'C', 0, 0, 0, true},   {item, 'S', 1, 0, 0, true},    {item, '-', 0, 0, 0, false},
        {item, 'B', 0, 0, 0, false},  {box, 'B', 0, 0, 0, true},     {box, 'B', 1, 0, 0, false},
        {box, '-', 0, 0, 0, false},   {mobile, 'P', 1, 0, 0, true},  {mobile, 'P', 0, 0, 0, false},
        {mobile, 'V', 0, 1, 0, true}, {mobile, 'T', 0, 0, 1, true},  {mobile, 'T', 0, 0, 0, false},
        {mobile, '-', 0, 0, 0, true}, {mobile, '-', 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        // A fresh window for each case, deleted at the end of the round, keeps one case from
        // finding the window of another.
        auto* window = new KindGump(c.kind);
        window->m_Object = c.object;
        CGump::Attach(window, nullptr, 0);
        EXPECT_EQ(FindOpenGump(c.object, c.paperdoll, c.shop, g_GumpListHead, c.status) == window, c.found)
            << c.object->GetSerial() << " " << c.kind << c.paperdoll << c.shop << c.status;
        delete window;
    }
    delete mobile;
    delete box;
    delete item;
}

TEST(ServicesGump, ContainerReopenStartsDone) {
    EXPECT_EQ(g_ContainerReopenDone, 1);
    // Clearing the flag by hand shows that a pass with nothing queued here sets it back to 1.
    g_ContainerReopenDone = 0;
    ProcessContainerReopenQueue();
    EXPECT_EQ(g_ContainerReopenDone, 1);
}

} // namespace

namespace {

class GameAreaChild : public CGump {
public:
    bool IsGameAreaRelative() const override { return true; }
};

// The sum for x is 1 + 10 + 100 + 1000 = 1111. Both middle and leaf are relative to the game area,
// so adding the offset once per window would give 2111.
TEST(ServicesGump, LocalToScreenAddsAncestorsAndGameAreaOnce) {
    auto* top = new CGump;
    top->m_X = 100;
    top->m_Y = 50;
    CGump::Attach(top, nullptr, 0);
    auto* middle = new GameAreaChild;
    middle->m_X = 10;
    middle->m_Y = 5;
    CGump::Attach(middle, top, 0);
    auto* leaf = new GameAreaChild;
    leaf->m_X = 1;
    leaf->m_Y = 2;
    CGump::Attach(leaf, middle, 0);

    const int32_t savedX = g_GameAreaOffsetX, savedY = g_GameAreaOffsetY;
    g_GameAreaOffsetX = 1000;
    g_GameAreaOffsetY = 2000;
    int32_t x = 0, y = 0;
    leaf->LocalToScreen(x, y);
    EXPECT_EQ(x, 1111);
    EXPECT_EQ(y, 2057);
    // The inverse has to subtract the same ancestors and the same single offset, which brings the
    // point back to the leaf's own origin.
    leaf->ScreenToLocal(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    g_GameAreaOffsetX = savedX;
    g_GameAreaOffsetY = savedY;
    delete top;
}

} // namespace
