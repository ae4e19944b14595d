// The synthetic installation's data as the game view reads it (the data files, hues, fonts and
// the English cliloc table), for the tests that lay out and draw windows with its real art.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "support/settings_folder.h"

inline ::testing::AssertionResult OpenSyntheticGameData(const CSettingsTestFolder& folder) {
    if (!folder.UseSyntheticInstallation())
        return ::testing::AssertionFailure() << "no synthetic installation";
    OpenDataFiles();
    LoadHues();
    LoadFonts();
    LoadUnicodeFonts();
    g_ClilocTable = std::make_unique<CClilocTable>();
    if (!g_ClilocTable->Load("cliloc.enu")) return ::testing::AssertionFailure() << "cliloc.enu did not load";
    return ::testing::AssertionSuccess();
}
