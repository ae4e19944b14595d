// The speech line: its place at the bottom of the game area, the frame-rate prefix, and the
// UTF-16 form two pixels larger than its text with a dark outline.
#include <string>

#include "settings/config_values.h"
#include "speech_fixture.h"

namespace {

using SpeechLineTest = SpeechTest;

TEST_F(SpeechLineTest, TheFrameRatePrecedesTheTypedLine) {
    g_ConfigFrameCounter = 1;
    m_Clock.Set(1000);
    g_LastFrameCounterTick = 950; // 50 ms a frame: 20 frames a second
    auto* line = new CSpeechLineGump("hello_", 0, 3);
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(3, " 20 fps hello_", width, height, baseline);
    EXPECT_EQ(line->m_Width, width);
    EXPECT_EQ(line->m_Height, height);
    EXPECT_EQ(line->m_Y, 480 - height);
    EXPECT_EQ(g_LastFrameCounterTick, 1000u);
    // Without a frame since the last layout the rate reads 0.
    line->SetText("hello_", 0, 3);
    MeasureFontText(3, "  0 fps hello_", width, height, baseline);
    EXPECT_EQ(line->m_Width, width);
    g_ConfigFrameCounter = 0;
    line->SetText("hi", 0, 3);
    MeasureFontText(3, "hi", width, height, baseline);
    EXPECT_EQ(line->m_Width, width);
    // A font that is not loaded keeps the size.
    line->SetText("a much longer line than before", 0, 21);
    EXPECT_EQ(line->m_Width, width);
    EXPECT_TRUE(line->IsGameAreaRelative());
    EXPECT_FALSE(line->IsAutoClosable());
    EXPECT_EQ(line->GetTypeName(), std::string("normal gump"));
}

TEST_F(SpeechLineTest, OnAScreenHardlyTallerThanTheViewBothFormsStayAboveItsEdge) {
    // A 640 x 480 view on a 640 x 490 screen: the window's bottom rows lie under the edge (or
    // behind a title bar's room), so the typed line keeps 25 pixels above the screen's edge.
    platform::HeadlessSetDesktop(640, 490, 32);
    int32_t width = 0, height = 0, baseline = 0;
    auto* line = new CSpeechLineGump("hello_", 0, 3);
    MeasureFontText(3, "hello_", width, height, baseline);
    EXPECT_EQ(line->m_Y, 490 - height - 25);
    line->SetUnicodeText(u"hello_", 1153, 3);
    MeasureUnicodeText(u"hello_", width, height, baseline);
    EXPECT_EQ(line->m_Y, 490 - (height + 2) - 25);
    // With room below the view, both sit on the game area's bottom edge.
    platform::HeadlessSetDesktop(1920, 1080, 32);
    line->SetText("hello_", 0, 3);
    MeasureFontText(3, "hello_", width, height, baseline);
    EXPECT_EQ(line->m_Y, 480 - height);
}

TEST_F(SpeechLineTest, AUnicodeLineIsTwoPixelsLargerAndOutlined) {
    auto* line = new CSpeechLineGump(u"Tell [Nell]: hi_", 1153, 3);
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(u"Tell [Nell]: hi_", width, height, baseline);
    EXPECT_EQ(line->m_Width, width + 2);
    EXPECT_EQ(line->m_Height, height + 2);
    bool outlined = false, text = false;
    for (int32_t i = 0; i < line->m_Width * line->m_Height; ++i) {
        outlined = outlined || g_SpeechLinePixels[static_cast<size_t>(i)] == 1;
        text = text || g_SpeechLinePixels[static_cast<size_t>(i)] == HueColors(1153)[30];
    }
    EXPECT_TRUE(outlined);
    EXPECT_TRUE(text); // the hue number is the entry itself
    // The shared pixels stay when the gump goes.
    delete line;
    EXPECT_FALSE(g_SpeechLinePixels.empty());
}

} // namespace
