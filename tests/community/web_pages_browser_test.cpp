// The system's browser start through xdg-open, with a stand-in xdg-open on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "community/web_pages.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "support/settings_folder.h"
#include "temp_folder.h"

namespace {

// Runs the real browser start against a PATH that holds only a temporary folder, so whether
// xdg-open exists is decided by each test. Without InstallOpener the start must fail and raise the
// game's notice; with it, a small script records the arguments it was given and Opened waits for
// that record. The fixture counts system message boxes through a hook, and TearDown puts back PATH
// and removes the hook, which holds a pointer to the fixture.
class BrowserStartTest : public ::testing::Test {
protected:
    CTempFolder temp;
    // Initialised from temp, so it has to be declared after it.
    const std::filesystem::path folder = temp.Path();
    std::string savedPath;
    int boxes = 0;

    void SetUp() override {
        // Copied before setenv, which may invalidate the pointer; getenv gives null when PATH is
        // unset, and a string can't be built from that.
        if (const char* path = std::getenv("PATH")) savedPath = path;
        setenv("PATH", folder.c_str(), 1);
        SetProgramLauncher({});
        platform::SetMessageBoxHook([this](const std::string&, const std::string&,
                                           platform::MessageBoxButtons, platform::MessageBoxIcon) {
            ++boxes;
            return platform::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        platform::SetMessageBoxHook({});
    }
    // A stand-in opener that writes its argument count and arguments to a file.
    void InstallOpener() {
        auto opener = folder / "xdg-open";
        // The script writes to a .tmp file and renames it, so "opened" appears only when complete;
        // otherwise the wait could end after the count line. mv needs its full path because PATH
        // no longer reaches /bin.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \""
                              << (folder / "opened").string() << ".tmp\"\n/bin/mv \""
                              << (folder / "opened").string() << ".tmp\" \"" << (folder / "opened").string()
                              << "\"\n";
        // A file made by ofstream has no execute permission, and the start needs it.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    std::string Opened() {
        WaitForFileText((folder / "opened").string(), "\n", 5000);
        return ReadFileText((folder / "opened").string());
    }
};

TEST_F(BrowserStartTest, MissingOpenerIsNoBrowser) {
    // The notice writes with the installation's Unicode font.
    CSettingsTestFolder settings;
    ASSERT_TRUE(settings.UseSyntheticInstallation());
    LoadUnicodeFonts();
    EXPECT_EQ(platform::FindProgramOnPath("xdg-open"), "");
    EXPECT_FALSE(platform::LaunchBrowser("http://example.com/"));
    EXPECT_EQ(OpenUrlInBrowser("http://example.com/", ""), kNoBrowser);
    EXPECT_FALSE(OpenWebPage("http://example.com/"));
    // The notice is the game's modal box, not a system one.
    EXPECT_EQ(boxes, 0);
    ASSERT_NE(g_ModalGump, nullptr);
    EXPECT_TRUE(g_ModalGump->IsWaitingGump());
    // The notice goes before the fonts it was written with.
    delete g_ModalGump;
    ResetUnicodeFonts();
}

TEST_F(BrowserStartTest, OpenerGetsTheAddressAsOneArgument) {
    InstallOpener();
    EXPECT_EQ(platform::FindProgramOnPath("xdg-open"), (folder / "xdg-open").string());
    EXPECT_TRUE(OpenWebPage("http://example.com/a b;$(touch x)&c=1"));
    // The count of 1 shows that no shell split the address. Both spaces became %20, while ; $ ( )
    // and & arrive unchanged.
    EXPECT_EQ(Opened(), "1\nhttp://example.com/a%20b;$(touch%20x)&c=1\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    EXPECT_EQ(boxes, 0);

    // Without this, Opened could return at once with the first start's record.
    std::filesystem::remove(folder / "opened");
    EXPECT_TRUE(platform::LaunchBrowser("https://example.org/"));
    EXPECT_EQ(Opened(), "1\nhttps://example.org/\n");
}

} // namespace
