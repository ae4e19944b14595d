// Damage numbers: the hues, the push below a recent number of the same mobile, the rise,
// the half blend after one second and the end after one and a half.
#include <vector>

#include "graphics/world_frame.h"
#include "speech_fixture.h"
#include "world/mobile.h"
#include "world/player.h"

namespace {

constexpr uint32_t kTarget = 7;

class DamageNumbersTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        m_Target = new CMobile(kTarget, 400, 0);
        m_Target->m_ScreenRect = Rect{300, 200, 340, 260};
    }
    CMobile* m_Target = nullptr;
};

TEST_F(DamageNumbersTest, ASecondHitSoonAfterStartsTwentyPixelsBelowTheFirst) {
    m_Clock.Set(10000);
    ShowDamageNumber(kTarget, 12);
    ASSERT_EQ(g_DamageNumbers.size(), 1u);
    CDamageNumbersGump* first = g_DamageNumbers[0];
    EXPECT_EQ(first->m_Hue, kOtherDamageHue);
    EXPECT_EQ(first->m_Text, "12");
    // Centred 10 pixels left of the mobile's middle, its bottom at the rectangle's top.
    EXPECT_EQ(first->m_X, 320 - first->m_Width / 2 - 10);
    EXPECT_EQ(first->m_Y, 200 - first->m_Height);
    m_Clock.Set(10100);
    first->Animate();
    EXPECT_EQ(first->m_Y, 200 - first->m_Height - 5); // 1.2 / 24 pixels per millisecond
    ShowDamageNumber(kTarget, 3);
    ASSERT_EQ(g_DamageNumbers.size(), 2u);
    CDamageNumbersGump* second = g_DamageNumbers[0];
    EXPECT_EQ(second->m_Y, first->m_Y + 20);
    // Both rise at the same speed.
    m_Clock.Set(10500);
    first->Animate();
    second->Animate();
    EXPECT_EQ(second->m_Y, first->m_Y + 20);

    // Two seconds after the last: the old ones are gone and nothing pushes the new one.
    m_Clock.Set(12600);
    PresentGumps();
    EXPECT_TRUE(g_DamageNumbers.empty());
    ShowDamageNumber(kTarget, 5);
    EXPECT_EQ(g_DamageNumbers[0]->m_StackOffset, 0);
}

TEST_F(DamageNumbersTest, HalfBlendedAfterOneSecondAndGoneAfterOneAndAHalf) {
    m_Clock.Set(0);
    ShowDamageNumber(kTarget, 40);
    CDamageNumbersGump* number = g_DamageNumbers[0];
    // The number's first lit pixel, to look at on screen.
    const CPixelBuffer* pixels = number->GetFrameBuffer(0);
    int32_t litX = -1, litY = -1;
    for (int32_t y = 0; y < pixels->Height() && litX < 0; ++y)
        for (int32_t x = 0; x < pixels->Width(); ++x)
            if (pixels->At(x, y)) {
                litX = x;
                litY = y;
                break;
            }
    ASSERT_GE(litX, 0);
    const uint16_t glyph = pixels->At(litX, litY);
    struct Case {
        uint32_t now;
        bool alive;
        bool faded;
    } cases[] = {
        {1000, true, false}, {1001, true, true}, {1200, true, true}, {1500, true, true}, {1501, false, true}};
    for (const Case& c : cases) {
        m_Clock.Set(c.now);
        number->Animate();
        const int32_t x = number->m_X + litX, y = number->m_Y + litY;
        const std::vector<uint16_t> frame = PresentGumps();
        ASSERT_EQ(!g_DamageNumbers.empty(), c.alive) << c.now;
        if (!c.alive) break;
        EXPECT_EQ(number->m_Faded != 0, c.faded) << c.now;
        const uint16_t seen = frame[static_cast<size_t>(y) * 640 + x];
        if (c.faded)
            EXPECT_NE(seen, glyph) << c.now; // blended with the black world
        else
            EXPECT_EQ(seen, glyph) << c.now;
    }
}

TEST_F(DamageNumbersTest, TheHueTellsThePlayerAndZeroShowsNothing) {
    g_Player = new CPlayerMobile(1);
    g_Player->m_ScreenRect = Rect{100, 100, 140, 160};
    ShowDamageNumber(1, 258);
    ASSERT_EQ(g_DamageNumbers.size(), 1u);
    EXPECT_EQ(g_DamageNumbers[0]->m_Text, "258");
    EXPECT_EQ(g_DamageNumbers[0]->m_Hue, kOwnDamageHue);
    ShowDamageNumber(1, 0);
    EXPECT_EQ(g_DamageNumbers.size(), 1u);
    ShowDamageNumber(kTarget, 77);
    ASSERT_EQ(g_DamageNumbers.size(), 2u);
    EXPECT_EQ(g_DamageNumbers[0]->m_Text, "77");
    EXPECT_EQ(g_DamageNumbers[0]->m_Hue, kOtherDamageHue);
    // An owner that is not in the world: drawn from the anchor (0, 0), clamped into the view.
    ShowDamageNumber(12345, 9);
    EXPECT_EQ(g_DamageNumbers[0]->m_X, 0);
    EXPECT_EQ(g_DamageNumbers[0]->m_Y, 0);
}

} // namespace
