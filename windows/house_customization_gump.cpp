/*
 * Runs the tool bar of the house designer: catalog pages of pieces to pick, floor and visibility
 * buttons, the erase and pick tools, the design's file commands and the piece counts. A button
 * press lands in an OnDesign handler, which changes a page, asks the designer for something or
 * sends a request. Page changes go through ShowPage and Rebuild, which refill the cells from the
 * catalogs, set the art and visibility of the child controls and paint the pixel buffer. A press
 * on a cell goes through SelectCell to a style's page or to SelectComponent, which hands the piece
 * to the designer. The designer may be missing, so its pointer is tested before use. The free
 * functions at the end reach the bar through one global pointer and do nothing when it is null.
 */
#include "windows/house_customization_gump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/alias_tables.h"
#include "base/cliloc.h"
#include "community/link_func.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/toggle_control.h"
#include "housing/design_catalogs.h"
#include "housing/design_messages.h"
#include "housing/house_designer.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/player.h"
#include "world/tile_data.h"

// The one tool bar, or null. The constructor sets it. The destructor, LeaveOwnerLists and
// CloseHouseCustomizationGump clear it, the first two only while it still names the bar that is
// going, so a newer bar keeps its place.
CLivePointer<CHouseCustomizationGump> g_HouseCustomizationGump;

namespace {

// ---- what the tool bar asks of the designer and its catalogs -------------------------------

// The catalogs by the tool bar's kinds (the catalogs count their categories from 1).
int32_t CategoryOf(int32_t kind) {
    return kind + 1;
}
// Style -1 asks about the list of styles itself, any other style about that style's records. Kinds
// other than walls and misc fall through to the roof catalog, so call this only for the three
// kinds that have styles.
int32_t CountStyleRecords(int32_t kind, int32_t style) {
    switch (CategoryOf(kind)) {
    case kDesignWalls:
        return g_DesignCatalogs.CountWallRecords(style);
    case kDesignMisc:
        return g_DesignCatalogs.CountMiscRecords(style);
    default:
        return g_DesignCatalogs.CountRoofRecords(style);
    }
}
int32_t CountPlainRecords(int32_t kind) {
    return g_DesignCatalogs.CountPlainRecords(CategoryOf(kind));
}
// Fills one page of a styled kind, with style -1 meaning the style list, as in CountStyleRecords.
// The alternate flag reaches the wall catalog alone, and feature receives what IsShownRecordLocked
// tests later.
int32_t FillStylePage(int32_t kind, int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                      int32_t& feature, bool alternate) {
    switch (CategoryOf(kind)) {
    case kDesignWalls:
        return g_DesignCatalogs.FillWallPage(style, page, cells, tooltips, feature, alternate);
    case kDesignMisc:
        return g_DesignCatalogs.FillMiscPage(style, page, cells, tooltips, feature);
    default:
        return g_DesignCatalogs.FillRoofPage(style, page, cells, tooltips, feature);
    }
}
// ---- layout ---------------------------------------------------------------------------------

constexpr int32_t kCellLeft = 132, kCellTop = 36, kCellRight = 507, kCellBottom = 155;
// Eight columns of 47 fill x 132 to 507 exactly: 132 + 8 * 47 = 508, one past kCellRight. Changing
// one of these numbers means changing the others, and the tiled background in DrawSurface with
// them.
constexpr int32_t kCellWidth = 47;
constexpr int32_t kSecondRowTop = 97;
// Presses switch to the lower row at y 96, one pixel above where its pictures may start, so the
// two-pixel line drawn at y 96 on the stairs page counts as the lower row.
constexpr int32_t kSecondRowPress = 96;

constexpr int32_t kToggleFont = 1;
constexpr uint16_t kToggleHue = 902;
constexpr int32_t kCountFont = 9;
constexpr int32_t kRoofLevelFont = 3;
constexpr int32_t kCountHue = 1153;
constexpr int32_t kLimitHue = 38;
constexpr int32_t kRoofLevelHue = 1257;
constexpr int32_t kLockedHue = 995;
constexpr int32_t kHelpTopic = 143;
constexpr int32_t kHtmlFlags = 134;
constexpr int32_t kLockedTooltip = 1062930;
constexpr uint16_t kStairsTextColour = 0x0842; // RGB555 2, 2, 2

constexpr int32_t kCellBackgroundArt = 3604;
constexpr int32_t kRowLineArt = 2604;
constexpr int32_t kCaptionArt = 2445;
constexpr int32_t kBackArtWidthOf = 5538;
constexpr int32_t kFloorButtonSizeArt = 22256;

struct ArtPair {
    int32_t normal, pressed;
};

// By floor count 3 or 4 and whether the floor is the current one; index 0 is floor 4.
ArtPair FloorButtonArt(int32_t button, int32_t floors, bool current) {
    static constexpr ArtPair kTop{22250, 22252}, kTopCurrent{22253, 22255};
    static constexpr ArtPair kMiddle{22256, 22258}, kMiddleCurrent{22259, 22261};
    static constexpr ArtPair kBottom{22262, 22264}, kBottomCurrent{22265, 22267};
    // With three floors button 0 is hidden and button 1, floor 3, becomes the top of the column,
    // so it takes the top art instead of the middle one.
    const bool top = button == 0 || (button == 1 && floors == 3);
    if (top) return current ? kTopCurrent : kTop;
    if (button == 3) return current ? kBottomCurrent : kBottom;
    return current ? kMiddleCurrent : kMiddle;
}

// The current floor's picture is marked by swapping its two arts: it rests in the pressed look and
// shows the normal one while held. A middle button goes from 22222 and 22226 to 22226 and 22222.
ArtPair PictureFloorButtonArt(int32_t button, int32_t floors, bool current) {
    static constexpr ArtPair kTop{22224, 22228}, kMiddle{22222, 22226}, kBottom{22221, 22225};
    const bool top = button == 0 || (button == 1 && floors == 3);
    const ArtPair pair = top ? kTop : button == 3 ? kBottom : kMiddle;
    return current ? ArtPair{pair.pressed, pair.normal} : pair;
}

// By the floor's visibility state: 0 shown, odd translucent, even hidden.
ArtPair VisibilityButtonArt(int32_t button, int32_t floors, int32_t state) {
    static constexpr ArtPair kTop[3] = {{22300, 22302}, {22303, 22305}, {22306, 22308}};
    static constexpr ArtPair kMiddle[3] = {{22309, 22311}, {22312, 22314}, {22315, 22317}};
    static constexpr ArtPair kBottom[3] = {{22318, 22320}, {22324, 22326}, {22321, 22323}};
    // States past 2 keep alternating: 1 and 3 look translucent, 2 and 4 look hidden. Just 0 gives
    // the shown look.
    const int32_t look = state == 0 ? 0 : (state % 2 ? 1 : 2);
    const bool top = button == 0 || (button == 1 && floors == 3);
    if (top) return kTop[look];
    if (button == 3) return kBottom[look];
    return kMiddle[look];
}

// The hover art follows the normal art, so hovering does not bring back the look of an earlier
// state. A null button is skipped.
void SetButtonArt(CButtonGump* button, ArtPair art) {
    if (!button) return;
    button->m_ArtId = art.normal;
    button->m_PressedArt = art.pressed;
    button->m_HoverArt = art.normal;
}

void SetVisible(CGump* gump, bool visible) {
    if (gump) gump->m_Visible = visible ? 1 : 0;
}

CButtonGump* AddButton(CGump* parent, int32_t x, int32_t y, ArtPair art, GumpCallback hook, int32_t tooltip,
                       bool visible = true) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0, hook, art.normal, art.pressed, 0);
    button->m_HoverArt = art.normal;
    button->m_TooltipId = tooltip;
    button->m_Visible = visible ? 1 : 0;
    CGump::Attach(button, parent, 0);
    return button;
}

// A toggle takes no hook here, unlike the buttons: its changes come back to the bar through
// OnChildChanged, which tells the toggles apart by pointer.
CToggleControlGump* AddToggle(CGump* parent, int32_t x, int32_t y, ArtPair art, int32_t tooltip,
                              bool visible) {
    auto* toggle =
        new CToggleControlGump(x, y, 0, art.normal, art.pressed, kToggleFont, kToggleHue, "", 0, 0, 0);
    toggle->m_TooltipId = tooltip;
    toggle->m_Visible = visible ? 1 : 0;
    CGump::Attach(toggle, parent, 0);
    return toggle;
}

// The pane is given its parent in the constructor, so it is not attached here as the buttons are.
// It starts hidden and Rebuild shows it on the stairs page.
CHtmlGump* AddText(CGump* parent, int32_t y, int32_t cliloc) {
    auto* text = new CHtmlGump(parent, 0, kHtmlFlags, 0, 1);
    text->SetRect(137, y, 90, 50);
    const CWideString words = GetLocalizedString(cliloc);
    // A dark text over the light cells: the document's colour 0 would be the transparent one.
    text->SetText(words.GetText() ? words.GetText() : u"", ToScreenFormat(kStairsTextColour));
    text->m_Visible = 0;
    return text;
}

template <typename Hook> GumpCallback Hook_(Hook hook) {
    return static_cast<GumpCallback>(hook);
}

CHouseDesigner* Designer() {
    return g_HouseDesigner;
}

// The bitmap-font text with its left end at x on baseline y.
void DrawCountText(uint16_t* pixels, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text) {
    const Rect clip{0, 0, CHouseCustomizationGump::kWidth, CHouseCustomizationGump::kHeight};
    DrawFontText(x, y, font, hue, text, pixels, CHouseCustomizationGump::kWidth, clip);
}

// Gives the width needed to right-align a number: in DrawCounts a text 21 pixels wide that must
// end at x 79 is drawn from x 58.
int32_t TextWidth(int32_t font, const char* text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, width, height, baseline);
    return width;
}

void DrawArtAt(uint16_t* pixels, int32_t id, int32_t x, int32_t y) {
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(id), x, y, pixels, CHouseCustomizationGump::kWidth,
                CHouseCustomizationGump::kHeight);
}

// The bounds of the image's non-zero pixels, the whole image when it has none.
void FindOpaqueBounds(const std::vector<uint16_t>& image, int32_t width, int32_t height, int32_t& left,
                      int32_t& top, int32_t& right, int32_t& bottom) {
    // The edges start outside the image, so the first non-zero pixel replaces all four. A right
    // edge still at -1 afterwards means that no such pixel was found. The bounds are inclusive: a
    // single pixel gives left equal to right.
    left = width;
    top = height;
    right = bottom = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (image[static_cast<size_t>(y) * width + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        left = top = 0;
        right = width - 1;
        bottom = height - 1;
    }
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

CHouseCustomizationGump::CHouseCustomizationGump(int32_t x, int32_t y) {
    // A new design session starts without a tool, without a chosen piece and with every floor
    // shown, which is visibility state 0.
    if (CHouseDesigner* designer = Designer()) {
        designer->SetMode(CHouseDesigner::kModeIdle);
        designer->m_CurrentComponent = -1;
        std::fill(std::begin(designer->m_FloorVisibility), std::end(designer->m_FloorVisibility), 0);
    }
    CloseObjectGumps();
    // One tool bar: an older one goes without ending the design it now belongs to.
    if (g_HouseCustomizationGump) {
        // The order matters: the global is emptied and m_Replaced set before the delete, because
        // LeaveOwnerLists would otherwise switch the designer off and leave the design that this
        // new bar is opening for.
        CHouseCustomizationGump* old = g_HouseCustomizationGump;
        g_HouseCustomizationGump = nullptr;
        old->m_Replaced = true;
        delete old;
    }
    g_HouseCustomizationGump = this;
    // The house is looked up from where the player stands. When none is found there, the designer
    // keeps the serial it had.
    if (CHouseDesigner* designer = Designer(); designer && g_Player)
        if (const CItem* house = CHouseDesigner::FindHouseAt(g_Player->m_X, g_Player->m_Y))
            designer->m_HouseSerial = house->GetSerial();

    m_X = x;
    m_Y = y;
    // The bar is as wide as the smallest screen: opened at its usual place it would hang off
    // the right edge there, with the floor buttons out of reach.
    if (g_BackBufferWidth > 0) m_X = std::clamp(m_X, 0, std::max(0, g_BackBufferWidth - kWidth));
    // The inner max keeps the upper bound from falling below 0 on a screen smaller than the bar,
    // since std::clamp needs its bounds in order. Such a bar sits at 0. A screen size of 0 leaves
    // the position as given.
    if (g_BackBufferHeight > 0) m_Y = std::clamp(m_Y, 0, std::max(0, g_BackBufferHeight - kHeight));
    CreateSurface(kWidth, kHeight);

    m_StairsTexts[0] = AddText(this, 51, 1062113);
    m_StairsTexts[1] = AddText(this, 111, 1062114);
    // The button column is measured from one middle button's art. Right edges end at x 634, and
    // with a height of 20 the buttons start at y 50, 72, 92 and 112.
    const int32_t w = GetGumpArtWidth(kFloorButtonSizeArt), h = GetGumpArtHeight(kFloorButtonSizeArt);
    // Index 0 is floor 4 and index 3 is floor 1 in the hooks, tooltips and positions alike, and
    // UpdateFloorButtons relies on the same order with floor = 4 - n. The column and the small
    // picture share these hooks.
    const GumpCallback floorHooks[4] = {Hook_(&CGump::OnDesignFloor4), Hook_(&CGump::OnDesignFloor3),
                                        Hook_(&CGump::OnDesignFloor2), Hook_(&CGump::OnDesignFloor1)};
    const int32_t floorTooltips[4] = {1061036, 1061035, 1061034, 1061033};
    const int32_t rightColumnY[4] = {50, h + 52, 2 * h + 52, 3 * h + 52};
    for (int32_t n = 0; n < 4; ++n)
        m_FloorButtons[n] = AddButton(this, 634 - w, rightColumnY[n], FloorButtonArt(n, 4, false),
                                      floorHooks[n], floorTooltips[n]);
    const int32_t pictureX[4] = {583, 582, 583, 583}, pictureY[4] = {42, 56, 73, 96};
    for (int32_t n = 0; n < 4; ++n)
        m_PictureFloorButtons[n] =
            AddButton(this, pictureX[n], pictureY[n], PictureFloorButtonArt(n, 4, false), floorHooks[n],
                      floorTooltips[n]);
    // Buttons whose pointer is not kept stay visible on every page with the same art. Those stored
    // in members are the ones Rebuild, ShowPage and the update methods change.
    AddButton(this, 9, 41, {22100, 22102}, Hook_(&CGump::OnDesignToolA), 1061016);
    AddButton(this, 39, 40, {22103, 22105}, Hook_(&CGump::OnDesignToolC), 1061017);
    AddButton(this, 70, 40, {22106, 22108}, Hook_(&CGump::OnDesignToolB), 1061018);
    AddButton(this, 9, 72, {22109, 22111}, Hook_(&CGump::OnDesignToolD), 1061019);
    AddButton(this, 39, 72, {22408, 22410}, Hook_(&CGump::OnDesignToolG), 1063364);
    AddButton(this, 69, 72, {22115, 22117}, Hook_(&CGump::OnDesignToolE), 1061021);
    m_EraseToggle = AddToggle(this, 9, 100, {22118, 22120}, 1061022, true);
    AddButton(this, 39, 100, {22121, 22123}, Hook_(&CGump::OnDesignToolH), 1061023);
    AddButton(this, 69, 100, {22124, 22126}, Hook_(&CGump::OnDesignToolOff), 1061024);
    const GumpCallback showHooks[4] = {Hook_(&CGump::OnDesignShowLevel4), Hook_(&CGump::OnDesignShowLevel3),
                                       Hook_(&CGump::OnDesignShowLevel2), Hook_(&CGump::OnDesignShowLevel1)};
    const int32_t showTooltips[4] = {1061032, 1061031, 1061030, 1061029};
    for (int32_t n = 0; n < 4; ++n)
        m_VisibilityButtons[n] =
            AddButton(this, 533, 42 + 22 * n, VisibilityButtonArt(n, 4, 0), showHooks[n], showTooltips[n]);
    m_PreviousPageButton = AddButton(this, 110, 63, {22053, 22055}, Hook_(&CGump::OnDesignPrevPage), 1061028);
    m_NextPageButton = AddButton(this, 510, 63, {22056, 22058}, Hook_(&CGump::OnDesignNextPage), 1061027);

    // The slot is the button's index in m_FileButtons and is independent of its place on the bar:
    // Commit has slot 1 but stands in the right-hand column. The six slots must stay distinct, or
    // one button would drop out of the array and never be shown.
    struct FileButton {
        int32_t slot, x, y;
        const char16_t* caption;
        GumpCallback hook;
        int32_t tooltip;
    };
    const FileButton files[6] = {
        {0, 150, 50, u"Backup", Hook_(&CGump::OnDesignBackup), 1061041},
        {2, 150, 90, u"Restore", Hook_(&CGump::OnDesignRestore), 1061043},
        {3, 270, 50, u"Synch", Hook_(&CGump::OnDesignRequest14), 1061044},
        {4, 270, 90, u"Clear", Hook_(&CGump::OnDesignRequest16), 1061045},
        {1, 390, 50, u"Commit", Hook_(&CGump::OnDesignCommit), 1061042},
        {5, 390, 90, u"Revert", Hook_(&CGump::OnDesignRequest26), 1061047},
    };
    for (const FileButton& file : files) {
        auto* button =
            new CButtonCaptionGump(file.x, file.y, 0, kPushButton, 0, file.hook, kCaptionArt, kCaptionArt, 0);
        button->m_HoverArt = kCaptionArt;
        button->SetCaption(file.caption);
        button->m_TooltipId = file.tooltip;
        // The file buttons lie over the cell area, so they stay hidden until ShowPage is called
        // with kPageFiles.
        button->m_Visible = 0;
        Attach(button, this, 0);
        m_FileButtons[file.slot] = button;
    }
    m_AlternateToggle = AddToggle(this, 229, 9, {22059, 22062}, 1061026, false);
    // The x is 175 less half the width of art 5538, which is not the button's own art: a width of
    // 60 puts the button at x 145.
    m_BackButton = AddButton(this, 175 - GetGumpArtWidth(kBackArtWidthOf) / 2, 5, {22050, 22052},
                             Hook_(&CGump::OnDesignToolToggle), 1061025, false);
    m_RoofDownButton =
        AddButton(this, 305, 0, {22411, 22413}, Hook_(&CGump::OnDesignRoofDown), 1063393, false);
    m_RoofUpButton = AddButton(this, 349, 0, {22414, 22416}, Hook_(&CGump::OnDesignRoofUp), 1063392, false);
    AddButton(this, 460, 18, {22153, 22155}, Hook_(&CGump::OnDesignHelp), 1061037);

    // The first page comes after all the controls are made. The setters skip null pointers, so a
    // control created later would keep its initial art and visibility until the next Rebuild.
    // Attaching to the top level is the last step, when the surface is already painted.
    ShowPage(kPageWallStyles);
    UpdateFloorButtons();
    Attach(this, nullptr, 0);
}

CHouseCustomizationGump::~CHouseCustomizationGump() {
    if (g_HouseCustomizationGump == this) g_HouseCustomizationGump = nullptr;
}

// Ends the design together with the bar, unless m_Replaced says that a newer bar has taken over or
// that the server has already ended it. Whoever sets that flag must do so before the bar is
// deleted.
void CHouseCustomizationGump::LeaveOwnerLists() {
    if (g_HouseCustomizationGump == this) g_HouseCustomizationGump = nullptr;
    // The design is left when the tool bar ends (a right click on it waits for its own release
    // to return before it goes), so that a design begun again in the same call is not left by
    // the old bar's end.
    if (m_Replaced) return;
    if (CHouseDesigner* designer = Designer()) {
        designer->SetMode(CHouseDesigner::kModeNone);
        designer->ExitDesign();
    }
}

// ---- pages ----------------------------------------------------------------------------------

int32_t CHouseCustomizationGump::KindOfPage(int32_t page) {
    switch (page) {
    case kPageWallStyles:
    case kPageWalls:
        return kWalls;
    case kPageFloors:
        return kFloors;
    case kPageDoors:
        return kDoors;
    case kPageStairs:
        return kStairs;
    case kPageMiscStyles:
    case kPageMisc:
        return kMisc;
    case kPageTeleporters:
        return kTeleporters;
    case kPageRoof:
    case kPageRoofStyles:
        return kRoof;
    default:
        return -1;
    }
}

// On a style list m_SelectedStyle is -1, set by FillPage, so the same call counts the pages of the
// list there and the records of the chosen style elsewhere.
int32_t CHouseCustomizationGump::CountPages() const {
    const int32_t kind = KindOfPage(m_Page);
    switch (kind) {
    case kWalls:
    case kMisc:
    case kRoof:
        return CountStyleRecords(kind, m_SelectedStyle);
    case -1:
        return 0;
    default:
        return CountPlainRecords(kind);
    }
}

// Pages wrap at both ends. With 3 pages, a step on from index 2 gives 3 and goes to 0, and a step
// back from 0 gives -1 and goes to 2. It calls Rebuild and not ShowPage, so the chosen piece and
// its preview survive the turn.
void CHouseCustomizationGump::TurnPage(int32_t step) {
    const int32_t kind = KindOfPage(m_Page);
    if (kind < 0) return;
    const int32_t count = CountPages();
    int32_t& index = m_PageIndex[kind];
    index += step;
    if (index >= count) index = 0;
    // An empty catalog has no last page: it stays on its first.
    if (index < 0) index = std::max(count - 1, 0);
    Rebuild();
}

void CHouseCustomizationGump::ShowPage(int32_t page) {
    // Zero makes FillPage count the pages again. Without it the new page would keep the count of
    // the old one, since the record pages count only when the number is 0.
    m_PageCount = 0;
    std::fill(std::begin(m_CellGraphics), std::end(m_CellGraphics), 0);
    std::fill(std::begin(m_CellTooltips), std::end(m_CellTooltips), 0);
    m_Page = page;
    if (CHouseDesigner* designer = Designer()) {
        // A piece chosen on the page before is dropped with its preview, and roof placement is on
        // for the roof records page alone. A caller that wants a piece chosen must call
        // SelectComponent after ShowPage, as ShowPickedComponent does.
        designer->ClearPreview();
        designer->m_CurrentComponent = -1;
        designer->m_RoofPlacement = page == kPageRoof;
    }
    Rebuild();
    for (CButtonCaptionGump* button : m_FileButtons)
        SetVisible(button, page == kPageFiles);
    UncheckErase();
}

void CHouseCustomizationGump::FillPage() {
    // The cells are emptied first because not each page fills them all. A leftover graphic would
    // be drawn and could be picked, and a leftover feature would lock the page.
    std::fill(std::begin(m_CellGraphics), std::end(m_CellGraphics), 0);
    std::fill(std::begin(m_CellTooltips), std::end(m_CellTooltips), 0);
    m_TwoRows = false;
    m_ShownFeature = 0;
    const bool alternate = m_AlternateToggle && m_AlternateToggle->m_Checked;
    // Resetting the style to -1 is what makes CountPages count the list afterwards. The list is
    // recounted on each rebuild, unlike the record pages.
    const auto styleList = [this](int32_t kind) {
        m_SelectedStyle = -1;
        FillStylePage(kind, -1, m_PageIndex[kind], m_CellGraphics, m_CellTooltips, m_ShownFeature, false);
        m_PageCount = CountStyleRecords(kind, -1);
        m_TwoRows = true;
    };
    // Cell tooltips are asked for on the roof page alone. Walls and misc pass null, so their cells
    // keep the 0 written above and GetTooltipText falls back to the base class.
    const auto styleRecord = [this](int32_t kind, bool tooltips, bool alternate) {
        FillStylePage(kind, m_SelectedStyle, m_PageIndex[kind], m_CellGraphics,
                      tooltips ? m_CellTooltips : nullptr, m_ShownFeature, alternate);
        if (m_PageCount == 0) m_PageCount = CountStyleRecords(kind, m_SelectedStyle);
    };
    const auto plain = [this](int32_t kind, bool twoRows) {
        // Stairs have their own filler because their cells are of two sorts: SelectCell treats the
        // upper row as whole staircases and the lower row as single pieces.
        if (kind == kStairs)
            g_DesignCatalogs.FillStairsPage(m_PageIndex[kind], m_CellGraphics, 0, m_ShownFeature);
        else
            g_DesignCatalogs.FillPlainPage(m_PageIndex[kind], CategoryOf(kind), m_CellGraphics,
                                           m_ShownFeature);
        if (m_PageCount == 0) m_PageCount = CountPlainRecords(kind);
        m_TwoRows = twoRows;
    };
    switch (m_Page) {
    case kPageWallStyles:
        styleList(kWalls);
        break;
    case kPageWalls:
        styleRecord(kWalls, false, alternate);
        break;
    case kPageFloors:
        plain(kFloors, true);
        break;
    case kPageTeleporters:
        plain(kTeleporters, true);
        break;
    case kPageDoors:
        plain(kDoors, false);
        break;
    case kPageStairs:
        plain(kStairs, true);
        break;
    case kPageMiscStyles:
        styleList(kMisc);
        break;
    case kPageMisc:
        styleRecord(kMisc, false, false);
        break;
    case kPageRoof:
        styleRecord(kRoof, true, false);
        // A styled record shows one row of tall cells by default, as walls and misc do. Roof
        // pieces need both rows.
        m_TwoRows = true;
        break;
    case kPageRoofStyles:
        styleList(kRoof);
        break;
    default:
        break;
    }
}

void CHouseCustomizationGump::Rebuild() {
    // The cells come first: the page arrows depend on m_PageCount and the drawing on the cells,
    // row count and feature that FillPage sets. The file buttons are not handled here but in
    // ShowPage.
    FillPage();
    UpdateVisibilityButtons();
    UpdateFloorButtons();
    SetVisible(m_AlternateToggle, m_Page == kPageWalls);
    SetVisible(m_BackButton, m_Page == kPageWalls || m_Page == kPageMisc || m_Page == kPageRoof);
    SetVisible(m_RoofUpButton, m_Page == kPageRoof);
    SetVisible(m_RoofDownButton, m_Page == kPageRoof);
    SetVisible(m_PreviousPageButton, m_PageCount > 1);
    SetVisible(m_NextPageButton, m_PageCount > 1);
    for (CHtmlGump* text : m_StairsTexts)
        SetVisible(text, m_Page == kPageStairs);
    DrawSurface();
}

// ---- drawing --------------------------------------------------------------------------------

void CHouseCustomizationGump::DrawSurface() {
    CPixelBuffer* surface = GetFrameBuffer(0);
    // The buffer is made again when it is missing or of another size, because the drawing helpers
    // below use kWidth as the row length and would write in the wrong place otherwise.
    if (!surface || surface->Width() != kWidth || surface->Height() != kHeight)
        surface = CreateSurface(kWidth, kHeight);
    // The whole buffer goes back to 0, the transparent value, and is then painted from back to
    // front: cell background, pieces, top band, page decorations, counts. A changed order would
    // let the background or the band cover what belongs above it.
    std::fill(surface->Pixels(), surface->Pixels() + surface->PixelCount(), uint16_t{0});
    TileGumpArtRect(121, 36, 397, 120, kCellBackgroundArt, *surface, false);
    if (m_Page == kPageStairs) TileGumpArtRect(121, 96, 397, 2, kRowLineArt, *surface, false);
    uint16_t* pixels = surface->Pixels();
    DrawComponentPreviews(pixels);
    DrawTopBand(pixels);
    if (m_Page == kPageDoors) DrawDoorDecorations(pixels);
    if (m_Page == kPageWalls || m_Page == kPageMisc || m_Page == kPageRoof) {
        // On record pages 22003 is drawn where the back button stands. 22004 goes near the
        // alternate toggle on the wall page and near the roof level number on the roof page.
        DrawArtAt(pixels, 22003, 152, 0);
        if (m_Page == kPageWalls) DrawArtAt(pixels, 22004, 218, 4);
        if (m_Page == kPageRoof) DrawArtAt(pixels, 22004, 383, 4);
    }
    DrawCounts(pixels);
}

void CHouseCustomizationGump::DrawTopBand(uint16_t* pixels) {
    const CHouseDesigner* designer = Designer();
    const int32_t leftWidth = GetGumpArtWidth(22000);
    const int32_t rightWidth = GetGumpArtWidth(22002);
    const int32_t rightX = 639 - rightWidth;
    DrawArtAt(pixels, 22000, 0, 17);
    // The band's middle is repeated from the left piece to the right one and the last copy is cut
    // at rightX. From 100 to 500 with a width of 150, copies start at 100, 250 and 400, and the
    // last shows 100 pixels. A width of 0, from missing art, must skip the loop, which would never
    // advance.
    const int32_t middleWidth = GetGumpArtWidth(22001);
    if (middleWidth > 0)
        for (int32_t x = leftWidth; x < rightX; x += middleWidth) {
            const Rect clip{x, 0, std::min(rightX, x + middleWidth), kHeight};
            DrawGumpArtClipped(CopyOpaqueSpan, 22001u, clip, x, 17, pixels, kWidth, kHeight);
        }
    // Without a designer the band ends with the art for three floors, matching the default in
    // UpdateFloorButtons. Both right ends are placed by the width of 22002.
    const bool fourFloors = designer && designer->GetFloorCount() == 4;
    DrawArtAt(pixels, fourFloors ? 22002 : 22009, rightX, 17);
}

void CHouseCustomizationGump::DrawDoorDecorations(uint16_t* pixels) {
    struct Piece {
        int32_t art, x, y;
    };
    static constexpr Piece kNarrow[] = {
        {22405, 245, 39}, {22407, 290, 39}, {22400, 337, 39}, {22402, 380, 39}};
    static constexpr Piece kFifteen[] = {{22402, 219, 133}, {22405, 404, 133}};
    static constexpr Piece kOther[] = {{22400, 151, 39},  {22401, 196, 39},  {22402, 219, 133},
                                       {22403, 266, 136}, {22403, 357, 136}, {22405, 404, 133},
                                       {22406, 431, 39},  {22407, 474, 39}};
    // The decoration depends on the zero-based index of the door record: 16 to 18 take the narrow
    // set, 15 its own, all others the full one. The numbers are tied to the order of the door
    // catalog.
    const int32_t index = m_PageIndex[kDoors];
    const auto draw = [pixels](const auto& pieces) {
        for (const Piece& piece : pieces)
            DrawArtAt(pixels, piece.art, piece.x, piece.y);
    };
    if (index >= 16 && index <= 18)
        draw(kNarrow);
    else if (index == 15)
        draw(kFifteen);
    else
        draw(kOther);
}

void CHouseCustomizationGump::DrawCounts(uint16_t* pixels) {
    const CHouseDesigner* designer = Designer();
    if (!designer) return;
    char text[16];
    // Door pieces are counted inside m_ComponentCount but have a limit of their own, so they are
    // taken out here. The number changes hue when the limit is reached, not when it is passed: 499
    // of 500 is normal, 500 of 500 has the limit hue.
    const int32_t pieces = designer->m_ComponentCount - designer->m_DoorPieceCount;
    std::snprintf(text, sizeof text, "%d", pieces);
    DrawCountText(pixels, 79 - TextWidth(kCountFont, text), 152, kCountFont,
                  pieces < designer->GetMaxComponents() ? kCountHue : kLimitHue, text);
    DrawCountText(pixels, 84, 152, kCountFont, kCountHue, ":");
    std::snprintf(text, sizeof text, "%d", designer->m_DoorPieceCount);
    DrawCountText(pixels, 94, 152, kCountFont,
                  designer->m_DoorPieceCount < designer->GetMaxDoorPieces() ? kCountHue : kLimitHue, text);
    std::snprintf(text, sizeof text, "%d", designer->GetDesignCount());
    DrawCountText(pixels, 524, 152, kCountFont, kCountHue, text);
    if (m_Page == kPageRoof) {
        const int32_t level = designer->GetRoofLevel();
        std::snprintf(text, sizeof text, "%d", level);
        // A level of 1 is drawn 3 pixels further right than the others, to sit centred in spite of
        // its narrow digit.
        DrawCountText(pixels, level == 1 ? 408 : 405, 31, kRoofLevelFont, kRoofLevelHue, text);
    }
}

void CHouseCustomizationGump::DrawComponentPreviews(uint16_t* pixels) {
    if (m_Page == kPageFiles) return;
    // A page with one row fills and draws just the first half of the cells, each with the full
    // height of the cell area.
    const int32_t cells = m_TwoRows ? kCells : kCells / 2;
    const bool locked = IsShownRecordLocked();
    const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kArt);
    for (int32_t i = 0; i < cells; ++i) {
        int32_t graphic = m_CellGraphics[i];
        if (graphic <= 0) continue;
        int32_t hue = 0;
        const uint16_t artId = static_cast<uint16_t>(graphic + kFirstStaticArtId);
        ArtData art = GetArtData(artId);
        // The alias table is asked only when the graphic has no art of its own. The hue is read
        // with the original id, while graphic becomes the alias's, so that the tile flags and the
        // test for 429 below concern the piece really drawn.
        if (art.empty() && aliases && aliases->HasAlias(artId)) {
            const uint16_t alias = aliases->ResolveAlias(artId, 0);
            hue = aliases->GetAliasHue(artId);
            art = GetArtData(alias);
            graphic = alias - kFirstStaticArtId;
        }
        // The locked hue replaces an alias's hue, so a record the player may not use looks the
        // same whatever its pieces are.
        if (locked) hue = kLockedHue;
        int32_t width = 0, height = 0;
        if (art.empty() || !GetArtSize(art, width, height) || width <= 0 || height <= 0) continue;
        // Art is untrusted: a preview never takes more than a screenful of memory.
        width = std::min(width, 1024);
        height = std::min(height, 1024);
        // Each piece is drawn into its own image first, because its visible bounds must be known
        // before it can be cropped and centred in the cell.
        std::vector<uint16_t> image(static_cast<size_t>(width) * height, 0);
        SpanRoutine span = CopySpan;
        if (hue) {
            // Hue 0 means none, so hues count from 1 while g_DrawHue counts from 0. It is a global
            // read by the hue routines and must be set before the draw. Tiles with the partial hue
            // flag take the routine for partial hues.
            g_DrawHue = hue - 1;
            span = (GetStaticTileFlags(graphic) & kTileFlagPartialHue) ? PartialHueSpan : HueSpan;
        }
        SetArtTarget(image.data(), width, height);
        DrawArtClipped(span, art, Rect{0, 0, width, height}, 0, 0);
        // The art target is shared state pointing into the local image. It is cleared here because
        // that memory is freed at the end of this pass of the loop.
        SetArtTarget(nullptr, 0, 0);

        int32_t left = 0, top = 0, right = 0, bottom = 0;
        FindOpaqueBounds(image, width, height, left, top, right, bottom);
        // The limits are the cell's width and, in height, 58 for one of two rows or 120 for the
        // single row. Larger pieces are cropped, not scaled.
        const int32_t maxWidth = 47, maxHeight = m_TwoRows ? 58 : 120;
        if (right - left + 1 > maxWidth) {
            // The door frame piece 429 shows its right side.
            if (!m_TwoRows && graphic == 429)
                left = right - maxWidth + 1;
            else
                right = left + maxWidth - 1;
        }
        if (bottom - top + 1 > maxHeight) bottom = top + maxHeight - 1;
        const int32_t cellX = kCellLeft + kCellWidth * (i % 8);
        const int32_t cellY = i < 8 ? kCellTop : kSecondRowTop;
        // Centres the cropped piece. Bounds 10 to 30 are 21 wide: (10 - 30 + 46) / 2 = 13, which
        // leaves 13 pixels on each side of the 47. In two rows, a piece 58 high gets y offset (-57
        // + 59) / 2 = 1.
        const int32_t x = cellX + (left - right + 46) / 2;
        const int32_t y = cellY + (top - bottom + (m_TwoRows ? 59 : 119)) / 2;
        for (int32_t sy = top; sy <= bottom; ++sy) {
            const int32_t dy = y + sy - top;
            if (dy < 0 || dy >= kHeight) continue;
            for (int32_t sx = left; sx <= right; ++sx) {
                const int32_t dx = x + sx - left;
                // Pixels of 0 are skipped so that the cell background shows through. The others
                // are converted to the screen's format here, since the image was drawn in the
                // art's own format.
                const uint16_t colour = image[static_cast<size_t>(sy) * width + sx];
                if (colour && dx >= 0 && dx < kWidth)
                    pixels[static_cast<size_t>(dy) * kWidth + dx] = ToScreenFormat(colour);
            }
        }
    }
}

void CHouseCustomizationGump::Draw(const Rect& update) {
    // The counts are part of the painted buffer, so a change of them is looked for at each drawing
    // and the bar rebuilt before the base class copies the buffer to the screen.
    if (CHouseDesigner* designer = Designer(); designer && designer->CountsChanged()) Rebuild();
    CGump::Draw(update);
}

// ---- the mouse ------------------------------------------------------------------------------

void CHouseCustomizationGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_GrabX = x;
    m_GrabY = y;
    m_Dragging = true;
    // A cell is chosen on the press, not on the release, and the same press also starts a drag of
    // the bar.
    SelectCell(x, y);
}

void CHouseCustomizationGump::OnLeftUp(int32_t, int32_t) {
    m_Dragging = false;
    SetMouseCapture(nullptr);
}

void CHouseCustomizationGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    // The bar is still running its own handler here, so the deletion is put off. The design itself
    // is left in LeaveOwnerLists.
    DeleteGumpLater(this);
}

void CHouseCustomizationGump::OnMouseDrag(int32_t x, int32_t y) {
    // The point grabbed stays under the mouse. Grabbed at x 20 with the mouse now at 25, the bar
    // moves by 5, after which the mouse is at 20 of the bar again.
    if (m_Dragging) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CHouseCustomizationGump::OnChildChanged(CGump* child) {
    if (child && child == m_EraseToggle) {
        if (CHouseDesigner* designer = Designer()) {
            // The mode is set before the tool starts, because the pick tool starts through the
            // same StartEraseTool and differs from this one by its mode.
            if (m_EraseToggle->m_Checked) {
                designer->SetMode(CHouseDesigner::kModeErase);
                designer->StartEraseTool();
            } else {
                designer->SetMode(CHouseDesigner::kModeIdle);
                designer->ClearPreview();
            }
        }
        Rebuild();
    } else if (child && child == m_AlternateToggle) {
        // The toggle changes which wall pieces FillPage asks the catalog for, so the cells must be
        // filled and drawn again.
        Rebuild();
    }
}

int32_t CHouseCustomizationGump::CellAt(int32_t x, int32_t y) const {
    if (x < kCellLeft || x > kCellRight || y < kCellTop || y > kCellBottom) return -1;
    // The point 300, 100 gives column (300 - 132) / 47 = 3. In two rows y 100 is in the lower one,
    // so the cell is 11; in one row it is 3. Points outside the area give -1.
    const int32_t column = (x - kCellLeft) / kCellWidth;
    if (column > 7) return -1;
    return m_TwoRows && y >= kSecondRowPress ? column + 8 : column;
}

bool CHouseCustomizationGump::IsShownRecordLocked() const {
    // A feature of 0 means that the record needs none. The flag describes the page as a whole, so
    // its cells are locked or free together.
    return m_ShownFeature != 0 && !HasFeature(static_cast<uint32_t>(m_ShownFeature));
}

// Changes just the look of the toggle. The designer's mode is left alone, so a caller that ends
// the erase tool must set the mode itself.
void CHouseCustomizationGump::UncheckErase() {
    if (!m_EraseToggle) return;
    m_EraseToggle->m_Checked = 0;
    m_EraseToggle->Redraw();
}

void CHouseCustomizationGump::OpenStyle(int32_t kind, int32_t cell, int32_t page) {
    // A list's n-th picture is style n: the catalogs list their styles in the order of their
    // numbers.
    const int32_t style = cell + m_PageIndex[kind] * kCells;
    if (CountStyleRecords(kind, style) <= 0) return;
    m_SelectedStyle = style;
    m_PageIndex[kind] = 0;
    ShowPage(page);
}

void CHouseCustomizationGump::SelectComponent(int32_t graphic, int32_t mode) {
    CHouseDesigner* designer = Designer();
    if (!designer) return;
    // The piece and the mode are set before a preview starts. For kModeStairs the value is the id
    // of a whole staircase and needs the multi preview; in the other modes it is a single graphic.
    designer->m_CurrentComponent = graphic;
    designer->SetMode(mode);
    if (mode == CHouseDesigner::kModeStairs)
        designer->StartMultiPreview();
    else
        designer->StartPlacementPreview();
}

void CHouseCustomizationGump::SelectCell(int32_t x, int32_t y) {
    const int32_t cell = CellAt(x, y);
    // Presses outside the cells, on the file page and on empty cells change nothing. The test for
    // -1 has to come first, since the cell is used as an index in the last one.
    if (cell < 0 || m_Page == kPageFiles || m_CellGraphics[cell] == 0) return;
    switch (m_Page) {
    case kPageWallStyles:
        OpenStyle(kWalls, cell, kPageWalls);
        break;
    case kPageMiscStyles:
        OpenStyle(kMisc, cell, kPageMisc);
        break;
    case kPageRoofStyles:
        OpenStyle(kRoof, cell, kPageRoof);
        break;
    case kPageStairs:
        // The lower row holds single pieces, used by their graphic. The upper row's cells are
        // pictures of whole staircases, so the id to place is looked up from the cell and the
        // page.
        if (cell >= 8)
            SelectComponent(m_CellGraphics[cell], CHouseDesigner::kModeStairPiece);
        else
            SelectComponent(g_DesignCatalogs.GetStairsMultiId(cell, m_PageIndex[kStairs]),
                            CHouseDesigner::kModeStairs);
        break;
    default:
        // Leaves before UncheckErase, so a press on a locked piece does not end an erase tool that
        // is on.
        if (IsShownRecordLocked()) return;
        SelectComponent(m_CellGraphics[cell],
                        m_Page == kPageWalls ? CHouseDesigner::kModeWall : CHouseDesigner::kModePlace);
        break;
    }
    UncheckErase();
}

// Puts the designer back to idle without a piece or preview. The page shown stays, so the player
// can pick the next piece at once.
void CHouseCustomizationGump::CancelTool() {
    if (CHouseDesigner* designer = Designer()) {
        designer->m_CurrentComponent = -1;
        designer->SetMode(CHouseDesigner::kModeIdle);
        designer->ClearPreview();
    }
    UncheckErase();
}

void CHouseCustomizationGump::ShowPickedComponent(int32_t graphic, int32_t category, int32_t style,
                                                  int32_t recordId, bool alternate) {
    // Categories count from 1 in the catalogs' order.
    static constexpr int32_t kPages[] = {kPageWalls, kPageFloors,      kPageDoors, kPageStairs,
                                         kPageMisc,  kPageTeleporters, kPageRoof};
    const int32_t kind = category - 1;
    if (kind < 0 || kind >= kKindCount) return;
    // The record, style and alternate toggle are set before ShowPage, whose Rebuild reads all
    // three to fill the cells.
    m_PageIndex[kind] = recordId;
    if (kind == kWalls || kind == kMisc || kind == kRoof) m_SelectedStyle = style;
    if (kind == kWalls && m_AlternateToggle) m_AlternateToggle->m_Checked = alternate ? 1 : 0;
    // Showing a record's page keeps the style set above and rebuilds the bar.
    ShowPage(kPages[kind]);
    // For stairs the page is shown but no piece is chosen: a picked graphic does not say which
    // staircase it came from.
    if (kind == kStairs) {
        if (CHouseDesigner* designer = Designer()) designer->ClearPreview();
        return;
    }
    if (IsShownRecordLocked()) return;
    SelectComponent(graphic, kind == kWalls ? CHouseDesigner::kModeWall : CHouseDesigner::kModePlace);
}

// ---- floors and visibility ------------------------------------------------------------------

void CHouseCustomizationGump::UpdateFloorButtons() {
    const CHouseDesigner* designer = Designer();
    // Without a designer the bar assumes three floors and a current floor of 0. Floors count from
    // 1 to 4, so no button is then marked as current.
    const int32_t floors = designer ? designer->GetFloorCount() : 3;
    const int32_t current = designer ? designer->GetCurrentFloor() : 0;
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t floor = 4 - n;
        const bool isCurrent = floor == current;
        SetButtonArt(m_FloorButtons[n], FloorButtonArt(n, floors, isCurrent));
        SetButtonArt(m_PictureFloorButtons[n], PictureFloorButtonArt(n, floors, isCurrent));
    }
    // A house with three floors hides the floor 4 button in the column, in the picture and among
    // the visibility buttons. Their arts were already chosen with the same floor count, which
    // makes floor 3 the top.
    SetVisible(m_FloorButtons[0], floors == 4);
    SetVisible(m_PictureFloorButtons[0], floors == 4);
    SetVisible(m_VisibilityButtons[0], floors == 4);
}

void CHouseCustomizationGump::UpdateVisibilityButtons() {
    const CHouseDesigner* designer = Designer();
    const int32_t floors = designer ? designer->GetFloorCount() : 3;
    for (int32_t n = 0; n < 4; ++n) {
        // The buttons run from floor 4 down while m_FloorVisibility runs from floor 1 up: button 0
        // reads entry 3 and button 3 reads entry 0.
        const int32_t state = designer ? designer->m_FloorVisibility[3 - n] : 0;
        SetButtonArt(m_VisibilityButtons[n], VisibilityButtonArt(n, floors, state));
    }
}

// ---- tooltips -------------------------------------------------------------------------------

CWideString CHouseCustomizationGump::GetTooltipText(int32_t x, int32_t y) {
    const CHouseDesigner* designer = Designer();
    if (x >= 38 && x <= 122 && y >= 115 && y <= 152) {
        char arguments[32];
        // The two limits go into the localized text as arguments separated by a tab, for example
        // 1000 and 200. Two numbers of at most 11 characters, the tab and the final zero need 24
        // bytes, so 32 are enough.
        std::snprintf(arguments, sizeof arguments, "%d\t%d", designer ? designer->GetMaxComponents() : 0,
                      designer ? designer->GetMaxDoorPieces() : 0);
        CWideString wideArguments(arguments);
        CWideString text;
        FormatLocalizedString(text, wideArguments.GetText(), 1061039, false);
        return text;
    }
    if (x >= 522 && x <= 606 && y >= 115 && y <= 152) return GetLocalizedString(1061038);
    if (x >= 400 && x <= 424 && y >= 12 && y <= 36) return GetLocalizedString(1070759);
    if (m_Page != kPageFiles && x >= kCellLeft && x <= kCellRight && y >= kCellTop && y <= kCellBottom) {
        // On a locked page the reason for the lock takes the place of the pieces' own tooltips,
        // and it shows over empty cells too.
        if (IsShownRecordLocked()) return GetLocalizedString(kLockedTooltip);
        const int32_t cell = CellAt(x, y);
        if (cell >= 0 && m_CellTooltips[cell]) return GetLocalizedString(m_CellTooltips[cell]);
    }
    return CGump::GetTooltipText(x, y);
}

// ---- the buttons ----------------------------------------------------------------------------

void CHouseCustomizationGump::OnDesignNextPage() {
    TurnPage(1);
}
void CHouseCustomizationGump::OnDesignPrevPage() {
    TurnPage(-1);
}
void CHouseCustomizationGump::OnDesignFloor1() {
    // The floor handlers send the request and leave the buttons alone: the current floor is marked
    // from the designer's own state when UpdateFloorButtons runs.
    SendDesignFloor(1);
}
void CHouseCustomizationGump::OnDesignFloor2() {
    SendDesignFloor(2);
}
void CHouseCustomizationGump::OnDesignFloor3() {
    SendDesignFloor(3);
}
void CHouseCustomizationGump::OnDesignFloor4() {
    SendDesignFloor(4);
}
void CHouseCustomizationGump::OnDesignToolA() {
    // The index may still hold a record number of some style, since list and records share it, so
    // the list is opened on its first page. Floors, doors and stairs have no such list and reopen
    // on the page last seen.
    m_PageIndex[kWalls] = 0;
    ShowPage(kPageWallStyles);
}
void CHouseCustomizationGump::OnDesignToolB() {
    ShowPage(kPageFloors);
}
void CHouseCustomizationGump::OnDesignToolC() {
    ShowPage(kPageDoors);
}
void CHouseCustomizationGump::OnDesignToolD() {
    ShowPage(kPageStairs);
}
void CHouseCustomizationGump::OnDesignToolE() {
    m_PageIndex[kMisc] = 0;
    ShowPage(kPageMiscStyles);
}
void CHouseCustomizationGump::OnDesignToolF() {
    ShowPage(kPageTeleporters);
}
void CHouseCustomizationGump::OnDesignToolG() {
    m_PageIndex[kRoof] = 0;
    ShowPage(kPageRoofStyles);
}
void CHouseCustomizationGump::OnDesignToolH() {
    // The erase toggle goes off first, because picking replaces erasing in the designer and the
    // bar must not show both as active.
    UncheckErase();
    // The pick tool takes a piece of the house as the erase tool does: through the target cursor.
    if (CHouseDesigner* designer = Designer()) {
        designer->SetMode(CHouseDesigner::kModePick);
        designer->StartEraseTool();
    }
}
void CHouseCustomizationGump::OnDesignToolOff() {
    // Despite its name, this opens the page with the file commands.
    ShowPage(kPageFiles);
}
void CHouseCustomizationGump::OnDesignToolToggle() {
    // The back button is visible on the wall, misc and roof records pages alone, so whatever is
    // not one of the first two goes back to the roof styles. The list starts at its first page,
    // because the index held a record number until now.
    const int32_t back = m_Page == kPageWalls  ? kPageWallStyles
                         : m_Page == kPageMisc ? kPageMiscStyles
                                               : kPageRoofStyles;
    m_PageIndex[KindOfPage(back)] = 0;
    ShowPage(back);
}
void CHouseCustomizationGump::OnDesignShowLevel4() {
    // The designer steps the floor's state first, and the button's art is then read from that
    // state. The bar keeps no copy of it.
    if (CHouseDesigner* designer = Designer()) designer->CycleFloorVisibility(4);
    UpdateVisibilityButtons();
}
void CHouseCustomizationGump::OnDesignShowLevel3() {
    if (CHouseDesigner* designer = Designer()) designer->CycleFloorVisibility(3);
    UpdateVisibilityButtons();
}
void CHouseCustomizationGump::OnDesignShowLevel2() {
    if (CHouseDesigner* designer = Designer()) designer->CycleFloorVisibility(2);
    UpdateVisibilityButtons();
}
void CHouseCustomizationGump::OnDesignShowLevel1() {
    if (CHouseDesigner* designer = Designer()) designer->CycleFloorVisibility(1);
    UpdateVisibilityButtons();
}
void CHouseCustomizationGump::OnDesignHelp() {
    // The player asked: the help window opens on the topic (not only the menu bar's hint).
    OpenHelpTopic(kHelpTopic, true);
}
void CHouseCustomizationGump::OnDesignBackup() {
    SendDesignBackup();
}
void CHouseCustomizationGump::OnDesignCommit() {
    SendDesignCommit();
}
void CHouseCustomizationGump::OnDesignRestore() {
    SendDesignRestore();
}
void CHouseCustomizationGump::OnDesignRequest14() {
    SendDesignSynch();
}
void CHouseCustomizationGump::OnDesignRequest16() {
    SendDesignClear();
}
void CHouseCustomizationGump::OnDesignRequest26() {
    SendDesignRevert();
}
void CHouseCustomizationGump::OnDesignRoofUp() {
    // One press moves the roof by 3 in z. The number on the bar is the designer's roof level, not
    // this z.
    if (CHouseDesigner* designer = Designer()) designer->AdjustRoofZ(3);
}
void CHouseCustomizationGump::OnDesignRoofDown() {
    if (CHouseDesigner* designer = Designer()) designer->AdjustRoofZ(-3);
}

// ---- what the lower floors call -------------------------------------------------------------

void OpenHouseCustomizationGump(int32_t x, int32_t y) {
    // The pointer is not kept here: the constructor stores the bar in the global, deletes an older
    // one and attaches the new one to the top level.
    new CHouseCustomizationGump(x, y);
}

void CloseHouseCustomizationGump() {
    if (!g_HouseCustomizationGump) return;
    // The server ended the design: the tool bar goes without telling it again.
    CHouseCustomizationGump* gump = g_HouseCustomizationGump;
    // Emptying the global at once lets a new bar open before the old one is really deleted: the
    // constructor then finds no older bar, and the old one's end leaves the new pointer alone.
    g_HouseCustomizationGump = nullptr;
    gump->m_Replaced = true;
    DeleteGumpLater(gump);
}

void CancelHouseCustomizationTool() {
    if (g_HouseCustomizationGump) g_HouseCustomizationGump->CancelTool();
}

void RefreshHouseCustomizationFloors() {
    if (g_HouseCustomizationGump) g_HouseCustomizationGump->UpdateFloorButtons();
}

void RebuildHouseCustomizationGump() {
    // Does a full refill and repaint but keeps the page, its index and the chosen piece, unlike
    // ShowPage.
    if (g_HouseCustomizationGump) g_HouseCustomizationGump->Rebuild();
}

bool ShowPickedHouseComponent(int32_t graphic, int32_t category, int32_t style, int32_t recordId,
                              bool alternate) {
    // False means that no bar is open. True says that the bar was asked, even when it refused the
    // category or the record was locked and no piece was chosen.
    if (!g_HouseCustomizationGump) return false;
    g_HouseCustomizationGump->ShowPickedComponent(graphic, category, style, recordId, alternate);
    return true;
}
