// A picture of the text and list controls with the synthetic installation's fonts and art,
// against the committed one a person has looked at (tests/fixtures/html_controls.png): a
// help-like page in a framed HTML gump with its scroll bar (title, headings, a link, a quote, a
// centred line), the help text popup, an open drop-down list, an edit list with a selected row
// and a one-line field with a selection. QM_WRITE_PICTURES=1 writes it anew.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixel/hues.h"
#include "gump/drop_down_list.h"
#include "gump/edit_list.h"
#include "gump/gump_layer.h"
#include "gump/html_gump.h"
#include "gump/text_list.h"
#include "gump/text_popup.h"
#include "html_fixture.h"
#include "settings/options.h"
#include "support/picture_check.h"
#include "support/png_writer.h"

namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A plain panel of one colour behind the controls.
class CPanel : public CUnicodeWindowGump {
public:
    CPanel(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour) {
        m_X = x;
        m_Y = y;
        CPixelBuffer* frame = CreateSurface(width, height);
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), colour);
        Attach(this, nullptr, 0);
    }
};

using HtmlPicture = HtmlTest;

TEST_F(HtmlPicture, TheTextAndListControls) {
    InstallControlArt();
    LoadFixtureHues();
    // The rows' ink (hue 902) and the selected row's blue (hue 88).
    for (int32_t level = 0; level < 32; ++level) {
        g_HueTable[901].colors[level] = Rgb(level / 6 + 2, level / 8 + 1, level / 10 + 1);
        g_HueTable[87].colors[level] = Rgb(level / 8 + 1, level / 4 + 4, level / 2 + 12);
    }
    new CPanel(0, 0, 640, 480, Rgb(5, 7, 9));

    auto* help = new CHtmlGump(nullptr, 0, 0, 0, 0);
    CGump::Attach(help, nullptr, 0);
    help->SetRect(10, 10, 300, 230);
    help->SetText(u"<TITLE>Travel</TITLE><BODY TEXT=#202020 LEFTMARGIN=4 LINK=#0000C0>"
                  u"<H1>Travel</H1><BR>The ferry leaves the <B>northern pier</B> at dawn and the "
                  u"<I>old road</I> runs through the marsh.<BR>"
                  u"<A HREF=\"http://example.com/map\">See the map</A>"
                  u"<BQ>Keep to the lanterns after dark.</BQ>"
                  u"<CENTER><U>Safe travels</U></CENTER><H3>Prices</H3>A seat costs two coins."
                  u"<BR>More text below.<BR>And more.</BODY>",
                  1);

    auto* popup =
        new CTextPopupGump(330, 10, 160, 100, u"A sturdy wooden chest. Double-click it to look inside.");
    (void)popup;

    auto* chat = new CPanel(330, 130, 290, 200, Rgb(9, 11, 14));
    const std::vector<CDropDownItem> items{{u"General", 1}, {u"Traders", 2}, {u"Help", 3}, {u"Guild", 4}};
    auto* dropDown = new CDropDownListGump(chat, items, 0x0C63);
    dropDown->m_X = 10;
    dropDown->m_Y = 10;
    SetMousePosition(330 + 10 + 6 + 18 + 10, 130 + 10 + 6 + 18 + 5); // over "Traders"
    dropDown->m_List->Redraw();

    auto* field = new CHtmlGump(nullptr, 0, kHtmlOneLine | kHtmlGumpNoScrollBar, 0, 0);
    CGump::Attach(field, nullptr, 0);
    field->SetRect(330, 350, 240, 30);
    field->BeginEdit();
    field->SetText(u"a selected word", Rgb(4, 3, 2));
    field->m_Caret = 2;
    field->m_SelectionEnd = 10;
    field->Layout();

    auto* lists = new CPanel(10, 250, 300, 220, Rgb(9, 11, 14));
    auto* names = new CEditListGump(10, 10, 0, 0, 2433, 20);
    CGump::Attach(names, lists, 0);
    for (const char* name : {"Alma Reed", "Bertil Hay", "Cora Vale", "(new)"})
        names->AddEntry(name, 0);
    // Pressed last: the list keeps the keyboard, so the row keeps its mark.
    names->RowAt(1)->OnLeftDown(2, 2);

    g_OptionUseToolTips = 0;
    RepaintGumps(Rect{0, 0, 640, 480}, 0);
    const std::vector<uint16_t> screen = ScreenPixels();
    EXPECT_TRUE(MatchesCommittedPicture("html_controls", 640, 480, PixelsToRgb(screen, false)));
}

} // namespace
