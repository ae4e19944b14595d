/*
 * Shows the map on which a new character's start city is chosen, with a marker and a name for each
 * city on offer and a text pane about the chosen one. Moving the mouse only changes the hovered
 * name; a press chooses the city under it, and a held press repeats this on later ticks. The
 * release of a second press asks to create the character, just as the create button does. Creating
 * and going back are passed to the appearance screen that owns the map, and the map does not
 * create anything itself.
 */
#include "frontend/city_map.h"

#include <algorithm>

#include "base/languages.h"
#include "base/string_tables.h"
#include "base/tick.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_creation.h"
#include "frontend/creation_stats.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_screens.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/gump_func.h"
#include "gump/html_gump.h"

namespace {

// A city's place in this table is its number throughout: the offer test, the chosen and hovered
// city and the section of the city texts all use it. Moving an entry would pair it with another
// city's text.
constexpr StartCity kCities[kStartCityCount] = {
    {"Ashvale", 101, 143, 101, 143},    {"Corvel", 247, 96, 247, 96},
    {"Harrowmere", 173, 203, 173, 203}, {"Lunhollow", 335, 160, 395, 160},
    {"Stonewatch", 200, 307, 200, 307}, {"Velmarra", 335, 252, 335, 252},
    {"Durnholt", 161, 396, 161, 396},   {"Brenwick Isle", 99, 247, 99, 247},
    {"Tidereach", 277, 133, 277, 133},
};
constexpr int32_t kFrameBannerArt = 5536;
constexpr int32_t kMarkerArt = 1209;
constexpr int32_t kChosenMarkerArt = 1210;
constexpr int32_t kNameFont = 3;
constexpr uint16_t kChosenHue = 1153;
constexpr uint16_t kHoveredHue = 153;
constexpr uint16_t kNameHue = 88;
constexpr int32_t kTextPaneFlags = 0x2002;
constexpr const char16_t* kTextBreak = u"\n\n";

// Accepts ".END" in upper or lower case and nothing longer, so ".end" counts and ".ENDS" does not.
// A shorter text fails at its terminator, before anything beyond it is read.
bool IsEndMarker(const CWideString* entry) {
    if (!entry || !entry->GetText()) return false;
    const char16_t* p = entry->GetText();
    const char16_t marker[] = u".END";
    for (int i = 0; i < 4; ++i) {
        char16_t c = p[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != marker[i]) return false;
    }
    return p[4] == 0;
}

// Makes the cast only after the owner has confirmed its kind; a null owner or another gump gives
// null, which both button handlers expect.
CCharCreationGump* AppearanceScreen(CGump* owner) {
    return owner && owner->IsCharCreationGump() ? static_cast<CCharCreationGump*>(owner) : nullptr;
}

} // namespace

// Numbers out of range are clamped, so -1 gives the first city and one too large the last.
const StartCity& GetStartCity(int32_t city) {
    return kCities[std::clamp(city, 0, kStartCityCount - 1)];
}

// City n has the entries between marker n + 1 and the one after it: for n = 1 the second marker
// starts the text and the third ends it. Entries before the first marker belong to no city. The
// text is emptied at the start, so a failure without a table leaves no old one behind.
bool GetCityText(int32_t n, std::u16string& text) {
    text.clear();
    if (n < 0) return false;
    const char* code = GetLanguageCode();
    const CStringTable* table =
        OpenStringTable("citytext", code ? code : "", "citytext", false, false, false);
    if (!table) return false;
    int32_t markers = 0;
    bool found = false;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        const CWideString* entry = table->GetString(i);
        if (IsEndMarker(entry)) {
            if (found) break;
            if (++markers == n + 1) found = true;
            continue;
        }
        if (!found || !entry || !entry->GetText()) continue;
        // The break goes only between entries, never before the first.
        if (!text.empty()) text += kTextBreak;
        text += entry->GetText();
    }
    // A marker with nothing after it (the table's closing one) gives no text either.
    return found && !text.empty();
}

CCityMapGump::CCityMapGump(CGump* parent, int32_t mapArt) : m_Owner(parent) {
    m_TypeName = "map gump";
    m_ArtId = mapArt;
    m_TooltipId = -1;
    AllocateFrames(1);
    CreateSurface(640, 480);
    auto* create = MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                                      static_cast<GumpCallback>(&CCityMapGump::CreateCharacter), -1);
    auto* back = MakeFrontEndButton(586, 445, 5537, 5538, 5539,
                                    static_cast<GumpCallback>(&CCityMapGump::CancelStartLocation), -1);
    CGump::Attach(create, this, 0);
    CGump::Attach(back, this, 0);
    m_CreateButton = create;
    m_BackButton = back;
    ShowCityText();
    Redraw();
}

CCityMapGump::~CCityMapGump() {
    // Another map may have taken the global pointer by now, and then it stays.
    if (g_CityMapGump == this) g_CityMapGump = nullptr;
}

void CCityMapGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    uint16_t* pixels = frame->Pixels();
    const int32_t width = frame->Width(), height = frame->Height();
    std::fill(pixels, pixels + frame->PixelCount(), uint16_t{0});
    if (m_ArtId >= 0)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_ArtId), 57, 49, pixels, width, height);
    DrawGumpArt(CopyOpaqueSpan, kFrameBannerArt, 0, 4, pixels, width, height);
    for (int32_t city = 0; city < kStartCityCount; ++city) {
        // CityAt skips the same cities, so one that is not drawn cannot be chosen either.
        if (!IsStartCityOffered(city, g_CustomProfession)) continue;
        const StartCity& c = kCities[city];
        DrawGumpArt(CopyOpaqueSpan, city == m_HighlightedCity ? kChosenMarkerArt : kMarkerArt, c.markerX,
                    c.markerY, pixels, width, height);
        // The chosen city keeps its hue even while the mouse is over it.
        const int32_t hue = city == m_HighlightedCity ? kChosenHue
                            : city == m_HoveredCity   ? kHoveredHue
                                                      : kNameHue;
        DrawFontTextEllipsis(c.x, c.y, kNameFont, hue, c.name, pixels, width, m_ClipRect);
    }
}

// Only the name is tested, not the marker. The area is as wide as the name and reaches one text
// height above and below its y: a name 50 wide and 12 high at 101, 143 covers x 101 to 151 and y
// 131 to 155, edges included. Where areas overlap the lower city number wins.
int32_t CCityMapGump::CityAt(int32_t x, int32_t y) const {
    for (int32_t city = 0; city < kStartCityCount; ++city) {
        if (!IsStartCityOffered(city, g_CustomProfession)) continue;
        const StartCity& c = kCities[city];
        int32_t width = 0, height = 0, baseline = 0;
        if (!MeasureFontText(kNameFont, c.name, width, height, baseline)) continue;
        if (x >= c.x && x <= c.x + width && y >= c.y - height && y <= c.y + height) return city;
    }
    return -1;
}

void CCityMapGump::ShowCityText() {
    std::u16string text;
    // Without a text for the city the pane shown before stays as it is.
    if (m_ChosenCity < 0 || !GetCityText(m_ChosenCity, text)) return;
    delete m_TextPane;
    m_TextPane = new CHtmlGump(this, 0, kTextPaneFlags, 0, 1);
    m_TextPane->SetRect(452, 60, 173, 367);
    m_TextPane->SetText(text.c_str(), 1);
}

void CCityMapGump::OnMouseOver(int32_t x, int32_t y) {
    SetCursorType(0);
    const int32_t city = CityAt(x, y);
    // Redraws only when the hovered city changes, not on every move.
    if (city == m_HoveredCity) return;
    m_HoveredCity = city;
    Redraw();
}

void CCityMapGump::ChooseAt(int32_t x, int32_t y) {
    const int32_t city = CityAt(x, y);
    // A press beside the cities keeps the earlier choice, and a repeated press on the same city
    // does not build the text pane again.
    if (city >= 0 && city != m_ChosenCity) {
        m_ChosenName = kCities[city].name;
        m_HighlightedCity = m_ChosenCity = city;
        ShowCityText();
    }
    Redraw();
}

void CCityMapGump::OnLeftDown(int32_t x, int32_t y) {
    ChooseAt(x, y);
    m_PressX = x;
    m_PressY = y;
    m_ButtonDown = 1;
    // Starting at 1 makes the first tick an even one, so a held press chooses again at once and
    // then on every second tick.
    m_HeldTicks = 1;
    BringToFront(0);
    RecordPress(m_ClickCount, m_ClickTime, g_TickSource());
}

void CCityMapGump::Tick() {
    // The wait is tested first, so it also runs out while no button is down.
    if (LoneClickWaitOver(m_ClickCount, m_ClickTime, g_TickSource()) && m_ButtonDown) m_Held = 1;
    if (!m_ButtonDown) return;
    // While held the city follows the press every second tick.
    if (++m_HeldTicks % 2 == 0) ChooseAt(m_PressX, m_PressY);
}

void CCityMapGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonDown = 0;
    ReleaseGumpCapture();
    // A long press must not count as half of a double click, so the counting starts anew.
    if (m_Held) {
        m_Held = 0;
        m_ClickCount = 0;
    } else if (m_ClickCount == 2) {
        // Reset before the character is created, as nothing of the map is used after that call.
        m_ClickCount = 0;
        CreateCharacter();
    }
}

void CCityMapGump::CreateCharacter() {
    if (CCharCreationGump* screen = AppearanceScreen(m_Owner.Live())) screen->CreateCharacter(this);
}

void CCityMapGump::CancelStartLocation() {
    if (CCharCreationGump* screen = AppearanceScreen(m_Owner.Live()))
        screen->CancelStartLocation(this);
    else
        m_Visible = 0;
}
