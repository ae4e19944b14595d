/*
 * Runs the appearance step of character creation: name, gender, hair styles and five hues, with a
 * preview painted into the gump's own frame. OnChildActivate opens the style lists, OnChildChanged
 * copies the controls' values into members, and Redraw paints from those members and writes the
 * styles back into the fields. ConfirmCharacterAppearance checks the name, then shows the city map
 * or draws a random city and calls CreateCharacter, which packs the members into a look. A style
 * number and its item must change together: the field shows the style, while the preview and the
 * new character use the item.
 */
#include "frontend/char_creation_gump.h"

#include <algorithm>
#include <string>

#include "frontend/character_creation.h"
#include "frontend/choice_list.h"
#include "frontend/city_map.h"
#include "frontend/creation_stats.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "settings/client_state.h"
#include "settings/name_checks.h"
#include "windows/hue_control.h"

namespace {

// The position in this table is the style number held by list rows, by the field and by
// m_HairStyle. "Buns" has to stay last, because the male list and the male clamp simply leave off
// the final row.
constexpr HairStyle kHairStyles[kHairStyleCount] = {
    {"NONE", 0},        {"Short", 8251},   {"Long", 8252},    {"Pony Tail", 8253},
    {"Mohawk", 8260},   {"Pageboy", 8261}, {"Topknot", 8266}, {"Curly", 8263},
    {"Receding", 8264}, {"2 Tails", 8265}, {"Buns", 8262},
};
constexpr HairStyle kFacialHairStyles[kFacialHairStyleCount] = {
    {"NONE", 0},
    {"Goatee", 8256},
    {"Long beard", 8254},
    {"Short beard", 8255},
    {"Moustache", 8257},
    {"Short beard/moustache", 8267},
    {"Long beard/moustache", 8268},
    {"Vandyke", 8269},
};

// Links a hair item to its preview picture for each gender. -1 means there is none, as for 8262 on
// a male, and Redraw then skips that layer.
struct HairArt {
    int32_t item, male, female;
};
constexpr HairArt kHairArts[] = {
    {8251, 1875, 1847}, {8252, 1876, 1842}, {8253, 1879, 1845}, {8260, 1877, 1843}, {8261, 1871, 1844},
    {8262, -1, 1841},   {8263, 1873, 1839}, {8264, 1880, 1846}, {8265, 1870, 1836}, {8266, 1874, 1840},
};
constexpr HairArt kFacialHairArts[] = {
    {8254, 1883, -1}, {8255, 1885, -1}, {8256, 1881, -1}, {8257, 1884, -1},
    {8267, 1886, -1}, {8268, 1882, -1}, {8269, 1887, -1},
};

// All five hue pickers share this one place, so at most one may be visible at a time.
constexpr int32_t kPickerX = 489;
constexpr int32_t kPickerY = 138;
constexpr int32_t kPickerWidth = 125;
constexpr int32_t kPickerHeight = 280;
constexpr int32_t kPickerBackground = 3604;
constexpr int32_t kFrameArt = 3600;
constexpr int32_t kMapArt = 5528;
constexpr int32_t kSwatchWidth = 121;
constexpr int32_t kSwatchHeight = 24;
constexpr int32_t kSwatchColour = 16;
constexpr NoticeStyle kLargeNotice{true, false, true};

int32_t ArtFor(const HairArt* arts, size_t count, int32_t item, bool female) {
    for (size_t i = 0; i < count; ++i)
        if (arts[i].item == item) return female ? arts[i].female : arts[i].male;
    // Item 0, the "NONE" style, is in neither art table and ends here, so no hair is drawn.
    return -1;
}

} // namespace

const HairStyle& GetHairStyle(int32_t index) {
    // An out-of-range number gives the nearest row: -1 yields the first style, 99 the last.
    return kHairStyles[std::clamp(index, 0, kHairStyleCount - 1)];
}

const HairStyle& GetFacialHairStyle(int32_t index) {
    return kFacialHairStyles[std::clamp(index, 0, kFacialHairStyleCount - 1)];
}

CCharCreationGump::CCharCreationGump() {
    m_TypeName = "CharCreation gump";
    m_ArtId = 1260;
    m_TooltipId = -1;
    AllocateFrames(1);
    CreateSurface(640, 480);
    static constexpr int32_t kPickerTooltips[kCreationHueCount] = {100039, 100035, 100037, 100040, 100041};
    for (int32_t i = 0; i < kCreationHueCount; ++i) {
        // The index i ties things together: the same number selects the picker, its tooltip and
        // its entry in m_Hues.
        auto* picker = new CHueControlGump(kPickerX, kPickerY, kPickerWidth, kPickerHeight, i, this,
                                           kPickerBackground, false);
        picker->m_TooltipId = kPickerTooltips[i];
        picker->m_Visible = 0;
        m_HuePickers[i] = picker;
        // Taking the picker's starting hue now lets the first Redraw paint with it before the
        // player has chosen anything.
        m_Hues[i] = picker->GetSelectedHue();
        CGump::Attach(picker, this, 0);
    }
    m_NameEntry = new CInputControlGump(250, 63, 0, 210, 30, kInputTextMode, 16, 5, 902, 1, 0, 0);
    m_NameEntry->m_NameCharsOnly = 1;
    m_NameEntry->m_LeftMargin = 7;
    m_NameEntry->m_TopMargin = 2;
    m_NameEntry->m_TooltipId = 100043;
    m_NameEntry->Redraw();
    CGump::Attach(m_NameEntry, this, 0);
    const auto field = [this](int32_t y, uint16_t font, int32_t tooltip) {
        auto* f =
            new CInputControlHighlightGump(97, y, 0, 121, 24, kInputSelectionMode, 10, font, 902, 0, 0, 0);
        f->m_HoverHue = 253;
        f->m_TooltipId = tooltip;
        CGump::Attach(f, this, 0);
        return f;
    };
    m_HairField = field(154, 9, 100036);
    m_FacialHairField = field(199, 1, 100037);
    // The order must match kPickerOfPanel in OnChildChanged. The pants and skirt panels lie on the
    // same spot, so one of them starts hidden and ToggleCreationGender swaps them.
    static constexpr struct {
        const char* text;
        int32_t y, tooltip, id;
        uint16_t hue;
        bool hidden;
    } kPanels[kCreationPanelCount] = {
        {"Hair Color", 275, 100035, 0, 0, false},  {"Facial Hair Color", 320, 100037, 1, 1153, false},
        {"Skin Tone", 140, 100039, 0, 0, false},   {"Shirt Color", 185, 100040, 0, 0, false},
        {"Pants Color", 230, 100041, 0, 0, false}, {"Skirt Color", 230, 100042, 0, 0, true},
    };
    for (int32_t i = 0; i < kCreationPanelCount; ++i) {
        auto* panel = new CPanelChoiceGump(490, kPanels[i].y, 130, 40, this, nullptr, 3500, false);
        panel->AddItem(kPanels[i].id, kPanels[i].text, kPanels[i].hue);
        panel->m_TooltipId = kPanels[i].tooltip;
        panel->m_Visible = kPanels[i].hidden ? 0 : 1;
        panel->Redraw();
        m_Panels[i] = panel;
        CGump::Attach(panel, this, 0);
    }
    const auto toggle = static_cast<GumpCallback>(&CCharCreationGump::ToggleCreationGender);
    m_MaleButton = MakeFrontEndButton(310, 408, 1808, 1809, 1810, toggle, 100038);
    CGump::Attach(m_MaleButton, this, 0);
    // Both gender buttons have the same position and callback; only their visibility tells which
    // one the player sees and clicks.
    m_FemaleButton = MakeFrontEndButton(310, 408, 1805, 1806, 1807, toggle, 100038);
    m_FemaleButton->m_Visible = 0;
    CGump::Attach(m_FemaleButton, this, 0);
    CGump::Attach(
        MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                           static_cast<GumpCallback>(&CCharCreationGump::ConfirmCharacterAppearance), 100045),
        this, 0);
    CGump::Attach(MakeFrontEndButton(586, 445, 5537, 5538, 5539,
                                     static_cast<GumpCallback>(&CCharCreationGump::LeaveCharacterAppearance),
                                     100044),
                  this, 0);
    AddFrontEndButtons(this);
    // Comes last because Redraw writes into the two style fields and uses the hues set above.
    Redraw();
}

CCharCreationGump::~CCharCreationGump() {
    // The global is cleared only while it still points here, so destroying an old screen does not
    // lose a newer one.
    if (g_CharCreationGump == this) g_CharCreationGump = nullptr;
}

void CCharCreationGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

void CCharCreationGump::OnLeftDown(int32_t x, int32_t y) {
    // Grabbed but never moved: the screen has no drag of its own.
    m_GrabX = x;
    m_GrabY = y;
    m_Dragging = 1;
}

const char* CCharCreationGump::GetName() const {
    return m_NameEntry->GetText().c_str();
}

void CCharCreationGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    // Without a frame or the art nothing is touched, not even the style fields below.
    if (!frame || !GetGumpArtWidth(1888)) return;
    uint16_t* pixels = frame->Pixels();
    const int32_t width = frame->Width(), height = frame->Height();
    std::fill(pixels, pixels + frame->PixelCount(), uint16_t{0});
    const int32_t a = kFrameArt;
    for (const int32_t x : {82, 475})
        DrawFrame(x, 125, 151, 310, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    DrawGumpArtInto(*this, 1800, 238, 98);
    DrawGumpArtInto(*this, 1801, 280, 53);
    DrawGumpArtInto(*this, 1802, 240, 73);
    DrawGumpArtInto(*this, 1803, 247, 73);
    DrawGumpArtInto(*this, 1804, 463, 73);
    const bool female = m_Female != 0;
    // Paints one preview layer. All layers share the same position, so a later call covers an
    // earlier one; a negative id paints nothing, and a hue of 0 or below copies the art in its own
    // colours.
    const auto art = [&](int32_t id, int32_t hue) {
        if (id < 0) return;
        g_DrawHue = hue;
        DrawGumpArt(hue > 0 ? OpaqueHueSpan : CopyOpaqueSpan, static_cast<uint32_t>(id), m_PreviewX,
                    m_PreviewY, pixels, width, height);
    };
    // The order builds the figure from the skin outwards: trousers before shirt, hair and facial
    // hair on top.
    art(female ? 1888 : 1889, m_Hues[kSkinHue]);
    art(female ? 1891 : 1890, 0);
    art(female ? 1892 : 1848, m_Hues[kTrousersHue]);
    art(female ? 1812 : 1849, m_Hues[kShirtHue]);
    art(ArtFor(kHairArts, std::size(kHairArts), m_HairItem, female), m_Hues[kHairHue]);
    if (!female)
        art(ArtFor(kFacialHairArts, std::size(kFacialHairArts), m_FacialHairItem, false),
            m_Hues[kFacialHairHue]);
    // The hue is a global shared with other drawing, so the last layer's value must not stay
    // behind.
    g_DrawHue = 0;
    const auto swatch = [&](int32_t y, int32_t hue) {
        // One entry of the hue's colour table stands for the whole hue, converted when the pixels
        // are in 565 format.
        const uint16_t colour = HueColors(static_cast<uint32_t>(hue))[kSwatchColour];
        const uint16_t shown = g_Use565 ? ConvertTo565(colour) : colour;
        for (int32_t row = y; row < y + kSwatchHeight && row < height; ++row)
            std::fill_n(pixels + static_cast<size_t>(row) * width + 490, kSwatchWidth, shown);
    };
    // Each swatch starts 14 pixels below the top of its panel, for example 154 for the "Skin Tone"
    // panel at 140. Moving a panel means moving its swatch too.
    swatch(154, m_Hues[kSkinHue]);
    swatch(199, m_Hues[kShirtHue]);
    swatch(244, m_Hues[kTrousersHue]);
    swatch(289, m_Hues[kHairHue]);
    if (!female) swatch(334, m_Hues[kFacialHairHue]);
    DrawLabelInto(*this, 97, 140, 160, 9, 1153, "Hair Style");
    if (!female) DrawLabelInto(*this, 97, 185, 160, 9, 1153, "Facial Hair Style");
    const HairStyle& hair = GetHairStyle(m_HairStyle);
    // The number is written along with the name because OnChildChanged reads the style back from
    // it; otherwise a style reset by the gender switch would return.
    m_HairField->m_Number = m_HairStyle;
    m_HairField->SetText(hair.name);
    m_HairField->Redraw();
    const HairStyle& facial = GetFacialHairStyle(m_FacialHairStyle);
    m_FacialHairField->m_Number = m_FacialHairStyle;
    m_FacialHairField->SetText(facial.name);
    m_FacialHairField->Redraw();
}

void CCharCreationGump::OnChildActivate(CGump* child) {
    CListBoxControlSizedGump* box = nullptr;
    if (child == m_HairField) {
        box = new CListBoxControlSizedGump(97, 154, 3000, 130, 30, 0, 1, 902, 0);
        // A male's list stops before the last row, "Buns".
        const int32_t last = m_Female ? kHairStyleCount : kHairStyleCount - 1;
        for (int32_t i = 0; i < last; ++i)
            box->AddRow(i, kHairStyles[i].name);
        OpenListBoxForField(box, m_HairField);
    } else if (child == m_FacialHairField && !m_Female) {
        box = new CListBoxControlSizedGump(100, 199, 3000, 170, 30, 0, 1, 902, 0);
        for (int32_t i = 0; i < kFacialHairStyleCount; ++i)
            box->AddRow(i, kFacialHairStyles[i].name);
        OpenListBoxForField(box, m_FacialHairField);
    }
}

void CCharCreationGump::OnChildChanged(CGump* child) {
    // Maps a panel to its picker. Pants and skirt both lead to the trousers hue, so that colour
    // survives a change of gender.
    static constexpr int32_t kPickerOfPanel[kCreationPanelCount] = {kHairHue,  kFacialHairHue, kSkinHue,
                                                                    kShirtHue, kTrousersHue,   kTrousersHue};
    for (int32_t i = 0; i < kCreationPanelCount; ++i)
        if (child == m_Panels[i] && !(i == kFacialHairColourPanel && m_Female)) {
            for (CHueControlGump* other : m_HuePickers)
                other->m_Visible = 0;
            CHueControlGump* picker = m_HuePickers[kPickerOfPanel[i]];
            picker->m_Visible = 1;
            picker->Redraw();
            picker->BringToFront(0);
        }
    for (int32_t i = 0; i < kCreationHueCount; ++i)
        if (child == m_HuePickers[i]) m_Hues[i] = m_HuePickers[i]->GetSelectedHue();
    if (child == m_HairField) {
        // The upper bound follows the list for the gender: a male field holding 10 ("Buns") is
        // brought down to 9, "2 Tails".
        m_HairStyle =
            std::clamp(m_HairField->m_Number, 0, m_Female ? kHairStyleCount - 1 : kHairStyleCount - 2);
        m_HairItem = kHairStyles[m_HairStyle].item;
    } else if (child == m_FacialHairField) {
        m_FacialHairStyle = std::clamp(m_FacialHairField->m_Number, 0, kFacialHairStyleCount - 1);
        m_FacialHairItem = kFacialHairStyles[m_FacialHairStyle].item;
    }
    Redraw();
}

void CCharCreationGump::ToggleCreationGender() {
    m_Female = m_Female ? 0 : 1;
    const bool male = m_Female == 0;
    m_MaleButton->m_Visible = male;
    m_FemaleButton->m_Visible = !male;
    // The item is reset along with the style, since CreateCharacter passes on only the item.
    if (male && m_HairStyle == kFemaleOnlyHairStyle) {
        m_HairStyle = 0;
        m_HairItem = 0;
    }
    // The facial hair is only hidden, not reset, so switching back to male brings the earlier
    // choice back.
    m_FacialHairField->m_Visible = male;
    m_Panels[kFacialHairColourPanel]->m_Visible = male;
    m_Panels[kPantsColourPanel]->m_Visible = male;
    m_Panels[kSkirtColourPanel]->m_Visible = !male;
    // Its panel has just gone, so an open facial hair picker must go with it.
    if (!male) m_HuePickers[kFacialHairHue]->m_Visible = 0;
    Refresh();
}

void CCharCreationGump::ConfirmCharacterAppearance() {
    const std::string name = GetName();
    // A single letter is refused here; two are enough to reach the next check.
    if (name.size() <= 1) {
        OpenNotice("Your character name is too short.", this, kLargeNotice);
        m_Visible = 0;
        return;
    }
    if (ValidateCharacterName(name) != 0) {
        OpenNotice("Unacceptable name.", this, kLargeNotice);
        m_Visible = 0;
        return;
    }
    m_Visible = 0;
    // CreateCharacter takes the name from this setting, not from the entry, so it must be stored
    // before either route below.
    CopyTextSetting(g_CharacterName, name);
    auto* map = static_cast<CCityMapGump*>(g_CityMapGump.Get());
    if (!map) {
        // The map is made even when the city will be random, because it carries the chosen city to
        // CreateCharacter.
        map = new CCityMapGump(this, kMapArt);
        g_CityMapGump = map;
        AddFrontEndButtons(map);
        CGump::Attach(map, nullptr, 0);
    }
    // A map left from a refused create is used again rather than leaving the player stuck.
    if (g_CustomProfession) {
        // With a custom profession the method ends at the visible map; no character is created
        // yet.
        map->m_Visible = 1;
        map->BringToFront(0);
        return;
    }
    map->m_Visible = 0;
    const int32_t city = ChooseRandomStartCity();
    map->m_ChosenCity = map->m_HighlightedCity = city;
    CreateCharacter(map);
}

void CCharCreationGump::CreateCharacter(CCityMapGump* map) {
    NewCharacterLook look;
    look.female = m_Female != 0;
    look.skinHue = m_Hues[kSkinHue];
    look.hairItem = m_HairItem;
    look.hairHue = m_Hues[kHairHue];
    // A female may still hold a facial hair item from before the gender switch, so 0 is passed
    // instead.
    look.facialHairItem = m_Female ? 0 : m_FacialHairItem;
    look.facialHairHue = m_Hues[kFacialHairHue];
    look.shirtHue = m_Hues[kShirtHue];
    look.trousersHue = m_Hues[kTrousersHue];
    const std::string name = g_CharacterName;
    // The leading :: calls the free function rather than this method again. Without a map, city 0
    // is used.
    if (!::CreateCharacter(look, name.c_str(), map ? map->GetChosenCity() : 0)) {
        // Every slot is taken: the notice stands over this screen.
        if (map) map->m_Visible = 0;
        m_Visible = 1;
    }
}

void CCharCreationGump::CancelStartLocation(CCityMapGump* map) {
    m_Visible = 1;
    if (map) {
        map->m_Visible = 0;
        // Cleared before the deferred deletion, so that the next confirmation builds a new map
        // instead of reusing one about to go.
        if (g_CityMapGump == map) g_CityMapGump = nullptr;
        DeleteGumpLater(map);
    }
}

void CCharCreationGump::LeaveCharacterAppearance() {
    // A custom profession returns to the existing stats screen with its values intact; in other
    // cases a new one replaces it. This screen is hidden, not deleted.
    if (g_CustomProfession && g_CreationStatsGump) {
        g_CreationStatsGump->m_Visible = 1;
    } else {
        DeleteScreen(g_CreationStatsGump);
        g_CreationStatsGump = new CCreationStatsGump;
        CGump::Attach(g_CreationStatsGump, nullptr, 0);
    }
    m_Visible = 0;
}
