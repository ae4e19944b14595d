// The stage of the tests of the text and list controls: the gump test's screen with the
// synthetic installation's fonts and, on request, its gump art for these controls; a document
// described run by run for tables of expected parses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gump/html_document.h"
#include "gump_fixture.h"
#include "support/art_fixtures.h"
#include "tools/make_install/install_writer.h"

class HtmlTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallSyntheticFonts();
    }
    void TearDown() override {
        GumpTest::TearDown();
        RemoveSyntheticFonts();
    }
    // The scroll bar, frames, borders and list art of the synthetic installation.
    static void InstallControlArt() {
        AddFrontEndGumpArt(InstallGumpArtImage);
        AddHtmlGumpArt(InstallGumpArtImage);
    }
};

// The runs of a document, each as [text:field...] with the text's line breaks as '/' and only
// the fields that differ from a plain run: sHEX style, cHEX colour, lN link, iN indent.
inline std::string DescribeRuns(const CHtmlDocument& document) {
    std::string out;
    char field[24];
    for (int32_t n = 0; n < document.RunCount(); ++n) {
        const CHtmlRun& run = document.Run(n);
        out += '[';
        for (char16_t c : run.text)
            out += c == u'\n' ? '/' : c < 0x80 ? static_cast<char>(c) : '?';
        if (run.style) std::snprintf(field, sizeof field, ":s%x", run.style), out += field;
        if (run.colour != -1) std::snprintf(field, sizeof field, ":c%x", run.colour), out += field;
        if (run.link != -1) std::snprintf(field, sizeof field, ":l%d", run.link), out += field;
        if (run.indent) std::snprintf(field, sizeof field, ":i%d", run.indent), out += field;
        out += ']';
    }
    return out;
}
