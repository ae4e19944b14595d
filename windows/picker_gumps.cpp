/*
 * Shows a server menu as a sliding strip of pictures or a modal list of toggled texts, and answers
 * with the menu's ids and a choice counted from 1, 0 meaning none. The picture menu only notes the
 * choice and deletes itself; the answer leaves from LeaveOwnerLists, so closing it without a
 * choice is answered too. The text menu sends from Answer and then deletes itself. Sliding is
 * spread over frames: an arrow callback sets an offset and a step, and Tick moves the strip until
 * it rests. Nothing can be picked from the strip meanwhile.
 */
#include "windows/picker_gumps.h"

#include <algorithm>
#include <utility>

#include "base/alias_tables.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/palette.h"
#include "gump/toggle_control.h"
#include "net/message_builders.h"
#include "world/object_names.h"

namespace {

constexpr int32_t kMenuFont = 1;
constexpr uint16_t kMenuHue = 902;
constexpr int32_t kTitleX = 39;
constexpr int32_t kTitleTop = 18;
constexpr int32_t kNameFieldX = 39;
constexpr int32_t kNameFieldY = 103;
constexpr int32_t kNameFieldWidth = 218;
constexpr int32_t kNameFieldHeight = 16;
constexpr int32_t kNameFieldMaximum = 30;
constexpr int32_t kMissingArtStep = 9;
constexpr int32_t kSlideEndStep = 3;
constexpr int32_t kSlideSlowZone = 6;

constexpr int32_t kStringpickerWidth = 400;
constexpr int32_t kStringpickerFrameArt = 5100;
constexpr int32_t kToggleOffArt = 5002;
constexpr int32_t kToggleOnArt = 5003;
constexpr int32_t kCancelArt = 5200;
constexpr int32_t kCancelPressedArt = 5201;
constexpr int32_t kOkArt = 5042;
constexpr int32_t kOkPressedArt = 5043;
constexpr int32_t kTitleWrap = 360;
constexpr int32_t kEntryWrap = 330;

std::string CutTitle(std::string title) {
    if (title.size() > kPickerTitleLength) title.resize(kPickerTitleLength);
    return title;
}

void SendMenuAnswer(uint32_t serial, uint16_t menuId, uint16_t index, uint16_t graphic, uint16_t hue) {
    uint8_t message[kMaxFixedBuilderMessage] = {};
    SendMenuChoice(message, serial, menuId, index, graphic, hue);
    SendBuiltMessage(message);
}

// The static art of an entry's graphic after the art aliases; graphics that are art ids
// already (0x4000 and above) would wrap past 16 bits and have none.
struct EntryArt {
    ArtData data;
    uint16_t hue = 0;
    bool shown = false;
};

EntryArt ArtOfEntry(const PickerEntry& entry) {
    EntryArt out;
    if (entry.graphic >= kFirstStaticArtId) return out;
    uint32_t artId = entry.graphic + static_cast<uint32_t>(kFirstStaticArtId);
    out.hue = entry.hue;
    if (const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kArt);
        aliases && aliases->HasAlias(static_cast<uint16_t>(artId))) {
        // The entry's own hue wins; the alias supplies one only when the entry has 0.
        if (out.hue == 0) out.hue = static_cast<uint16_t>(aliases->GetAliasHue(static_cast<uint16_t>(artId)));
        // An alias into the land art has no item picture: the graphic's own stays.
        const uint16_t resolved = aliases->ResolveAlias(static_cast<uint16_t>(artId), 0);
        if (resolved >= kFirstStaticArtId) artId = resolved;
    }
    out.data = GetArtData(artId);
    // An entry without a picture borrows the first static one and still counts as shown, so it
    // keeps a place in the strip.
    if (out.data.empty()) out.data = GetArtData(kFirstStaticArtId);
    out.shown = true;
    return out;
}

// Sibling widths for the hit test and the slide: a missing picture counts as the stand-in's.
int32_t ArtWidthOf(const PickerEntry& entry, bool& missing) {
    int32_t width = 0, height = 0;
    missing = entry.graphic >= kFirstStaticArtId ||
              !GetArtImageSize(entry.graphic + static_cast<uint32_t>(kFirstStaticArtId), width, height);
    if (!missing) return width;
    if (!GetArtImageSize(kFirstStaticArtId, width, height)) width = 0;
    return width;
}

} // namespace

void PickerPress::Down(int32_t pressX, int32_t pressY) {
    x = pressX;
    y = pressY;
    mouseDown = 1;
    RecordPress(clickState, clickTime, g_TickSource());
}

void PickerPress::Timeout() {
    // Only a press still held turns into a move. In the picture menu its release then resets the
    // click count instead of picking.
    if (LoneClickWaitOver(clickState, clickTime, g_TickSource()) && mouseDown) moved = 1;
}

// ---- the object picker --------------------------------------------------------------------

CObjpickerGump::CObjpickerGump(int32_t x, int32_t y, std::string title, uint32_t dialogSerial,
                               uint16_t menuId, std::vector<PickerEntry> entries)
    : m_Title(CutTitle(std::move(title))), m_DialogSerial(dialogSerial), m_MenuId(menuId),
      m_Entries(std::move(entries)) {
    m_TypeName = "objpicker gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // Entries that came without a text get their tiledata name here, so the name field can show
    // m_Entries directly.
    for (PickerEntry& entry : m_Entries)
        if (entry.text.empty()) entry.text = FormatTiledataName(entry.graphic, false);
    int32_t width = 0, height = 0;
    GetGumpArtSize(kObjpickerArt, width, height);
    CPixelBuffer* frame = CreateSurface(width, height);
    if (frame && frame->PixelCount()) {
        DrawGumpArt(CopySpan, kObjpickerArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
        int32_t textWidth = 0, textHeight = 0, baseline = 0;
        MeasureFontText(kMenuFont, m_Title.c_str(), textWidth, textHeight, baseline);
        // The font is drawn from its baseline, so the measured baseline is added to put the top of
        // the title at kTitleTop.
        DrawFontText(kTitleX, kTitleTop + baseline, kMenuFont, kMenuHue, m_Title.c_str(), frame->Pixels(),
                     frame->Width(), Rect{0, 0, frame->Width(), frame->Height()});
    }
    DrawStrip();
    m_NameField = new CInputControlGump(kNameFieldX, kNameFieldY, 0, kNameFieldWidth, kNameFieldHeight,
                                        kInputTextMode, kNameFieldMaximum, kMenuFont, kMenuHue, 0, 0, 0);
    m_NameField->Redraw();
    Attach(m_NameField, this, 0);
    // The scroll callbacks return at once while a slide runs, so a repeating button still moves
    // the strip one whole picture at a time.
    Attach(new CButtonGump(22, 61, 35, 79, 0, kRepeatButton, 0,
                           static_cast<GumpCallback>(&CObjpickerGump::ObjpickerScrollLeftCallback), 0),
           this, 0);
    Attach(new CButtonGump(261, 61, 274, 79, 0, kRepeatButton, 0,
                           static_cast<GumpCallback>(&CObjpickerGump::ObjpickerScrollRightCallback), 0),
           this, 0);
}

CObjpickerGump::~CObjpickerGump() {
    m_NameField = nullptr;
}

void CObjpickerGump::LeaveOwnerLists() {
    // The answer goes when the menu ends, before whatever the same call sends next.
    const bool chosen = m_Chosen > 0 && m_Chosen <= static_cast<int32_t>(m_Entries.size());
    // This blank entry supplies graphic 0 and hue 0 when nothing was chosen, so the answer carries
    // 0 in all three fields.
    const PickerEntry none;
    const PickerEntry& entry = chosen ? m_Entries[static_cast<size_t>(m_Chosen - 1)] : none;
    SendMenuAnswer(m_DialogSerial, m_MenuId, static_cast<uint16_t>(chosen ? m_Chosen : 0), entry.graphic,
                   entry.hue);
}

void CObjpickerGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

int32_t CObjpickerGump::EntryWidth(int32_t n) const {
    // Not drawn, so not hit.
    if (m_Entries[static_cast<size_t>(n)].graphic >= kFirstStaticArtId) return 0;
    bool missing = false;
    const int32_t width = ArtWidthOf(m_Entries[static_cast<size_t>(n)], missing);
    return missing && width == 0 ? kMissingArtWidth : width;
}

void CObjpickerGump::DrawStrip() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // The fill below writes straight into the pixels, so the strip is first cut to the frame's
    // real size.
    const Rect strip = IntersectRect(kObjpickerStrip, Rect{0, 0, frame->Width(), frame->Height()});
    if (strip.IsEmpty()) return;
    const uint16_t fill = PackRgb(8, 8, 8);
    for (int32_t y = strip.top; y < strip.bottom; ++y)
        std::fill_n(frame->Pixels() + static_cast<size_t>(y) * frame->Width() + strip.left,
                    strip.right - strip.left, fill);
    // The strip is 45 pixels high. A picture 21 high starts at 47 + (45 - 21) / 2 = 59, while one
    // of 45 or more starts at 47 and loses its lower part to the clip.
    const int32_t stripHeight = kObjpickerStrip.bottom - kObjpickerStrip.top;
    SetArtTarget(frame->Pixels(), frame->Width(), frame->Height());
    // During a slide the first picture starts left of the strip. With an offset of 10 it starts at
    // 30, and its first 10 columns are clipped away.
    int32_t x = kObjpickerStrip.left - (m_Sliding ? m_SlideOffset : 0);
    for (int32_t n = std::max(m_FirstShown, 0); n < static_cast<int32_t>(m_Entries.size()) && x < strip.right;
         ++n) {
        const EntryArt art = ArtOfEntry(m_Entries[static_cast<size_t>(n)]);
        // A skipped entry takes no room, which agrees with the width of 0 that EntryWidth gives
        // it.
        if (!art.shown) continue;
        int32_t width = 0, height = 0;
        GetArtSize(art.data, width, height);
        const int32_t y =
            height < stripHeight ? kObjpickerStrip.top + (stripHeight - height) / 2 : kObjpickerStrip.top;
        g_DrawHue = art.hue;
        DrawArtClipped(art.hue ? HueSpan : CopySpan, art.data, strip, x, y);
        x += width;
    }
    SetArtTarget(nullptr, 0, 0);
    // The whole strip was refilled and redrawn above, so no pixel converted by an earlier call is
    // converted a second time.
    if (g_Use565)
        for (int32_t y = strip.top; y < strip.bottom; ++y)
            for (int32_t col = strip.left; col < strip.right; ++col)
                frame->At(col, y) = ConvertTo565(frame->At(col, y));
}

int32_t CObjpickerGump::EntryAt(int32_t x, int32_t y) const {
    // The offset of a running slide is not counted in the hit test, so every point misses until
    // the strip rests. The right and bottom edges are exclusive.
    if (m_Sliding || x < kObjpickerStrip.left || x >= kObjpickerStrip.right || y < kObjpickerStrip.top ||
        y >= kObjpickerStrip.bottom)
        return -1;
    // Takes the widths off the distance into the strip until it goes negative. With pictures 30
    // and 44 wide, x = 75 gives 35, then 5, then -39, which is the second picture shown.
    int32_t rest = x - kObjpickerStrip.left;
    for (int32_t n = std::max(m_FirstShown, 0); rest > 0 && n < static_cast<int32_t>(m_Entries.size()); ++n) {
        rest -= EntryWidth(n);
        if (rest < 0) return n;
    }
    return -1;
}

void CObjpickerGump::PickAt(int32_t x, int32_t y) {
    // A miss is -1 and becomes 0, no choice, so a double click beside the pictures also closes the
    // menu. The choice must be stored before the delete, because the answer reads it.
    m_Chosen = EntryAt(x, y) + 1;
    delete this;
}

void CObjpickerGump::ObjpickerScrollLeftCallback() {
    if (m_Sliding || m_FirstShown <= 0) return;
    // The index goes back first: the returning picture becomes the first one, starts almost wholly
    // hidden at width - 1, and slides in as the offset falls to 0.
    --m_FirstShown;
    bool missing = false;
    const int32_t width = ArtWidthOf(m_Entries[static_cast<size_t>(m_FirstShown)], missing);
    m_SlideOffset = missing ? kMissingArtWidth - 1 : width - 1;
    // A picture of 9 pixels or less would give a step of 0: the strip must still move.
    m_SlideStep = missing ? -kMissingArtStep : std::min(-(width - kSlideSlowZone) / 4, -1);
    m_Sliding = 1;
    DrawStrip();
}

void CObjpickerGump::ObjpickerScrollRightCallback() {
    // The last entry cannot be scrolled away, so an entry is left to show at m_FirstShown.
    if (m_Sliding || m_FirstShown + 1 >= static_cast<int32_t>(m_Entries.size())) return;
    bool missing = false;
    const int32_t width = ArtWidthOf(m_Entries[static_cast<size_t>(m_FirstShown)], missing);
    m_SlideOffset = 1;
    // About a quarter of the width per frame, and at least 1: a picture 44 wide gives (44 - 6) / 4
    // = 9. m_FirstShown stays as it is until Tick ends the slide.
    m_SlideStep = missing ? kMissingArtStep : std::max((width - kSlideSlowZone) / 4, 1);
    m_Sliding = 1;
    DrawStrip();
}

void CObjpickerGump::Tick() {
    if (!m_Sliding) return;
    // The width below is read from the entry at m_FirstShown, so an index outside the list ends
    // the slide instead.
    if (m_FirstShown < 0 || m_FirstShown >= static_cast<int32_t>(m_Entries.size())) {
        m_Sliding = 0;
        return;
    }
    bool missing = false;
    const int32_t width = ArtWidthOf(m_Entries[static_cast<size_t>(m_FirstShown)], missing);
    const int32_t full = missing ? kMissingArtWidth : width;
    if (m_SlideStep < 0) {
        // Full steps until the last 6 pixels, then 3 at a time. A picture 44 wide goes 43, 34, 25,
        // 16, 7 and then -2, which is set to 0 and ends the slide.
        m_SlideOffset += m_SlideOffset > kSlideSlowZone ? m_SlideStep : -kSlideEndStep;
        if (m_SlideOffset <= 0) {
            m_SlideOffset = 0;
            m_Sliding = 0;
        }
    } else {
        // The same picture going out runs 1, 10, 19, 28, 37, 46 and ends there, being past full -
        // 1 = 43.
        m_SlideOffset += m_SlideOffset < full - kSlideSlowZone ? m_SlideStep : kSlideEndStep;
        if (m_SlideOffset >= full - 1) {
            m_SlideOffset = 0;
            m_Sliding = 0;
            // The index moves on in the same frame as the offset returns to 0, so the next picture
            // takes the strip's left edge without a jump.
            ++m_FirstShown;
        }
    }
    DrawStrip();
}

void CObjpickerGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_Press.Down(x, y);
}

void CObjpickerGump::OnMouseTick() {
    m_Press.Timeout();
}

void CObjpickerGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Press.mouseDown || (x == m_Press.x && y == m_Press.y)) return;
    // The press point is relative to the window, which follows the mouse, so it is kept unchanged
    // as the grip for the next drag.
    MoveBy(x - m_Press.x, y - m_Press.y, 1, nullptr, 1);
    m_Press.moved = 1;
}

void CObjpickerGump::OnLeftUp(int32_t x, int32_t y) {
    m_Press.mouseDown = 0;
    // The capture is released before PickAt, which deletes the window; no member may be touched
    // after that call.
    SetMouseCapture(nullptr);
    // A release after a move also clears the click count, so a drag cannot serve as the first half
    // of a double click. A plain single click leaves the count standing for the next press.
    if (m_Press.moved) {
        m_Press.moved = 0;
        m_Press.clickState = 0;
    } else if (m_Press.clickState == 2) {
        m_Press.clickState = 0;
        PickAt(x, y);
    }
}

void CObjpickerGump::OnMouseOver(int32_t x, int32_t y) {
    ResetGameCursor(0);
    const int32_t entry = EntryAt(x, y);
    // The field is redrawn only when the entry changes. During a slide EntryAt gives -1, so moving
    // the mouse then empties it.
    if (entry == m_HoverEntry) return;
    m_HoverEntry = entry;
    if (!m_NameField) return;
    m_NameField->SetText(entry >= 0 ? EntryName(entry).c_str() : "");
    m_NameField->Redraw();
}

// ---- the string picker --------------------------------------------------------------------

CStringpickerGump::CStringpickerGump(std::string title, uint32_t dialogSerial, uint16_t menuId,
                                     std::vector<PickerEntry> entries)
    : m_Title(CutTitle(std::move(title))), m_DialogSerial(dialogSerial), m_MenuId(menuId),
      m_Entries(std::move(entries)) {
    m_TypeName = "stringpicker gump";
    int32_t width = 0, titleHeight = 0, baseline = 0;
    WrapFontText(kMenuFont, m_Title.c_str(), kTitleWrap, width, titleHeight, baseline, 0);
    std::vector<int32_t> heights;
    // The 106 covers the margins and the button row, and each entry adds 6 for its gap. A title 20
    // high and two entries of 16 give 20 + 106 + 22 + 22 = 170.
    int32_t height = titleHeight + 106;
    for (const PickerEntry& entry : m_Entries) {
        int32_t textHeight = 0;
        WrapFontText(kMenuFont, entry.text.c_str(), kEntryWrap, width, textHeight, baseline, 0);
        heights.push_back(textHeight);
        height += textHeight + 6;
    }
    // The frame's pixels are counted in 16 bits.
    height = std::min(height, 0xFFFF);
    m_X = m_RestoreX = m_MinimizedX = (g_BackBufferWidth - kStringpickerWidth) / 2;
    m_Y = m_RestoreY = m_MinimizedY = (g_BackBufferHeight - height) / 2;
    CPixelBuffer* frame = CreateSurface(kStringpickerWidth, height);
    const int32_t a = kStringpickerFrameArt;
    DrawFrame(0, 0, kStringpickerWidth, height, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1,
              0, 0);
    // Without a frame the clip is empty and the texts are skipped, but the toggles and buttons are
    // still attached, so the menu can be answered.
    const Rect clip{0, 0, frame ? frame->Width() : 0, frame ? frame->Height() : 0};
    if (frame && !clip.IsEmpty())
        DrawFontTextWrapped(20, 16, kMenuFont, kMenuHue, m_Title.c_str(), kTitleWrap, frame->Pixels(),
                            frame->Width(), clip, 0, 0, false);
    int32_t y = titleHeight + 36;
    for (size_t n = 0; n < m_Entries.size(); ++n) {
        // The toggles must be made in entry order, because the OK callback finds the entry by
        // counting them.
        Attach(new CToggleControlGump(20, y, 0, kToggleOffArt, kToggleOnArt, kMenuFont, kMenuHue, nullptr, 0,
                                      0, 0),
               this, 0);
        if (frame && !clip.IsEmpty())
            DrawFontTextWrapped(50, y + 2, kMenuFont, kMenuHue, m_Entries[n].text.c_str(), kEntryWrap,
                                frame->Pixels(), frame->Width(), clip, 0, 0, false);
        y += heights[n] + 6;
    }
    Attach(new CButtonGump(40, height - 44, 0, kPushButton, 0,
                           static_cast<GumpCallback>(&CStringpickerGump::StringpickerCancelCallback),
                           kCancelArt, kCancelPressedArt, 0),
           this, 0);
    Attach(new CButtonGump(160, height - 44, 0, kPushButton, 0,
                           static_cast<GumpCallback>(&CStringpickerGump::StringpickerOkCallback), kOkArt,
                           kOkPressedArt, 0),
           this, 0);
}

CStringpickerGump::~CStringpickerGump() {
    // Cleared only when it points here, so it is not left on a deleted window and another modal
    // gump keeps its place.
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

void CStringpickerGump::Answer(uint16_t index, uint16_t graphic) {
    SendMenuAnswer(m_DialogSerial, m_MenuId, index, graphic, 0);
    // The window is gone after this, so callers must return without using a member.
    delete this;
}

void CStringpickerGump::OnChildChanged(CGump* child) {
    if (!child || !child->IsToggleControlGump()) return;
    auto* changed = static_cast<CToggleControlGump*>(child);
    if (!changed->m_Checked) {
        // A choice is changed by checking another, never withdrawn.
        changed->m_Checked = 1;
        changed->Redraw();
        return;
    }
    // Checking one toggle clears the others, so the OK callback finds a single choice.
    for (CGump* other = m_FirstChild; other; other = other->m_Next)
        if (other != child && other->IsToggleControlGump() &&
            static_cast<CToggleControlGump*>(other)->m_Checked) {
            static_cast<CToggleControlGump*>(other)->m_Checked = 0;
            static_cast<CToggleControlGump*>(other)->Redraw();
        }
}

void CStringpickerGump::StringpickerOkCallback() {
    // The entries count from 1 in the order their toggles were made, the back of the child list.
    uint16_t index = 0;
    // Buttons share the child list and are passed over without being counted. If the second toggle
    // is checked, index is 2 and the graphic comes from m_Entries[1].
    for (CGump* child = m_LastChild; child; child = child->m_Prev) {
        if (!child->IsToggleControlGump()) continue;
        ++index;
        if (static_cast<CToggleControlGump*>(child)->m_Checked && index <= m_Entries.size()) {
            Answer(index, m_Entries[index - 1u].graphic);
            return;
        }
    }
    // With nothing checked no answer is sent and the menu stays open.
    OpenMessageBox("Must choose one to continue.", this, 0, 0, 0, 0);
}

void CStringpickerGump::StringpickerCancelCallback() {
    Answer(0, 0);
}

void CStringpickerGump::OnRightUp(int32_t, int32_t) {
    // Must come before the cancel, which deletes this window.
    SetMouseCapture(nullptr);
    StringpickerCancelCallback();
}

void CStringpickerGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_Press.Down(x, y);
}

void CStringpickerGump::OnLeftUp(int32_t, int32_t) {
    m_Press.mouseDown = 0;
    m_Press.moved = 0;
    m_Press.clickState = 0;
    SetMouseCapture(nullptr);
}

void CStringpickerGump::OnMouseTick() {
    m_Press.Timeout();
}
