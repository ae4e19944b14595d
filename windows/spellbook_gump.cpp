/*
 * Draws the spellbook and the combat ability book into an off-screen frame and turns mouse input
 * into page turns, icon drags, casts and ability choices. Both books share the frame set-up,
 * corners and drag handling of CActionBookGump. The shared state is m_Spread, the number of the
 * left page of the two on view; whatever changes it must call BuildPages afterwards, since the
 * frame is not redrawn otherwise. BuildPages clears the frame through StartPages and then draws
 * either index pages or content pages. The functions at the end walk the top-level gumps and
 * refresh the books and icons among them.
 */
#include "windows/spellbook_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/tooltip.h"
#include "windows/icon_gump.h"
#include "windows/window_func.h"
#include "world/player.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kBookHue = 648;
constexpr int32_t kTitleFont = 6;
constexpr int32_t kListFont = 9;
constexpr int32_t kRuneFont = 8;
constexpr int32_t kRuleArt = 2101;
constexpr int32_t kCircleButtonArt = 2225;
constexpr int32_t kCircleButtonY = 175;
// Left edges of the eight circle buttons: entry i opens circle i + 1. Four stand on each page,
// hence the wider step from 164 to 227.
constexpr int32_t kCircleButtonX[8] = {58, 93, 130, 164, 227, 260, 297, 332};
constexpr int32_t kLeftMarkerTop = 2221, kRightMarkerTop = 2222;
constexpr int32_t kLeftMarker = 2223, kRightMarker = 2224;
constexpr int32_t kSpellIconArt = 2240;
// Inclusive page rectangles made exclusive on the right and bottom.
constexpr Rect kSpellLeftPage{56, 10, 196, 195};
// IndexEntryAt tests the same columns in inclusive form, 56 to 195 and 223 to 352, so the page
// edges and those tests have to change together.
constexpr Rect kSpellRightPage{223, 10, 353, 195};
constexpr Rect kCombatLeftPage{56, 5, 200, 200};
constexpr Rect kCombatRightPage{218, 5, 362, 200};
constexpr int32_t kCombatRightX = 218;
constexpr int32_t kPrimaryIconY = 105;
constexpr int32_t kSecondaryIconY = 150;

constexpr const char* kCircleNames[8] = {"First Circle", "Second Circle", "Third Circle",   "Fourth Circle",
                                         "Fifth Circle", "Sixth Circle",  "Seventh Circle", "Eighth Circle"};

// Indexed by spell id minus one; GetSpellRuneInitials keeps the ids to 1-64.
constexpr const char* kRuneInitials[64] = {
    "U J",     "I M Y",   "R W",     "I M",   "I P Y",   "I L",   "S F",   "D M",   "E U",   "U W",
    "A N",     "A M",     "I J",     "A J",   "U S",     "U M",   "R S",   "V F",   "A P",   "I N",
    "O P Y",   "R P",     "E P",     "I S Y", "V A N",   "V U S", "D S",   "I F G", "I V M", "P O G",
    "O R",     "K O P",   "I J H Y", "A G",   "K I E",   "I J S", "P C W", "A E P", "I N G", "K X",
    "A O",     "C P",     "V O F",   "A L X", "K P Y",   "V D S", "I E G", "W Q",   "V O G", "I S G",
    "K V F",   "V R P",   "O S",     "V A O", "K D F Y", "V Y R", "I V P", "V C P", "A C",   "K V X H",
    "K V X C", "K V X Y", "K V X F", "KVXAF"};

const char* CircleName(int32_t circle) {
    return circle >= 1 && circle <= 8 ? kCircleNames[circle - 1] : "Bad Circle";
}

// The rows the bitmap fonts take: A7 and A9 the rows above the baseline of "Aq" in fonts 7 and
// 9, H9 its height in font 9 (never below 1, for it divides).
struct Metrics {
    int32_t a7 = 0;
    int32_t a9 = 0;
    int32_t h9 = 1;
};

// Measures the fonts afresh on each call. The index drawing spaces its rows by h9 and the hit
// tests divide by the same h9, which keeps a clicked row in step with a drawn one.
Metrics MeasureMetrics() {
    Metrics m;
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(7, "Aq", width, height, baseline);
    m.a7 = baseline;
    MeasureFontText(9, "Aq", width, height, baseline);
    m.a9 = baseline;
    m.h9 = std::max(height, 1);
    return m;
}

int32_t TextWidth(int32_t font, const char* text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, width, height, baseline);
    return width;
}

// The font routines get a bare pixel pointer and a row width but no height, so this clip is what
// tells them where the frame ends.
Rect ClipTo(const CPixelBuffer* frame, const Rect& r) {
    return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min<int32_t>(r.right, frame->Width()),
                std::min<int32_t>(r.bottom, frame->Height())};
}

void Text(CPixelBuffer* frame, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
          const Rect& clip) {
    DrawFontText(x, y, font, hue, text, frame->Pixels(), frame->Width(), ClipTo(frame, clip));
}

void TextEllipsis(CPixelBuffer* frame, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                  const Rect& clip) {
    DrawFontTextEllipsis(x, y, font, hue, text, frame->Pixels(), frame->Width(), ClipTo(frame, clip));
}

// Returns the height the wrapped text took, which lets a caller place the next text under it. The
// width is raised to 1 because a wide icon can leave a text column of zero or less.
int32_t Wrapped(CPixelBuffer* frame, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                int32_t width, const Rect& clip) {
    return DrawFontTextWrapped(x, y, font, hue, text, std::max(width, 1), frame->Pixels(), frame->Width(),
                               ClipTo(frame, clip), 0, 0, false);
}

void Art(CPixelBuffer* frame, SpanRoutine span, int32_t id, int32_t x, int32_t y) {
    // An id of zero or less means no art; a negative one would become a huge number in the cast
    // below.
    if (id <= 0) return;
    DrawGumpArt(span, static_cast<uint32_t>(id), x, y, frame->Pixels(), frame->Width(), frame->Height());
}

// A rule of gump art 2101 repeated from x to x + length.
void Rule(CPixelBuffer* frame, int32_t x, int32_t length, int32_t y) {
    const int32_t step = GetGumpArtWidth(kRuleArt);
    // Art without a width would keep the loop below from ever advancing.
    if (step <= 0) return;
    const Rect clip = ClipTo(frame, Rect{x, 0, x + length, frame->Height()});
    // The last piece is cut by the clip: with art 50 wide, a length of 129 takes pieces at 0, 50
    // and 100, and the third shows 29 columns.
    for (int32_t at = x; at < x + length; at += step)
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(kRuleArt), clip, at, y, frame->Pixels(),
                           frame->Width(), frame->Height());
}

// Icons leave a book in their dragging state: grabbed at the centre, holding the mouse.
void StartIconDrag(CIconGump* icon) {
    icon->m_MouseDown = 1;
    icon->m_LongPress = 1;
    icon->m_ClickState = 0;
    icon->m_GrabX = icon->m_Width / 2;
    icon->m_GrabY = icon->m_Height / 2;
    // The capture moves from the book to the icon, so the rest of the drag and the release go to
    // the icon.
    SetMouseCapture(icon);
}

// Walks only the top-level list and keeps the last match it meets. Both books use it to find an
// icon window that is already out, so that dragging the same icon again does not make a second
// one.
template <typename Match> CGump* FindBackmostTopLevel(Match match) {
    CGump* found = nullptr;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (match(gump)) found = gump;
    return found;
}

} // namespace

const char* GetSpellRuneInitials(int32_t id) {
    return id >= 1 && id <= 64 ? kRuneInitials[id - 1] : nullptr;
}

// ---- shared ----

void CActionBookGump::SetUpFrames(int32_t x, int32_t y) {
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(m_Art), width, height);
    // The pixel buffer takes 16-bit sizes, and art that has no size still gets a buffer of one
    // pixel. The frame is 20 rows taller than the art, and centring counts those rows: art of 400
    // by 220 makes a frame of 400 by 240, which in a view with half sizes 320 and 240 lands at
    // (120, 120).
    width = std::clamp(width, 1, 0xFFFF);
    height = std::clamp(height + 20, 1, 0xFFFF);
    AllocateFrames(2);
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    m_Width = m_Pitch = width;
    m_Height = height;
    m_CurrentFrame = 0;
    int32_t minimizedWidth = 0, minimizedHeight = 0;
    GetGumpArtSize(static_cast<uint32_t>(m_MinimizedArt), minimizedWidth, minimizedHeight);
    m_MinimizedWidth = minimizedWidth;
    m_MinimizedHeight = minimizedHeight;
    auto minimized =
        std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(minimizedWidth, 1, 0xFFFF)),
                                       static_cast<uint16_t>(std::clamp(minimizedHeight, 1, 0xFFFF)));
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_MinimizedArt), 0, 0, minimized->Pixels(),
                minimized->Width(), minimized->Height());
    SetFrameBuffer(1, std::move(minimized));
    if (x == -1) {
        x = GetViewHalfWidth() - width / 2;
        y = GetViewHalfHeight() - height / 2;
    }
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    auto* button =
        new CButtonGump(3, 100, 21, 118, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::Minimize), 0);
    CGump::Attach(button, this, 0);
}

// Clears the open frame, then lays the cover and the usable corners on it. It returns null without
// a frame, and the callers then draw nothing.
CPixelBuffer* CActionBookGump::StartPages() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return nullptr;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    Art(frame, CopyOpaqueSpan, m_Art, 0, 0);
    if (m_Spread > 1) Art(frame, CopyOpaqueSpan, kBackCornerArt, kBackCornerX, kCornerY);
    // The right page is m_Spread + 1, so a forward corner needs a page beyond it. With 10 pages,
    // spread 9 shows the last two and gets no corner; with 11 pages it gets one.
    if (m_Spread + 1 < m_PageCount) Art(frame, CopyOpaqueSpan, kForwardCornerArt, kForwardCornerX, kCornerY);
    return frame;
}

// Tests the place only, not whether the corner is drawn at present. PreviousSpread and NextSpread
// check the range themselves and do nothing at the ends of the book.
bool CActionBookGump::OnBackCorner(int32_t x, int32_t y) const {
    return x > kBackCornerX - 1 && x < kBackCornerX + GetGumpArtWidth(kBackCornerArt) && y > kCornerY - 1 &&
           y < kCornerY + GetGumpArtHeight(kBackCornerArt);
}

bool CActionBookGump::OnForwardCorner(int32_t x, int32_t y) const {
    return x > kForwardCornerX - 1 && x < kForwardCornerX + GetGumpArtWidth(kForwardCornerArt) &&
           y > kCornerY - 1 && y < kCornerY + GetGumpArtHeight(kForwardCornerArt);
}

// The left page starts at 1 and moves by 2, so it stays odd. The limit is the one StartPages uses
// for drawing the corner.
void CActionBookGump::NextSpread() {
    if (m_Spread + 1 >= m_PageCount) return;
    m_Spread += 2;
    BuildPages();
    PlayBookSound();
}

void CActionBookGump::PreviousSpread() {
    if (m_Spread < 2) return;
    m_Spread -= 2;
    BuildPages();
    PlayBookSound();
}

void CActionBookGump::ShowSpread(int32_t spread) {
    // The number may come from a file: any value opens a spread the book has.
    m_Spread = std::clamp(spread, 1, std::max<int32_t>(1, m_PageCount));
    MakeOdd();
    BuildPages();
}

// Jumps to the first or the last spread. False means that the point was on no corner, or on the
// back corner with the first spread already open, and lets the caller try its other targets.
bool CActionBookGump::DoubleClickCorner(int32_t x, int32_t y) {
    if (OnBackCorner(x, y) && m_Spread > 1) {
        m_Spread = 1;
    } else if (OnForwardCorner(x, y)) {
        // The last left page must be odd: 10 pages give 9, and 11 pages give 11. A book without
        // pages still opens at 1.
        m_Spread = std::max<int32_t>(1, m_PageCount - ((m_PageCount & 1) == 0 ? 1 : 0));
    } else {
        return false;
    }
    BuildPages();
    PlayBookSound();
    return true;
}

// Keeps the grab point that OnMouseDrag measures from and has RecordPress update the click state,
// in which OnLeftUp looks for 2 as the sign of a double click.
void CActionBookGump::PressBook(int32_t x, int32_t y) {
    m_ButtonDown = 1;
    m_GrabX = x;
    m_GrabY = y;
    BringToFront(0);
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
}

// A press on an icon pulls the icon out, while a press elsewhere moves the book by the distance
// from the grab point. Nothing happens once m_ButtonDown is cleared, be it by the release or by an
// icon drag that has begun.
void CActionBookGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_ButtonDown) return;
    if (!HasDragIcon()) {
        MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
        return;
    }
    // Small movements within kDragSlop on both axes still count as a click on the icon.
    if (std::abs(x - m_GrabX) <= kDragSlop && std::abs(y - m_GrabY) <= kDragSlop) return;
    m_ButtonDown = 0;
    // The press became the icon's drag: it never settles as a click on the book.
    m_ClickState = 0;
    DragIconOut(x, y);
}

// The end of a drag is no click, so it is tested first and clears the click state. A double click
// is handled here, while a single click leaves its state standing.
void CActionBookGump::OnLeftUp(int32_t x, int32_t y) {
    m_ButtonDown = 0;
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        OnPageDoubleClick(x, y);
        // The double click handler runs casts and window changes that may end this book, so its
        // members are touched again only if it is still open.
        if (!IsGumpOpen(this)) return;
    }
    ReleaseGumpCapture();
}

// ---- spellbook ----

CSpellbookGump::Kind CSpellbookGump::KindOf(int32_t school) {
    switch (school) {
    case 1:
        return {2220, 2234, 8};
    case 2:
        return {11008, 11011, 4};
    case 3:
        return {11009, 11012, 2};
    case 5:
        return {11015, 11017, 2};
    case 6:
        return {11014, 11016, 2};
    default:
        return {2220, 2234, 2};
    }
}

CSpellbookGump::CSpellbookGump() {
    m_TypeName = "spellbook gump";
}

// The order matters here. The school is read from m_Object, the art and the index pages follow
// from the school, TurnToLastSpell needs the index pages, and BuildPages needs the frames. Unlike
// the combat book's constructor, this one does not attach the window to the gump tree.
CSpellbookGump::CSpellbookGump(int32_t x, int32_t y, CSceneObject* book) {
    m_TypeName = "spellbook gump";
    m_Object = book;
    if (book && book->IsContainer()) static_cast<CContainerItem*>(book)->m_OpenGump = this;
    m_School = GetBookType();
    const Kind kind = KindOf(m_School);
    m_Art = kind.art;
    m_MinimizedArt = kind.minimizedArt;
    m_IndexPages = kind.indexPages;
    m_Spread = 1;
    m_DragSpell = -1;
    TurnToLastSpell();
    SetUpFrames(x, y);
    BuildPages();
    PlayBookSound();
}

CSpellbookGump::~CSpellbookGump() = default;

void CSpellbookGump::LeaveOwnerLists() {
    // The plain book's end stays silent here (no book art of its own): one close sound.
    if (m_Art) PlayBookSound();
    CActionBookGump::LeaveOwnerLists();
}

void CSpellbookGump::RefreshContent() {
    BuildPages();
}

// The item can go away while its window stays open, so the handle is checked before the graphic is
// read; 0 stands for no school.
int32_t CSpellbookGump::GetBookType() const {
    if (!m_Object || !IsValidObject(m_Object) || !m_Object->IsDynamic()) return 0;
    return GetSpellbookSchool(static_cast<const CItem*>(m_Object.Get())->m_Graphic);
}

// Looks the item up again on each call instead of keeping a pointer. Null means that the item is
// gone or is no spellbook, and callers treat that as a book without spells.
const CSpellbook* CSpellbookGump::Book() const {
    if (!m_Object || !IsValidObject(m_Object) || !m_Object->IsDynamic()) return nullptr;
    const auto* item = static_cast<const CItem*>(m_Object.Get());
    return item->IsSpellbook() ? static_cast<const CSpellbook*>(item) : nullptr;
}

// Index counts from 0 in the book's own order and is limited by m_SpellCount, which
// TurnToLastSpell or BuildPages must have set. An id that is no known spell gives -1, as does an
// index outside the book.
int32_t CSpellbookGump::BookSpellAt(int32_t index) const {
    const CSpellbook* book = Book();
    if (!book || index < 0 || index >= m_SpellCount) return -1;
    const int32_t id = book->GetSpellAt(index);
    return IsKnownSpell(id) ? id : -1;
}

// Returns a book index, not a spell id. Spells of other circles are skipped without using up a
// row: with circles 1, 2, 1 in the book, row 1 of circle 1 is index 2. The filter must stay the
// same as in DrawIndexPage, or clicks would pick other spells than those drawn.
int32_t CSpellbookGump::CircleSpellAt(int32_t circle, int32_t row) const {
    if (row < 0) return -1;
    for (int32_t i = 0; i < m_SpellCount; ++i) {
        const int32_t id = BookSpellAt(i);
        if (id < 0 || GetSpellCircle(id) != circle) continue;
        if (row-- == 0) return i;
    }
    return -1;
}

int32_t CSpellbookGump::SpellOnPage(int32_t page) const {
    // Content begins on a left page, so an odd number of index pages is rounded up. With 8 index
    // pages, index 0 is on page 9, and a book of 64 spells ends on page 72.
    const int32_t first = m_IndexPages + (m_IndexPages & 1) + 1;
    if (page < first || page > m_PageCount) return -1;
    return BookSpellAt(page - first);
}

// The reverse of SpellOnPage: the content page of a spell id, or 0 when this book does not hold
// it.
int32_t CSpellbookGump::PageOfSpell(int32_t spell) const {
    if (spell < 0) return 0;
    for (int32_t i = 0; i < m_SpellCount; ++i)
        if (BookSpellAt(i) == spell) return m_IndexPages + (m_IndexPages & 1) + 1 + i;
    return 0;
}

// Opens the index page of the last spell's circle, not the spell's own page, and leaves the spread
// alone when the book lacks that spell. It does not redraw, so a BuildPages has to follow.
void CSpellbookGump::TurnToLastSpell() {
    const CSpellbook* book = Book();
    // The limit leaves room for the index pages that are added later, so the page count still fits
    // 16 bits. The count is stored before PageOfSpell, which searches only that many entries.
    const int32_t count = book ? std::clamp(book->GetSpellCount(), 0, 0xFFFF - 9) : 0;
    m_SpellCount = static_cast<uint16_t>(count);
    if (g_LastSpell == -1 || !PageOfSpell(g_LastSpell)) return;
    m_Spread = GetSpellCircle(g_LastSpell);
    MakeOdd();
}

// One icon stands for the size of all icons of the school. The 4 extra columns belong to the
// returned width, so they count both in the text layout and in the hit test of SpellAt.
void CSpellbookGump::IconSize(int32_t& width, int32_t& height) const {
    const int32_t art = m_School == 5 ? 21504 : m_School == 6 ? 21248 : kSpellIconArt;
    width = GetGumpArtWidth(art) + 4;
    height = GetGumpArtHeight(art);
}

// Counts the spells again before drawing, so a changed book shows its present content and page
// count.
void CSpellbookGump::BuildPages() {
    const CSpellbook* book = Book();
    m_SpellCount = static_cast<uint16_t>(book ? std::clamp(book->GetSpellCount(), 0, 0xFFFF - 9) : 0);
    m_PageCount = static_cast<uint16_t>(m_SpellCount + m_IndexPages + (m_IndexPages & 1));
    CPixelBuffer* frame = StartPages();
    if (!frame) return;
    if (m_School == 1)
        for (int32_t i = 0; i < 8; ++i)
            Art(frame, CopyOpaqueSpan, kCircleButtonArt + i, kCircleButtonX[i], kCircleButtonY);
    const Metrics m = MeasureMetrics();
    if (m_Spread <= m_IndexPages) {
        Text(frame, 100, m.a7 + 10, kTitleFont, 0, "INDEX", kSpellLeftPage);
        Text(frame, 267, m.a7 + 10, kTitleFont, 0, "INDEX", kSpellRightPage);
        DrawIndexPage(frame, m_Spread, true);
        DrawIndexPage(frame, m_Spread + 1, false);
        if (m_School == 3) {
            char available[48];
            std::snprintf(available, sizeof available, "Available: %u",
                          g_Player ? g_Player->m_TithingPoints : 0u);
            Text(frame, 56, 170, kTitleFont, 0, "Tithing Points", kSpellLeftPage);
            Text(frame, 56, m.h9 + 172, kTitleFont, 0, available, kSpellLeftPage);
        }
    } else {
        DrawContentPage(frame, m_Spread, true);
        // An odd page count leaves the right page of the last spread empty.
        if (m_Spread + 1 <= m_PageCount) DrawContentPage(frame, m_Spread + 1, false);
    }
}

// The page number serves as the circle number, so page 3 lists circle 3. Rows advance only for
// spells that are drawn, which leaves no gaps for the others.
void CSpellbookGump::DrawIndexPage(CPixelBuffer* frame, int32_t circle, bool left) {
    const Metrics m = MeasureMetrics();
    const int32_t x0 = left ? kSpellLeftPage.left : kSpellRightPage.left;
    const Rect& clip = left ? kSpellLeftPage : kSpellRightPage;
    if (m_School == 1) Text(frame, x0, m.a7 + 30, kTitleFont, 0, CircleName(circle), clip);
    int32_t k = 0;
    for (int32_t i = 0; i < m_SpellCount; ++i) {
        const int32_t id = BookSpellAt(i);
        if (id < 0 || GetSpellCircle(id) != circle) continue;
        const int32_t y = m.a7 + 46 + k * m.h9;
        TextEllipsis(frame, x0, y, kListFont, kBookHue, GetSpellName(id), clip);
        // Only a spell of this book is marked: the list holds nothing else.
        if (id == g_LastSpell) {
            if (left) {
                Art(frame, CopyOpaqueSpan, kLeftMarkerTop, 184, 2);
                Art(frame, CopyOpaqueSpan, kLeftMarker, 184, y + 6);
            } else {
                Art(frame, CopyOpaqueSpan, kRightMarkerTop, 203, 3);
                Art(frame, CopyOpaqueSpan, kRightMarker, 203, y + 6);
            }
        }
        ++k;
    }
}

void CSpellbookGump::DrawContentPage(CPixelBuffer* frame, int32_t page, bool left) {
    const int32_t spell = SpellOnPage(page);
    // A page without a known spell stays as the bare cover.
    if (spell < 1) return;
    const Metrics m = MeasureMetrics();
    const int32_t x0 = left ? kSpellLeftPage.left : kSpellRightPage.left;
    const Rect& clip = left ? kSpellLeftPage : kSpellRightPage;
    int32_t iconWidth = 0, iconHeight = 0;
    IconSize(iconWidth, iconHeight);
    if (spell == g_LastSpell) {
        if (left) {
            Art(frame, CopyOpaqueSpan, kLeftMarkerTop, 184, 2);
            Art(frame, CopyOpaqueSpan, kLeftMarker, 184, 40);
        } else {
            Art(frame, CopyOpaqueSpan, kRightMarkerTop, 200, 3);
            Art(frame, CopyOpaqueSpan, kRightMarker, 203, 40);
        }
    }
    // A title centred on its page, clear of the turn-back corner on the left and of the
    // turn-forward corner on the right.
    auto centredX = [&](const char* text) {
        // On the right page, a title 49 wide is centred at 40 + 223 = 263. One 99 wide would be
        // centred at 238, the corner pushes it to 222, and the page edge brings it back to 223.
        const int32_t width = TextWidth(kTitleFont, text);
        if (left) return std::max((139 - width) / 2 + 56, GetGumpArtWidth(kBackCornerArt) + 50);
        return std::max(223, std::min((129 - width) / 2 + 223, 321 - width));
    };
    // With an icon 44 wide, iconWidth is 48, so the text on the left page starts at 56 + 48 + 2 =
    // 106 and may be 137 - 48 = 89 wide.
    const int32_t textX = x0 + iconWidth + 2;
    const int32_t textWidth = (left ? 137 : 127) - iconWidth;
    if (m_School == 1) {
        const char* circle = CircleName(GetSpellCircle(spell));
        Text(frame, centredX(circle), m.a7 + 10, kTitleFont, 0, circle, clip);
        // A long name may wrap, so the runes are placed under the height it really took.
        const int32_t nameHeight =
            Wrapped(frame, textX, 34, kTitleFont, 0, GetSpellName(spell), textWidth, clip);
        if (const char* runes = GetSpellRuneInitials(spell))
            Wrapped(frame, textX, 38 + nameHeight, kRuneFont, kBookHue, runes, textWidth, clip);
    } else {
        const char* name = GetSpellName(spell);
        const int32_t nameX = left ? centredX(name) : 223;
        Wrapped(frame, nameX, 6, kTitleFont, 0, name, left ? 195 - nameX : 109, clip);
        Wrapped(frame, textX, 38, kTitleFont, kBookHue, GetSpellWords(spell), textWidth, clip);
    }
    if (IsSpellHighlighted(spell)) {
        // The span routine gets its hue through this global, so it must be set before the art is
        // drawn.
        g_DrawHue = kHighlightHue;
        Art(frame, HueSpan, GetSpellIconGumpId(spell), x0, 40);
    } else {
        Art(frame, CopySpan, GetSpellIconGumpId(spell), x0, 40);
    }
    if (m_School == 1 || m_School == 2) {
        Rule(frame, x0, 129, iconHeight + 44);
        Text(frame, x0, m.a7 + iconHeight + 48, kTitleFont, 0, "Reagents:", clip);
        const std::string reagents = GetSpellReagents(spell);
        size_t start = 0;
        // Splits the text at line feeds. For "A\n B", the first pass takes "A" and moves start to
        // 2, the second takes " B", drops the space and moves start to 5, past the size of 4,
        // which ends the loop. An empty line draws nothing but still uses its 14 rows.
        for (int32_t k = 0; start <= reagents.size(); ++k) {
            size_t end = reagents.find('\n', start);
            if (end == std::string::npos) end = reagents.size();
            std::string line = reagents.substr(start, end - start);
            if (!line.empty() && line[0] == ' ') line.erase(0, 1);
            if (!line.empty())
                Text(frame, x0, m.a7 + iconHeight + 64 + 14 * k, kListFont, kBookHue, line.c_str(), clip);
            start = end + 1;
        }
    }
    char line[48];
    if (m_School == 3) {
        std::snprintf(line, sizeof line, "Tithing Cost:  %d", GetSpellTithingCost(spell));
        Text(frame, x0, 164, kTitleFont, 0, line, clip);
    }
    if (m_School == 2 || m_School == 3 || m_School == 5 || m_School == 6) {
        std::snprintf(line, sizeof line, "Mana Cost:  %d", GetSpellManaCost(spell));
        Text(frame, x0, 178, kTitleFont, 0, line, clip);
        std::snprintf(line, sizeof line, "Min. Skill:  %d", GetSpellMinSkill(spell));
        Text(frame, x0, 192, kTitleFont, 0, line, clip);
    }
}

// Returns a book index, as CircleSpellAt does, or -1 off the rows. With h9 at 14, y 80 gives (80 -
// 48) / 14 = 2, the third row of the circle on that page.
int32_t CSpellbookGump::IndexEntryAt(int32_t x, int32_t y) const {
    if (m_Spread <= 0 || m_Spread > m_IndexPages) return -1;
    // Rows start at y 48: a point above the first row is on none.
    if (y < 48 || y > 194) return -1;
    int32_t circle = 0;
    if (x >= 56 && x <= 195)
        circle = m_Spread;
    else if (x >= 223 && x <= 352)
        circle = m_Spread + 1;
    else
        return -1;
    return CircleSpellAt(circle, (y - 48) / MeasureMetrics().h9);
}

// With iconsOnly set, an index spread gives -1, so a press on a spell's name starts no icon drag.
// Without it the name counts as the spell too, which lets a double click on an index row cast.
int32_t CSpellbookGump::SpellAt(int32_t x, int32_t y, bool iconsOnly) const {
    if (m_Spread > 0 && m_Spread <= m_IndexPages) {
        if (iconsOnly) return -1;
        const int32_t entry = IndexEntryAt(x, y);
        return entry >= 0 ? BookSpellAt(entry) : -1;
    }
    int32_t width = 0, height = 0;
    IconSize(width, height);
    if (y <= 39 || y > 40 + height) return -1;
    if (x > 55 && x <= 56 + width) return SpellOnPage(m_Spread);
    if (x > 222 && x <= 223 + width) return SpellOnPage(m_Spread + 1);
    return -1;
}

// Returns the circle 1-8, or 0 for no button, so the result can be used directly as a condition.
int32_t CSpellbookGump::CircleButtonAt(int32_t x, int32_t y) const {
    const int32_t width = GetGumpArtWidth(kCircleButtonArt), height = GetGumpArtHeight(kCircleButtonArt);
    if (y <= kCircleButtonY || y >= kCircleButtonY + height) return 0;
    for (int32_t i = 0; i < 8; ++i)
        if (x > kCircleButtonX[i] - 1 && x < kCircleButtonX[i] + width) return i + 1;
    return 0;
}

void CSpellbookGump::OnLeftDown(int32_t x, int32_t y) {
    PressBook(x, y);
    m_DragSpell = SpellAt(x, y, true);
}

// Reuses the icon window of this spell if one is out, else makes one just up and left of the
// pointer. The point is local to the book, while a top-level window needs screen coordinates.
void CSpellbookGump::DragIconOut(int32_t x, int32_t y) {
    const int32_t spell = m_DragSpell;
    auto* icon = static_cast<CSpelliconGump*>(FindBackmostTopLevel([spell](CGump* gump) {
        return gump->IsSpelliconGump() && static_cast<CSpelliconGump*>(gump)->m_Id == spell;
    }));
    if (icon) {
        icon->BringToFront(0);
    } else {
        int32_t screenX = x, screenY = y;
        LocalToScreen(screenX, screenY);
        icon = new CSpelliconGump(screenX - 20, screenY - 20, spell);
        CGump::Attach(icon, nullptr, 0);
    }
    m_DragSpell = -1;
    StartIconDrag(icon);
}

void CSpellbookGump::OnPageClick(int32_t x, int32_t y) {
    if (m_School == 1) {
        // The buttons start at y 175, inside the area of the index rows that reaches down to 194,
        // so they are tested first.
        if (const int32_t circle = CircleButtonAt(x, y)) {
            m_Spread = circle;
            MakeOdd();
            BuildPages();
            return;
        }
    }
    if (OnBackCorner(x, y)) {
        PreviousSpread();
    } else if (OnForwardCorner(x, y)) {
        NextSpread();
    } else if (const int32_t entry = IndexEntryAt(x, y); entry >= 0) {
        // The content page of the entry: with 8 index pages, entry 5 is on page 14, the right page
        // beside 13.
        m_Spread = m_IndexPages + entry + 1 + (m_IndexPages & 1);
        MakeOdd();
        BuildPages();
    }
}

void CSpellbookGump::OnPageDoubleClick(int32_t x, int32_t y) {
    // A minimized book shows no pages, so the point must not be matched against corners or spells.
    if (m_Minimized) {
        Restore();
        return;
    }
    if (DoubleClickCorner(x, y)) return;
    const int32_t spell = SpellAt(x, y, false);
    if (spell < 1) return;
    const CSpellbook* book = Book();
    // Serial 0 is passed when the book item is gone. The pages are rebuilt after the cast because
    // the mark of the last spell may have to move.
    CastSpell(spell, book ? book->GetSerial() : 0, true);
    Minimize();
    BuildPages();
}

// A spell icon under the pointer takes precedence over the window's own tooltip id. The ids -1 and
// -123 are not looked up, and they give an empty text, as does an id without an entry.
CWideString CSpellbookGump::GetTooltipText(int32_t x, int32_t y) {
    const int32_t spell = SpellAt(x, y, true);
    const int32_t id = spell >= 1 ? GetSpellClilocId(spell) : m_TooltipId;
    if (id != -123 && id != -1)
        if (const CWideString* text = LookupTooltipText(id)) return *text;
    return CWideString();
}

// ---- combat ability book ----

CCombatAbilityBookGump::CCombatAbilityBookGump(int32_t x, int32_t y) {
    m_TypeName = "combat ability book gump";
    m_IndexPages = 4;
    m_Art = kArt;
    m_MinimizedArt = kMinimizedArt;
    m_Spread = 1;
    m_PageCount = kPageCount;
    SetUpFrames(x, y);
    BuildPages();
    PlayBookSound();
    CGump::Attach(this, nullptr, 0);
}

CCombatAbilityBookGump::~CCombatAbilityBookGump() = default;

void CCombatAbilityBookGump::LeaveOwnerLists() {
    PlayBookSound();
    CActionBookGump::LeaveOwnerLists();
}

// An index spread lists the abilities and shows the primary and secondary icons; a later spread
// shows one ability with its weapons. The width of the icon of ability 1 is used for the layout of
// them all.
void CCombatAbilityBookGump::BuildPages() {
    CPixelBuffer* frame = StartPages();
    if (!frame) return;
    const Metrics m = MeasureMetrics();
    const int32_t iconWidth = GetGumpArtWidth(GetAbilityIconGumpId(1)) + 4;
    if (m_Spread <= m_IndexPages) {
        // Each index spread continues where the previous one ended: spread 1 starts at ability 1,
        // and spread 3 starts one past the rows of both its columns.
        const int32_t first = ((m_Spread - 1) / 2) * (kIndexRowsLeft + kIndexRowsRight) + 1;
        Text(frame, 100, m.a9 + 10, kTitleFont, 0, "INDEX", kCombatLeftPage);
        Text(frame, 262, m.a9 + 10, kTitleFont, 0, "INDEX", kCombatRightPage);
        for (int32_t k = 0; k < kIndexRowsLeft && first + k <= kAbilityCount; ++k)
            TextEllipsis(frame, 56, m.a9 + 41 + k * m.h9, kListFont, kBookHue, GetAbilityName(first + k),
                         kCombatLeftPage);
        for (int32_t k = 0; k < kIndexRowsRight && first + kIndexRowsLeft + k <= kAbilityCount; ++k)
            TextEllipsis(frame, kCombatRightX, m.a9 + 41 + k * m.h9, kListFont, kBookHue,
                         GetAbilityName(first + kIndexRowsLeft + k), kCombatRightPage);
        const int32_t textX = kCombatRightX + iconWidth + 2, textWidth = 361 - kCombatRightX - iconWidth - 2;
        Art(frame, CopySpan, GetPrimaryAbilityIconGumpId(), kCombatRightX, kPrimaryIconY);
        Wrapped(frame, textX, kPrimaryIconY, kTitleFont, 0, "Primary Ability Icon", textWidth,
                kCombatRightPage);
        Art(frame, CopySpan, GetSecondaryAbilityIconGumpId(), kCombatRightX, kSecondaryIconY);
        Wrapped(frame, textX, kSecondaryIconY, kTitleFont, 0, "Secondary Ability Icon", textWidth,
                kCombatRightPage);
        return;
    }
    const int32_t ability = SpreadAbility();
    if (ability < 1 || ability > kAbilityCount) return;
    Wrapped(frame, 56 + iconWidth + 2, 29, kTitleFont, 0, GetAbilityName(ability), 199 - 56 - iconWidth - 2,
            kCombatLeftPage);
    const int32_t icon = GetAbilityIconGumpId(ability);
    Art(frame, CopySpan, icon, 56, 35);
    Rule(frame, 56, 189 - 56, GetGumpArtHeight(icon) + 39);
    int32_t weapons[kMaxWeaponsPerAbility] = {};
    const int32_t count = std::clamp(ListWeaponsWithAbility(ability, weapons), 0, kMaxWeaponsPerAbility);
    for (int32_t k = 0; k < count; ++k) {
        CWideString name("bare hands");
        const int32_t graphic = weapons[k];
        // Graphic 0 stands for fighting without a weapon and keeps the name set above.
        if (graphic != 0) {
            // The tile name has a fixed length and may fill it without a terminator, so the zeroed
            // buffer is one byte longer. A graphic outside the tile data leaves the name empty.
            char text[kTileNameLength + 1] = {};
            if (g_StaticTiledata && graphic > 0 && graphic < kTiledataCount)
                std::memcpy(text, g_StaticTiledata[graphic].name, kTileNameLength);
            name = CWideString(text);
            name.CapitalizeWords();
        }
        // Six names go under the icon on the left page and the rest start near the top of the
        // right one. With h9 at 14 the left rows are at 101 to 181, and the seventh name is at 36.
        const bool onLeft = k < 6;
        const int32_t x = onLeft ? 56 : kCombatRightX;
        const int32_t y = onLeft ? 85 + (k + 1) * (m.h9 + 2) : 20 + (k - 5) * (m.h9 + 2);
        const Rect clip = ClipTo(frame, onLeft ? kCombatLeftPage : kCombatRightPage);
        DrawFontTextWide(x, y, kListFont, kBookHue, name.GetText() ? name.GetText() : u"", frame->Pixels(),
                         frame->Width(), clip);
    }
}

// Returns 1 for the primary icon, 2 for the secondary and 0 for none. With icons 44 high the first
// covers y 105 to 149 and the second begins at 150, so they do not overlap.
int32_t CCombatAbilityBookGump::IndexIconAt(int32_t x, int32_t y) const {
    if (m_Spread <= 0 || m_Spread > m_IndexPages) return 0;
    const int32_t icon = GetAbilityIconGumpId(1);
    const int32_t width = GetGumpArtWidth(icon), height = GetGumpArtHeight(icon);
    if (x < kCombatRightX || x > kCombatRightX + width) return 0;
    if (y > kPrimaryIconY - 1 && y <= kPrimaryIconY + height) return 1;
    if (y >= kSecondaryIconY && y <= kSecondaryIconY + height) return 2;
    return 0;
}

// Returns the ability number counted from 1, unlike the spellbook's method, which returns an index
// from 0. The right column continues the numbers of the left, and its row limit keeps a point on
// the icons below from naming an ability.
int32_t CCombatAbilityBookGump::IndexEntryAt(int32_t x, int32_t y) const {
    if (m_Spread <= 0 || m_Spread > m_IndexPages) return -1;
    // Rows start at y 43; a point above them names no ability (it would name the previous
    // spread's last one on the second index spread).
    if (y < 43 || y >= 200) return -1;
    const int32_t h9 = MeasureMetrics().h9;
    int32_t row = (y - 43) / h9;
    if (x >= 56 && x <= 199) {
        if (row >= kIndexRowsLeft) return -1;
    } else if (x >= kCombatRightX && x <= 361) {
        row += kIndexRowsLeft;
        if (row >= kIndexRowsLeft + kIndexRowsRight) return -1;
    } else {
        return -1;
    }
    const int32_t n = row + (kIndexRowsLeft + kIndexRowsRight) * ((m_Spread - 1) / 2) + 1;
    return n >= 1 && n <= kAbilityCount ? n : -1;
}

void CCombatAbilityBookGump::OnLeftDown(int32_t x, int32_t y) {
    PressBook(x, y);
    m_DragIcon = IndexIconAt(x, y);
}

// The icon window is matched by its slot, 1 or 2, and not by the ability in that slot, so each
// slot reuses its own icon window.
void CCombatAbilityBookGump::DragIconOut(int32_t x, int32_t y) {
    const int32_t which = m_DragIcon;
    auto* icon = static_cast<CAbilityiconGump*>(FindBackmostTopLevel([which](CGump* gump) {
        return gump->IsAbilityiconGump() && static_cast<CAbilityiconGump*>(gump)->m_Id == which;
    }));
    if (icon) {
        icon->BringToFront(0);
    } else {
        int32_t screenX = x, screenY = y;
        LocalToScreen(screenX, screenY);
        icon = new CAbilityiconGump(screenX - 20, screenY - 20, which);
        CGump::Attach(icon, nullptr, 0);
    }
    m_DragIcon = 0;
    StartIconDrag(icon);
}

void CCombatAbilityBookGump::OnMouseTick() {
    CBookGump::OnMouseTick();
    // The base tick can end this window, so nothing of it is used before this test.
    if (!IsGumpOpen(this)) return;
    // The tooltip is worked out anew on each tick, so it goes away when the pointer leaves an
    // icon. An ability's spread gives its description, while the index icons give the name of the
    // ability now in that slot.
    m_TooltipId = -1;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    ScreenToLocal(x, y);
    const int32_t icon = GetAbilityIconGumpId(1);
    const int32_t width = GetGumpArtWidth(icon), height = GetGumpArtHeight(icon);
    if (const int32_t ability = SpreadAbility(); ability >= 1 && ability <= kAbilityCount) {
        if (x >= 56 && x <= 56 + width && y >= 35 && y <= 35 + height)
            m_TooltipId = GetAbilityDescriptionClilocId(ability);
    } else if (const int32_t which = IndexIconAt(x, y)) {
        m_TooltipId = GetAbilityNameClilocId(which == 1 ? GetPrimaryAbility() : GetSecondaryAbility());
    }
}

void CCombatAbilityBookGump::OnPageClick(int32_t x, int32_t y) {
    if (OnBackCorner(x, y)) {
        PreviousSpread();
    } else if (OnForwardCorner(x, y)) {
        NextSpread();
    } else if (const int32_t ability = IndexEntryAt(x, y); ability >= 1) {
        // Each ability takes two pages after the four index pages, so ability 1 opens at 5 and
        // ability 2 at 7. The result is odd already and needs no MakeOdd.
        m_Spread = 2 * ability + ((m_IndexPages & 1) ? 2 : 3);
        BuildPages();
    }
}

void CCombatAbilityBookGump::OnPageDoubleClick(int32_t x, int32_t y) {
    if (m_Minimized) {
        Restore();
        return;
    }
    if (DoubleClickCorner(x, y)) return;
    // Only the two index icons react to a double click. The choice goes through the slot, and the
    // book stays open, whereas the spellbook is minimized after a cast.
    if (const int32_t which = IndexIconAt(x, y))
        SelectAbility(which == 1 ? GetPrimaryAbility() : GetSecondaryAbility());
}

// ---- window functions ----

void RefreshSpellbookGump(CGump* window) {
    if (window && window->IsSpellbookGump()) static_cast<CSpellbookGump*>(window)->RefreshContent();
}

// Changes the spread only; the frame keeps its old pages until RefreshSpellbookGump is called.
// Null and windows of other types are ignored.
void TurnSpellbookToLastSpell(CGump* window) {
    if (window && window->IsSpellbookGump()) static_cast<CSpellbookGump*>(window)->TurnToLastSpell();
}

void RebuildCombatBookPages(CGump* window) {
    if (window && window->IsCombatAbilityBookGump())
        static_cast<CCombatAbilityBookGump*>(window)->BuildPages();
}

void RefreshSpellbookWindows() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!gump->IsSpellbookGump()) continue;
        // Turning must come before the refresh, which draws the spread that is then set.
        TurnSpellbookToLastSpell(gump);
        RefreshSpellbookGump(gump);
    }
}

// Spellbooks are redrawn whatever spell they show, while an icon is refreshed only if it holds
// this id. Unlike RefreshSpellbookWindows, it leaves the open page where the player has it.
void RefreshSpellWindows(int32_t id) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsSpellbookGump()) {
            RefreshSpellbookGump(gump);
        } else if (gump->IsSpelliconGump()) {
            auto* icon = static_cast<CSpelliconGump*>(gump);
            if (icon->m_Id == id) icon->RefreshArt();
        }
    }
}

// Refreshes both slots' icons and the books together, since the index pages show the same two
// icons.
void RefreshAbilityWindows() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsCombatAbilityBookGump())
            RebuildCombatBookPages(gump);
        else if (gump->IsAbilityiconGump())
            static_cast<CAbilityiconGump*>(gump)->RefreshArt();
    }
}
