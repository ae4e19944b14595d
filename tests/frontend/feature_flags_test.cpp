// The feature word of message 0xB9 and the character list's flags.
#include <gtest/gtest.h>

#include "frontend/server_config_files.h"
#include "world/feature_flags.h"
#include "world/world_test_support.h"

namespace {

using FeatureFlagsTest = WorldTest;

// The first expectations pin the state before any message arrives: the feature word is 1, of the
// animation sets asked for only number 3 is available, and the slot limit is 5.
TEST_F(FeatureFlagsTest, TheFeatureWordFromTheMessage) {
    EXPECT_EQ(GetFeatureFlags(), 1u) << "before any message";
    EXPECT_FALSE(IsAnimationSetAvailable(1));
    EXPECT_FALSE(IsAnimationSetAvailable(2));
    EXPECT_TRUE(IsAnimationSetAvailable(3));
    EXPECT_FALSE(IsAnimationSetAvailable(4));
    EXPECT_EQ(GetCharacterSlotLimit(), 5);
    // Without bit 15 the word is translated: bit 0 gives 0x02 and bit 1 adds 0x08, so 0x0003
    // becomes 0x0A.
    EXPECT_EQ(DecodeFeatureWord(0x0003), 0x0Au);
    EXPECT_EQ(DecodeFeatureWord(0x0001), 0x02u);
    // With bit 15 set the low 15 bits pass unchanged and bit 15 itself is dropped.
    EXPECT_EQ(DecodeFeatureWord(0x801F), 0x1Fu);
    EXPECT_EQ(DecodeFeatureWord(0xFFFF), 0x7FFFu);
    SetFeatureFlags(0x0A);
    EXPECT_TRUE(HasFeature(0x08));
    EXPECT_FALSE(HasFeature(0x10));
}

TEST_F(FeatureFlagsTest, TheCharacterListFlags) {
    struct Case {
        uint32_t listFlags;
        uint32_t featureWord;
        // Six slots need 0x40 in the list flags and 0x20 in the feature word together; 0x10 in the
        // list flags overrides both and leaves one.
        int32_t slots;
    } cases[] = {{0x50, 0x20, 1}, {0x40, 0x20, 6}, {0x40, 0, 5}, {0x00, 0x20, 5}};
    for (const Case& c : cases) {
        SetFeatureFlags(c.featureWord);
        ApplyCharacterListFlags(c.listFlags);
        EXPECT_EQ(GetCharacterSlotLimit(), c.slots) << c.listFlags << " " << c.featureWord;
    }
    ApplyCharacterListFlags(0xFE);
    EXPECT_EQ(g_CriminalWarningEverywhere, 1);
    EXPECT_EQ(g_ContextMenusEnabled, 1);
    EXPECT_EQ(g_ExtendedFeatures, 1);
    EXPECT_EQ(g_LaterExtendedFeatures, 1);
    EXPECT_TRUE(g_ServerConfigFiles.UsesServerFiles());
    ApplyCharacterListFlags(0);
    EXPECT_FALSE(g_ServerConfigFiles.UsesServerFiles());
    EXPECT_EQ(g_ContextMenusEnabled, 0);
}

} // namespace
