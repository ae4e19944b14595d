// The colours a new user meets in the default world (the example scenario on the synthetic
// installation) can be read: the texts of the server's dialogs stand out of their background,
// the skills total out of the parchment, a disabled button's caption out of its face, roads and
// roofs out of the forest on the radar, and the cloak the scenario calls red is drawn red.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "support/settings_folder.h"
#include "tools/make_install/synthetic_world.h"
#include "tools/testserver/scenario.h"

namespace default_world_colours_test {
namespace {

// The colour level a generic gump's text and a bitmap font's light glyphs take from a hue.
constexpr int kTextLevel = 30;
// The face of the server dialogs' background (the middle piece of 2600) and of the skills
// window's parchment (8001).
constexpr uint32_t kDialogBackgroundMiddle = 2604;
constexpr uint32_t kSkillsParchment = 8001;
// Entry 0x4000 + n of the radar colours is static graphic n's.
constexpr uint32_t kStaticColours = 0x4000;
// The skills window's total is drawn in this hue (a bitmap font: entry hue - 1).
constexpr uint32_t kSkillsTotalHue = 101;
// The red levels of a synthetic button's face and caption.
constexpr int kButtonFaceLevel = 8;
constexpr int kButtonCaptionLevel = 30;

double Linear(int channel) {
    const double c = channel / 31.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint16_t colour) {
    return 0.2126 * Linear(colour >> 10 & 31) + 0.7152 * Linear(colour >> 5 & 31) +
           0.0722 * Linear(colour & 31);
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white); 3 is what a
// large or outlined text needs at least.
double Contrast(uint16_t a, uint16_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class DefaultWorldColours : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        std::string error;
        ASSERT_TRUE(LoadScenarioFile(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/example.txt",
                                     m_Scenario, error))
            << error;
    }
    void TearDown() override {
        ClearHues();
        CloseDataFiles();
    }
    CSettingsTestFolder m_Folder;
    Scenario m_Scenario;
};

TEST_F(DefaultWorldColours, TheServerDialogsTextsStandOutOfTheirBackground) {
    const uint16_t background = GetGumpArtPixel(kDialogBackgroundMiddle, 10, 10) & 0x7FFF;
    ASSERT_NE(background, 0);
    // Every hue a "text" control of the scenario's dialogs names.
    std::set<uint32_t> hues;
    const std::regex text(R"(\{text \d+ \d+ (\d+) \d+\})");
    for (const ScenarioGump& gump : m_Scenario.gumps)
        for (std::sregex_iterator it(gump.layout.begin(), gump.layout.end(), text), end; it != end; ++it)
            hues.insert(static_cast<uint32_t>(std::stoul((*it)[1])));
    ASSERT_FALSE(hues.empty());
    for (const uint32_t hue : hues)
        EXPECT_GE(Contrast(HueColors(hue)[kTextLevel], background), 3.0) << "hue " << hue;
}

TEST_F(DefaultWorldColours, TheSkillsTotalStandsOutOfTheParchment) {
    const uint16_t parchment = GetGumpArtPixel(kSkillsParchment, 100, 10) & 0x7FFF;
    ASSERT_NE(parchment, 0);
    EXPECT_GE(Contrast(HueColors(kSkillsTotalHue - 1)[kTextLevel], parchment), 4.5);
}

TEST_F(DefaultWorldColours, ADisabledButtonsCaptionStandsOutOfItsFace) {
    const uint16_t* disabled = HueColors(kDisabledButtonHue);
    EXPECT_GE(Contrast(disabled[kButtonCaptionLevel], disabled[kButtonFaceLevel]), 4.5);
}

// On the radar, where a tile is a pixel, the hamlet's roofs and the roads must not sink into the
// forest around them (the canopies of its trees, the grass between them).
TEST_F(DefaultWorldColours, RoadsAndRoofsStandOutOfTheForestOnTheRadar) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile("radarcol.mul", bytes), size_t{0x10000 * 2});
    const auto colour = [&bytes](uint32_t entry) { return LoadU16LE(bytes.data() + 2 * entry); };
    const auto distance = [](uint16_t a, uint16_t b) {
        const auto d = [&](int shift) { return (a >> shift & 31) - (b >> shift & 31); };
        return std::sqrt(d(10) * d(10) + d(5) * d(5) + d(0) * d(0));
    };
    const uint16_t forest[] = {colour(kStaticColours + synthetic::kStaticTree),
                               colour(synthetic::kLandGrass)};
    for (const uint32_t landmark : {uint32_t{synthetic::kLandRoad}, kStaticColours + synthetic::kStaticRoof})
        for (const uint16_t around : forest)
            EXPECT_GE(distance(colour(landmark), around), 20.0) << "entry " << landmark << " on " << around;
}

// The cloak in the pack left on the road, which the scenario calls red: its hue's ramp (an item
// takes entry hue - 1) rises to a red.
TEST_F(DefaultWorldColours, TheRoadPacksCloakIsRed) {
    const ScenarioItem* cloak = m_Scenario.FindItem(0x40000301);
    ASSERT_NE(cloak, nullptr);
    ASSERT_GT(cloak->hue, 0);
    const uint16_t top = HueColors(cloak->hue - 1u)[31];
    const int red = top >> 10 & 31, green = top >> 5 & 31, blue = top & 31;
    EXPECT_GE(red, 20);
    EXPECT_GE(red, 2 * std::max(green, blue)) << red << " " << green << " " << blue;
}

} // namespace
} // namespace default_world_colours_test
