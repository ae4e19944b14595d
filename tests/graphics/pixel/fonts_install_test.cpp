// The installation writer's font files are found and read by the client's loaders.
#include <gtest/gtest.h>

#include "base/files_test_environment.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "support/fatal_trap.h"
#include "support/temp_folder.h"
#include "tools/make_install/install_writer.h"

namespace {

TEST(FontsInstallation, WrittenFontsLoadThroughTheSearchPaths) {
    CFilesTestEnvironment env;
    CTempFolder install;
    ASSERT_TRUE(WriteFontFiles(install.Path()));
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    ResetPixelState();
    LoadFonts();
    for (int32_t font = 0; font < kBitmapFontCount; ++font)
        EXPECT_EQ(IsFontLoaded(font), font < 10) << font;
    EXPECT_TRUE(FontHasGlyph(0, 'A'));
    EXPECT_TRUE(FontHasGlyph(9, 0xE9));
    EXPECT_FALSE(FontHasGlyph(3, 0x80));
    EXPECT_GT(GetGlyphWidth(0, 'W'), GetGlyphWidth(1, 'W')); // font 0 is drawn twice as large

    EXPECT_FALSE(AreUnicodeFontsLoaded());
    EXPECT_TRUE(HasUnicodeGlyph(u'A')); // the first lookup maps the files
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        EXPECT_TRUE(IsUnicodeFontMapped(font)) << font;
    EXPECT_FALSE(HasUnicodeGlyph(0x263A));
    SetTextStyle(0); // font 1, the plain one
    EXPECT_EQ(GetUnicodeFont(), 1);
    const int32_t plain = GetUnicodeCharWidth(u'm');
    SetUnicodeFont(0); // the bold one
    EXPECT_EQ(GetUnicodeCharWidth(u'm'), plain + 1);
    ResetPixelState();
}

TEST(FontsInstallation, MissingFontsFileEndsTheProgram) {
    CFilesTestEnvironment env;
    CTempFolder install;
    CFilesTestEnvironment::UseInstallation(install.Path().string());
    ResetPixelState();
    CFatalTrap trap;
    EXPECT_FATAL_EXIT(LoadFonts());
    EXPECT_NE(trap.LastFatalText().find("Cannot open 'fonts.mul'."), std::string::npos)
        << trap.LastFatalText();
    // Missing Unicode font files only leave the fonts empty.
    EXPECT_FALSE(HasUnicodeGlyph(u'A'));
    EXPECT_TRUE(AreUnicodeFontsLoaded());
    ResetPixelState();
}

} // namespace
