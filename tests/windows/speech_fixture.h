// The world of the speech, bark, journal, speech-line and damage-number tests: a headless
// 640 x 480 screen with the gump system and mouse fresh, the installation's synthetic bitmap
// and Unicode fonts, recognisable hues, a fake clock and an empty journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "art_fixtures.h"
#include "base/data_files.h"
#include "base/text_utf8.h"
#include "fake_clock.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump_screen.h"
#include "journal_texts.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "windows/bark_gump.h"
#include "windows/damage_numbers.h"
#include "windows/incoming_speech.h"
#include "windows/speech_line.h"
#include "world/journal.h"
#include "world/world_test_support.h"

class SpeechTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("speech"));
        std::vector<CBitmapFontDesc> fonts;
        for (int font = 0; font < 10; ++font)
            fonts.push_back(SyntheticBitmapFont(font));
        m_BitmapFonts = EncodeBitmapFonts(fonts);
        LoadFontsFromBytes(m_BitmapFonts);
        for (int font = 0; font < kUnicodeFontCount; ++font) {
            m_UnicodeFonts[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
            SetUnicodeFontBytes(font, m_UnicodeFonts[font]);
        }
        LoadFixtureHues();
        InitJournal();
        ResetIncomingSpeech();
    }
    void TearDown() override {
        CloseGumpScreen();
        FreeJournal();
        FreeSpeechLinePixels();
        ResetUnicodeFonts();
        ResetTextStyle();
        FreeFonts();
        ClearHues();
        WorldTest::TearDown();
    }

    // The journal window's gump art of the installation, in the data files in memory.
    static void InstallJournalArt() {
        for (int row : {kRowGumpIdx, kRowGumpArt})
            g_DataFileTable[row].present = true;
        AddJournalGumpArt([](uint32_t id, const CImage& image) {
            const std::vector<uint8_t> bytes = EncodeGumpArt(image);
            ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id),
                                       GumpArtExtra(image), bytes, static_cast<int32_t>(bytes.size())));
        });
    }
    // The journal's lines, oldest first, as UTF-8.
    static std::vector<std::string> Journal() { return JournalTexts(); }
    // The barks of the top-level list, front first.
    static std::vector<CBarkGump*> Barks() {
        std::vector<CBarkGump*> barks;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsBarkGump()) barks.push_back(static_cast<CBarkGump*>(gump));
        return barks;
    }
    // A chain from newest to oldest.
    static std::vector<CBarkGump*> Chain(CBarkGump* newest) {
        std::vector<CBarkGump*> chain;
        for (CBarkGump* bark = newest; bark; bark = bark->m_Older)
            chain.push_back(bark);
        return chain;
    }
    // The presented frame after repainting every gump.
    static std::vector<uint16_t> PresentGumps() {
        RepaintGumps(Rect{0, 0, 640, 480}, 1);
        return platform::HeadlessPresentedFrames().back().pixels;
    }

    CFakeClock m_Clock;
    std::vector<uint8_t> m_BitmapFonts;
    std::vector<uint8_t> m_UnicodeFonts[kUnicodeFontCount];
};
