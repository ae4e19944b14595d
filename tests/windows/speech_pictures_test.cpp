// Pictures of the speech windows over a small world, against the pictures a person has
// looked at (tests/fixtures/speech_*.png): barks over a figure, the message stack with one bark
// blended behind another, the journal window with 8-bit and UTF-16 lines, the speech line in
// emote and tell modes, and stacked damage numbers. QM_WRITE_PICTURES=1 writes them anew.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "speech_fixture.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "windows/gump_update.h"
#include "windows/journal_gump.h"
#include "world/cell_grid.h"
#include "world/mobile.h"

namespace speech_pictures_test {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Writes one pixel of the view when it lies in the back buffer.
void PutViewPixel(int32_t x, int32_t y, uint16_t colour) {
    if (x < 0 || y < 0 || x >= g_BackBufferWidth || y >= g_BackBufferHeight) return;
    const int64_t index = g_BackBufferShift + int64_t{y} * g_BackBufferWidth + x;
    if (index < 0 || index >= int64_t{g_BackBufferWidth} * g_BackBufferHeight) return;
    g_BackBufferBase[index] = colour;
}

// A standing figure: a head over a cloaked body, filling its rectangle's middle.
class CFigure : public CTestSceneObject {
public:
    CFigure(int32_t x, int32_t y, uint16_t cloak) : CTestSceneObject(x, y, 0), m_Cloak(cloak) {
        m_Width = 30;
        m_Height = 64;
        m_OffsetX = 7;
        m_OffsetY = -30;
        m_Land = false;
    }
    void Draw(const Rect& clip) override {
        const Rect mine{m_ScreenRect.left - g_ViewScrollX, m_ScreenRect.top - g_ViewScrollY,
                        m_ScreenRect.right - g_ViewScrollX, m_ScreenRect.bottom - g_ViewScrollY};
        const Rect area = IntersectRect(mine, clip);
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) {
                const int32_t lx = x - mine.left, ly = y - mine.top;
                const int32_t dx = lx - 15, dy = ly - 8;
                if (dx * dx + dy * dy <= 36)
                    PutViewPixel(x, y, Rgb(27, 21, 16));
                else if (ly >= 15 && std::abs(dx) <= 4 + (ly - 15) / 6)
                    PutViewPixel(x, y, m_Cloak);
            }
    }
    uint16_t m_Cloak;
};

class SpeechPicture : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        LayGrassField();
    }
    // A figure in the world with a mobile of the serial standing for it.
    CMobile* Figure(uint32_t serial, int32_t x, int32_t y, uint16_t cloak) {
        auto* figure = new CFigure(x, y, cloak);
        figure->LinkIntoCell();
        figure->UpdateScreenRect();
        // The speaker stands in the world where the figure is drawn.
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->LinkIntoCell();
        mobile->m_ScreenRect = figure->m_ScreenRect;
        return mobile;
    }
    // The world and the gumps, presented; the rows from top to bottom, as RGB.
    std::vector<uint8_t> Picture(int32_t top = 0, int32_t bottom = 480) {
        RepaintAll();
        ComposeWorldFrame();
        const std::vector<uint16_t> frame = PresentGumps();
        const std::vector<uint16_t> rows(frame.begin() + top * 640, frame.begin() + bottom * 640);
        return PixelsToRgb(rows, false);
    }
};

TEST_F(SpeechPicture, BarksOverAFigure) {
    CMobile* speaker = Figure(5, 32, 32, Rgb(6, 8, 22));
    g_BarkSpeakerName = "Nell";
    g_BarkPrefixMode = 2;
    speaker->AddOverheadText("Well met, traveller!", 53, 3, 0, 0);
    speaker->AddUnicodeOverheadText(u"The bridge to the north is out.", 90, 3, "enu", nullptr);
    speaker->AddOverheadText("Mind the river.", 0, 3, 0, 0);
    EXPECT_TRUE(MatchesCommittedPicture("speech_barks", 640, 480, Picture()));
}

TEST_F(SpeechPicture, AMessageStackWithABarkBlendedBehindAnother) {
    ShowSystemMessage(0, 3, "You feel rested.");
    ShowUnicodeSystemMessage(68, 3, u"The weather changes.", "enu");
    ShowSystemMessage(38, 3, "Welcome to Quellmoor!");
    CMobile* left = Figure(5, 31, 33, Rgb(20, 4, 4));
    CMobile* right = Figure(6, 33, 31, Rgb(4, 14, 20));
    left->AddUnicodeOverheadText(u"This one stands behind the other.", 90, 3, "enu", nullptr);
    right->AddUnicodeOverheadText(u"And this one in front of it!", 53, 3, "enu", nullptr);
    ASSERT_TRUE(right->m_OverheadTexts->IsOverlappedByBark() || left->m_OverheadTexts->IsOverlappedByBark());
    EXPECT_TRUE(MatchesCommittedPicture("speech_message_stack", 640, 480, Picture()));
}

TEST_F(SpeechPicture, TheJournalWithBitmapAndUnicodeLines) {
    InstallJournalArt();
    AddJournalLine("Nell: Well met, traveller!", 53);
    AddJournalLineWide(u"You see: a weathered signpost", 90);
    AddJournalLine("You feel rested.", 0);
    AddJournalLineWide(u"Gr\u00FC\u00DFe aus dem Norden, \u00C5sa!", 6);
    AddJournalLine("A rather long line of speech that the journal wraps onto a second line.", 38);
    AddJournalLineWide(u"[Guild][Bram]: meet at the bridge", 63);
    auto* journal = new CTextGump(180, 20);
    CGump::Attach(journal, nullptr, 0);
    journal->Resize(journal->m_Width, 440, 0);
    EXPECT_TRUE(MatchesCommittedPicture("speech_journal", 640, 480, Picture()));
}

TEST_F(SpeechPicture, TheSpeechLineInEmoteAndTellModes) {
    auto* line = new CSpeechLineGump("Emote: *waves*_", 995, 3);
    std::vector<uint8_t> both = Picture(420, 480);
    delete line;
    new CSpeechLineGump(u"Tell [Nell]: meet me at the bridge_", 1153, 3);
    const std::vector<uint8_t> tell = Picture(420, 480);
    both.insert(both.end(), tell.begin(), tell.end());
    EXPECT_TRUE(MatchesCommittedPicture("speech_line", 640, 120, both));
}

TEST_F(SpeechPicture, StackedDamageNumbers) {
    Figure(7, 32, 32, Rgb(16, 16, 4));
    m_Clock.Set(1000);
    ShowDamageNumber(7, 12);
    m_Clock.Set(1100);
    ShowDamageNumber(7, 4);
    m_Clock.Set(1200);
    ShowDamageNumber(7, 27);
    m_Clock.Set(2150); // the first is half-blended by now
    UpdateGumps();
    EXPECT_TRUE(MatchesCommittedPicture("speech_damage_numbers", 640, 480, Picture()));
}

} // namespace
} // namespace speech_pictures_test
