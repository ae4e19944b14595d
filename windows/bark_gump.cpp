/*
 * Shows short texts over an object in the world, over an item in an open container window, or at
 * the lower left of the view when they have no owner. A chained text is journalled, linked in as
 * the newest of its chain, given a start point, rendered into its own surface and then placed,
 * which pushes the older texts up. Chains run from newest to oldest and start at the owner's
 * m_OverheadTexts or at g_SystemBarkChain. When owners move, FollowOverheadTexts shifts the texts
 * and ArrangeStack fits the chain into its area again. A text whose owner is in a container
 * without a window ends up discarded, and KeepIfShown deletes it.
 */
#include "windows/bark_gump.h"

#include <algorithm>
#include <cstring>

#include "base/text_utf16.h"
#include "base/tick.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "net/transport/connection.h"
#include "settings/languages_setup.h"
#include "settings/options.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_size.h"
#include "world/world_objects.h"

// While this is set, a text that leaves its owner does not restack the owner's other texts.
uint8_t g_DeletingOverheadTexts = 0;
// The newest text without an owner; texts from ShowViewCentredText are not linked here.
CBarkGump* g_SystemBarkChain = nullptr;

namespace {

constexpr int32_t kBarkLineHeight = 15;
constexpr int32_t kSystemLift = 45;
constexpr int32_t kUnicodeSystemLift = 48;
constexpr int32_t kMillisecondsPerLine = 4000;
constexpr uint16_t kOutlineColour = 1;
constexpr uint16_t kSystemTextFont = 3;
constexpr int32_t kUnicodeTextLevel = 30;

// Set while ArrangeStack deletes the oldest barks, so that their destructors leave the chain alone.
bool g_ArrangingBarks = false;

bool IsMobileOrCorpse(const CStaticObject* owner) {
    return owner && (owner->IsMobile() || owner->IsCorpse());
}

// The container window an owner inside a container is shown in, or null; inContainer tells
// whether the owner lies in a container at all.
CGump* ContainerWindowOf(const CStaticObject* owner, bool& inContainer) {
    inContainer = false;
    if (!owner || !owner->IsDynamic()) return nullptr;
    const auto* item = static_cast<const CItem*>(owner);
    if (!item->m_Parent) return nullptr;
    inContainer = true;
    return static_cast<const CContainerItem*>(item->m_Parent)->m_OpenGump;
}

// The point over the owner's head in game-area pixels: the middle of its screen rectangle
// and 4 pixels below its top, without what attached effects add above a mobile's body.
void OwnerAnchor(const CStaticObject* owner, int32_t& x, int32_t& y) {
    const Rect& r = owner->m_ScreenRect;
    x = (r.left + r.right) / 2 - g_ViewScrollX;
    y = r.top - g_ViewScrollY + 4;
    if (owner->IsMobile()) y += static_cast<const CMobile*>(owner)->m_EffectMarginY;
}

// The colour of a Unicode bark's text: colour 30 of hue entry hue - 1; hue 0 has no entry of
// its own and takes the first.
uint16_t UnicodeTextColour(uint16_t hue) {
    return HueColors(hue ? hue - 1u : 0u)[kUnicodeTextLevel];
}

// The display time of a bark of the given number of lines.
uint32_t DisplayTimeFor(int32_t lines) {
    const int32_t modifier = g_OptionBarkTimeModifier;
    // The modifier is a percentage: at 100, three lines stay 12000 ms with scaling and 4000 ms
    // without. The 64-bit product cannot overflow before it is clamped.
    const int64_t scaled = g_OptionScaleBarkTimes ? int64_t{modifier} * lines : modifier;
    const int64_t time = scaled * kMillisecondsPerLine / 100;
    return static_cast<uint32_t>(std::clamp<int64_t>(time, 0, INT32_MAX));
}

void Clamp(int32_t& v, int32_t size, int32_t limit) {
    // The lower bound is applied last, so a text larger than the limit starts at 0 and runs over
    // the far edge: size 300 in 200 gives -100, then 0.
    if (v + size > limit) v = limit - size;
    if (v < 0) v = 0;
}

} // namespace

CBarkGump::CBarkGump() {
    m_TypeName = "bark gump";
    std::memcpy(m_Language, g_ClientLanguageCode, 3);
}

CBarkGump::CBarkGump(CStaticObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* attachedGump,
                     int32_t keep)
    : CBarkGump() {
    m_Text = text ? text : "";
    m_Hue = hue;
    m_Font = font;
    m_Keep = keep;
    m_AttachedGump = attachedGump;
    m_Owner = owner;
    // The journal line comes before the start point for two reasons: a text that is then discarded
    // has still been journalled, and JournalLine sets m_IsLabel, which StartPoint reads.
    JournalLine(nullptr);
    LinkIntoChain();
    const int32_t limit = m_Owner ? kBarkOwnedWidth : kBarkSystemWidth;
    int32_t x = 0, y = 0;
    if (!StartPoint(kSystemLift, x, y)) return;
    int32_t w = 0, h = 0, baseline = 0;
    WrapFontText(m_Font, m_Text.c_str(), limit, w, h, baseline, 0);
    // Keeps the surface at least one pixel each way, whatever the text measures.
    w = std::max(w, 1);
    h = std::max(h, 1);
    AllocateFrames(1);
    CreateSurface(w, h);
    RenderText(m_Hue, Rect{0, 0, w, h});
    Place(x, y, w, h, h / kBarkLineHeight);
}

// Makes a text that joins no chain, so later system texts do not push it up and DeleteSystemBarks
// does not reach it. The position is left to the caller, who can centre it once the size is known.
CBarkGump::CBarkGump(const char* text, int32_t) : CBarkGump() {
    m_Text = text ? text : "";
    m_Font = kSystemTextFont;
    JournalLine(nullptr);
    int32_t w = 0, h = 0, baseline = 0;
    WrapFontText(m_Font, m_Text.c_str(), kBarkSystemWidth, w, h, baseline, 0);
    w = std::max(w, 1);
    h = std::max(h, 1);
    AllocateFrames(1);
    CreateSurface(w, h);
    RenderText(m_Hue, Rect{0, 0, w, h});
    m_Width = w;
    m_Height = h;
    m_CreatedTick = g_TickSource();
    m_DisplayTime = DisplayTimeFor(std::max(h / kBarkLineHeight, 1));
    Attach(this, nullptr, 0);
}

CBarkGump::~CBarkGump() {
    LeaveChain();
    m_Owner = nullptr;
}

// Can run twice for one text, from LeaveOwnerLists and again from the destructor: after the first
// run the text is no chain's head and has no neighbours, so the second changes nothing. An owner
// that is still set must still exist, as its chain head is read here.
void CBarkGump::LeaveChain() {
    if (m_Owner && m_Owner->m_OverheadTexts == this) m_Owner->m_OverheadTexts = m_Older;
    if (g_SystemBarkChain == this) g_SystemBarkChain = m_Older;
    if (m_Newer) m_Newer->m_Older = m_Older;
    if (m_Older) m_Older->m_Newer = m_Newer;
    m_Older = m_Newer = nullptr;
}

void CBarkGump::LeaveOwnerLists() {
    // The owner's chain, emptied by the owner's end, must not wait for this text; and the owner
    // may be gone by the time the text is deleted. The owner's other texts close up at once.
    LeaveChain();
    // FollowOverheadTexts ends in ArrangeStack, so restacking while ArrangeStack itself is
    // deleting would change the chain in the middle of its loop. The owner is needed for this call
    // and is therefore cleared only afterwards.
    if (!g_ArrangingBarks && !g_SuppressDisconnect && !g_DeletingOverheadTexts) FollowOverheadTexts(m_Owner);
    m_Owner = nullptr;
}

// Returns a reference so that callers can replace the head. The choice depends on m_Owner, so the
// head has to be fetched before the owner is cleared.
CBarkGump*& CBarkGump::ChainHead() {
    return m_Owner ? m_Owner->m_OverheadTexts : g_SystemBarkChain;
}

void CBarkGump::LinkIntoChain() {
    CBarkGump*& head = ChainHead();
    m_Older = head;
    m_Newer = nullptr;
    if (head) head->m_Newer = this;
    head = this;
}

// Adds the text to the journal, from wide if given and otherwise from m_Text. The prefix goes into
// the journal only, never into the text shown.
void CBarkGump::JournalLine(const char16_t* wide) {
    std::string prefix;
    if (g_BarkPrefixMode == 2) {
        prefix = g_BarkSpeakerName.substr(0, kBarkSpeakerNameLength) + ": ";
    } else if (g_BarkPrefixMode == 3) {
        prefix = "You see: ";
        m_IsLabel = 1;
    }
    if (wide)
        AddJournalLineWide((WidenString(prefix) + wide).c_str(), m_Hue);
    else
        AddJournalLine((prefix + m_Text).c_str(), m_Hue);
    // The prefix mode and the speaker's name hold for one bark: whoever wants a prefix sets them
    // just before the construction, and the next bark starts without one.
    g_BarkPrefixMode = 1;
    g_BarkSpeakerName.clear();
}

// Gives the point the text stands on, from which Place works out the corner: y is the lower edge,
// and x is the middle, or the left edge for a text without an owner. False means that the text is
// discarded and must not be placed.
bool CBarkGump::StartPoint(int32_t systemLift, int32_t& x, int32_t& y) {
    if (!m_Owner) {
        x = 0;
        // The lower of the two heights counts: a view of 600 in a back buffer of 480 gives 480 -
        // 45 = 435.
        y = std::min(GetViewHeight(), g_BackBufferHeight) - systemLift;
        return true;
    }
    bool inContainer = false;
    CGump* window = ContainerWindowOf(m_Owner, inContainer);
    if (inContainer) {
        m_InContainer = 1;
        if (!window) {
            // Nothing shows the owner: the bark leaves its chain and waits to be freed.
            CBarkGump*& head = ChainHead();
            // The text was linked in as the newest a moment ago, so it has only an older neighbour
            // to release.
            if (head == this) head = m_Older;
            if (m_Older) m_Older->m_Newer = nullptr;
            m_Older = nullptr;
            // With the owner cleared, the later delete no longer touches the owner's chain.
            m_Owner = nullptr;
            m_Discarded = 1;
            return false;
        }
        x = 0;
        y = 0;
        window->LocalToScreen(x, y);
        // The owner's position counts from the corner of the container window, which LocalToScreen
        // has turned into screen coordinates.
        x += m_Owner->m_X;
        y += m_Owner->m_Y;
        m_AnchorX = x;
        m_AnchorY = y;
        return true;
    }
    // The owner's screen rectangle is where it was last placed in the world: an owner out of the
    // world has none that belongs to the current view, and the text waits, hidden, for it.
    m_Unplaced = m_Owner->m_Linked ? 0 : 1;
    OwnerAnchor(m_Owner, m_AnchorX, m_AnchorY);
    x = m_AnchorX;
    y = m_AnchorY;
    // A label goes where the player clicked only when it answers that click: a label the server
    // sends of itself (an incoming person's name, a sign's words on arrival) would otherwise
    // stand wherever the last press in the world happened to be.
    int32_t clickX = 0, clickY = 0;
    if (m_IsLabel && !m_Owner->IsCorpse() && g_GameAreaGump && !m_Unplaced &&
        g_GameAreaGump->AnswersClickOn(m_Owner, clickX, clickY)) {
        // Only the start point moves to the click. The anchor stays over the owner, so FollowOwner
        // later keeps the label at the same distance from it.
        x = clickX;
        y = clickY;
    }
    return true;
}

void CBarkGump::Place(int32_t x, int32_t y, int32_t w, int32_t h, int32_t lines) {
    m_Width = m_Pitch = w;
    m_Height = h;
    // A text in a container is kept within the whole back buffer, any other within the game view.
    const int32_t right = (m_InContainer ? g_BackBufferWidth : GetViewWidth()) - 1;
    const int32_t bottom = (m_InContainer ? g_BackBufferHeight : GetViewHeight()) - 1;
    if (m_Owner) x -= w / 2;
    // The preferred position is kept unclamped, so that a text held at an edge comes back
    // correctly. One that wants x = -20 is shown at 0; when its owner moves 30 to the right it
    // wants 10 and is shown there.
    m_PreferredX = x;
    Clamp(x, w, right);
    y -= h;
    m_PreferredY = y;
    Clamp(y, h, bottom);
    m_X = x;
    m_Y = y;
    for (CBarkGump* older = m_Older; older; older = older->m_Older) {
        // The older texts make room by the height of the new one. The preferred top may go below 0
        // while the shown one stops there; ArrangeStack uses that to see that the stack has run
        // out of room.
        older->m_PreferredY -= h;
        older->m_Y = std::max(older->m_PreferredY, 0);
        if (older->m_Y + older->m_Height > bottom + 1) older->m_Y = bottom + 1 - older->m_Height;
    }
    ArrangeStack();
    m_CreatedTick = g_TickSource();
    // A text under one line high still stays for one line's time.
    m_DisplayTime = DisplayTimeFor(std::max(lines, 1));
    Attach(this, nullptr, 0);
    if (m_Unplaced) m_Visible = 0;
}

// Fits the chain into its area in two steps: the oldest texts are deleted until the total height
// fits, then the rest are packed against the top or bottom edge if they stick out there. Only the
// shown positions change; the preferred ones stay, so the next move of the owner starts from where
// the texts belong.
void CBarkGump::ArrangeStack() {
    CBarkGump* newest = ChainHead();
    if (!newest) return;
    CBarkGump* oldest = newest;
    int32_t total = 0;
    for (CBarkGump* bark = newest; bark; bark = bark->m_Older) {
        total += bark->m_Height;
        oldest = bark;
    }
    const int32_t bottom = (IsGameAreaRelative() ? GetViewHeight() : g_BackBufferHeight) - 1;
    // Three texts of 150 in a view of 400 make 450, more than 399, so the oldest goes and 300
    // remain. Neither the newest text nor the one this is called on is ever deleted, so a single
    // text that is too tall stays.
    while (total > bottom && oldest != this && oldest != newest) {
        // The neighbour has to be read before the delete, which clears the links.
        CBarkGump* newer = oldest->m_Newer;
        total -= oldest->m_Height;
        g_ArrangingBarks = true;
        delete oldest;
        g_ArrangingBarks = false;
        oldest = newer;
    }
    if (oldest->m_PreferredY < 0) {
        // Packs downwards from the top edge, oldest first: heights of 30, 45 and 15 give tops of
        // 0, 30 and 75.
        oldest->m_Y = 0;
        for (CBarkGump* bark = oldest->m_Newer; bark; bark = bark->m_Newer)
            bark->m_Y = bark->m_Older->m_Y + bark->m_Older->m_Height;
    } else if (newest->m_PreferredY + newest->m_Height > bottom + 1) {
        // Packs upwards from the bottom edge, newest first: in a view of 400, a newest text of 30
        // gets top 370 and an older one of 15 gets 355.
        newest->m_Y = bottom + 1 - newest->m_Height;
        for (CBarkGump* bark = newest->m_Older; bark; bark = bark->m_Older)
            bark->m_Y = bark->m_Newer->m_Y - bark->m_Height;
    }
}

void CBarkGump::FollowOwner() {
    if (m_Unplaced) {
        PlaceOverOwner();
        return;
    }
    // Texts over the player and in container windows keep the place they were given.
    if (!m_Owner || m_Owner == g_Player || m_InContainer) return;
    int32_t x = 0, y = 0;
    OwnerAnchor(m_Owner, x, y);
    // The text moves by as much as the anchor did rather than to the anchor, which keeps its
    // height in the stack and a label's clicked place: an anchor going from 300 to 320 takes a
    // text from 270 to 290.
    m_PreferredX += x - m_AnchorX;
    m_PreferredY += y - m_AnchorY;
    m_AnchorX = x;
    m_AnchorY = y;
    m_X = m_PreferredX;
    m_Y = m_PreferredY;
    Clamp(m_X, m_Width, GetViewWidth() - 1);
    Clamp(m_Y, m_Height, GetViewHeight() - 1);
}

void CBarkGump::PlaceOverOwner() {
    // As long as the owner is out of the world m_Unplaced stays set, so each later FollowOwner
    // tries again.
    if (!m_Owner || !m_Owner->m_Linked) return;
    m_Unplaced = 0;
    OwnerAnchor(m_Owner, m_AnchorX, m_AnchorY);
    // Where the construction would have put it over the owner, above the newer texts of its chain.
    int32_t above = 0;
    // Newer texts of 15 and 30 make 45, so with the anchor at 200 a text of 15 gets its top at 200
    // - 15 - 45 = 140.
    for (const CBarkGump* newer = m_Newer; newer; newer = newer->m_Newer)
        above += newer->m_Height;
    m_PreferredX = m_AnchorX - m_Width / 2;
    m_PreferredY = m_AnchorY - m_Height - above;
    m_X = m_PreferredX;
    m_Y = m_PreferredY;
    Clamp(m_X, m_Width, GetViewWidth() - 1);
    Clamp(m_Y, m_Height, GetViewHeight() - 1);
    m_Visible = 1;
}

void CBarkGump::RenderText(uint16_t hue, const Rect& rect) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const Rect clip = IntersectRect(rect, Rect{0, 0, frame->Width(), frame->Height()});
    // The wrap width is chosen by the same owner test as in the construction. With another width
    // the lines would break differently from the measured ones and no longer fit the surface.
    DrawFontTextWrapped(0, 0, m_Font, hue, m_Text.c_str(), m_Owner ? kBarkOwnedWidth : kBarkSystemWidth,
                        frame->Pixels(), frame->Width(), clip, 0, 0, false);
}

// Looks only at the gumps before this one in the list, so of two texts that overlap just one is
// drawn half transparent and the other stays readable.
bool CBarkGump::IsOverlappedByBark() const {
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    const Rect mine{x, y, x + m_Width, y + m_Height};
    for (const CGump* other = m_Prev; other; other = other->m_Prev) {
        if (!IsValidObject(other)) break;
        if (!other->IsBarkGump() || !other->m_Visible) continue;
        int32_t ox = 0, oy = 0;
        other->GetScreenPosition(ox, oy);
        if (RectsIntersect(mine, Rect{ox, oy, ox + other->m_Width, oy + other->m_Height})) return true;
    }
    return false;
}

void CBarkGump::Draw(const Rect& update) {
    if (!m_Visible || m_Pitch <= 0) return;
    DrawFrameToLayer(update, 0, IsTransparent(), IsOverlappedByBark() ? BlendSpan50Screen : nullptr, m_Width,
                     m_Height);
}

// A press decides nothing by itself. Once the wait for a second press is over, OnMouseTick makes
// it a drag if the button is still down and a single click if not; OnLeftUp acts on a double
// click.
void CBarkGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_ButtonDown = 1;
    RecordPress(m_ClickState, m_FirstClickTick, g_TickSource());
}

void CBarkGump::OnMouseTick() {
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTick, g_TickSource())) return;
    if (m_ButtonDown)
        m_Dragging = 1;
    else
        OnSingleClick();
}

void CBarkGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonDown = 0;
    // The release that ends a drag clears the click state too, so no click follows from it.
    if (m_Dragging) {
        m_Dragging = 0;
        m_ClickState = 0;
        SetMouseCapture(nullptr);
        return;
    }
    // After a first press the state is left as it is, because OnMouseTick still has to turn it
    // into a single click.
    if (m_ClickState == 2) {
        m_ClickState = 0;
        if (IsMobileOrCorpse(m_Owner) && g_GameAreaGump) g_GameAreaGump->UseWorldObject(m_Owner);
    }
    SetMouseCapture(nullptr);
}

void CBarkGump::OnRightUp(int32_t, int32_t) {
    // The object is gone after this, so nothing may use its members.
    delete this;
}

void CBarkGump::OnMouseOver(int32_t, int32_t) {
    if (g_GumpListHead != this) BringToFront(0);
    if (IsMobileOrCorpse(m_Owner) && !IsItemInfoLabelGump())
        RenderText(kBarkHighlightHue, Rect{0, 0, m_Width, m_Height});
}

void CBarkGump::OnMouseLeave() {
    // Leaving the text drops a click that is still waiting, so it cannot take effect once the
    // mouse is elsewhere.
    m_ClickState = 0;
    if (IsMobileOrCorpse(m_Owner)) RenderText(m_Hue, Rect{0, 0, m_Width, m_Height});
}

void CBarkGump::OnSingleClick() {
    // Choosing a target comes first: such a click picks the owner and never asks for a
    // translation.
    if (IsMobileOrCorpse(m_Owner) && g_TargetMode && g_TargetCallback) {
        // The game area asks first where targeting the mobile may flag the player criminal.
        if (g_GameAreaGump)
            g_GameAreaGump->ChooseTarget(m_Owner, m_GrabX, m_GrabY);
        else
            g_TargetCallback(m_Owner);
        return;
    }
    if (!m_Owner || !g_TranslationManual || !CheckForeignLanguage(m_Language)) return;
    // The request carries the serial and not the pointer, because the owner may be gone when the
    // answer comes. An owner that is not dynamic gives 0, for which SayOverObjectCallback shows
    // nothing.
    const uint32_t serial = m_Owner->IsDynamic() ? static_cast<CItem*>(m_Owner)->GetSerial() : 0;
    const std::u16string wide =
        IsSingleByteText() ? WidenString(m_Text) : static_cast<CUnicodeBarkGump*>(this)->m_WideText;
    RequestTranslation(nullptr, wide.c_str(), SayOverObjectCallback, static_cast<int32_t>(serial), 0);
}

// Goes through the steps of the owner constructor itself instead of delegating to it: a RenderText
// call made while the base is being constructed reaches CBarkGump's version, which would draw the
// 8-bit copy.
CUnicodeBarkGump::CUnicodeBarkGump(CStaticObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                                   const char* language, CGump* attachedGump) {
    m_TypeName = "unicode bark gump";
    m_WideText = text ? text : u"";
    m_Hue = hue;
    m_Font = font;
    m_AttachedGump = attachedGump;
    m_Owner = owner;
    // Exactly three characters are copied, so a language passed in must have at least that many.
    std::memcpy(m_Language, language ? language : "enu", 3);
    m_Language[3] = 0;
    // The 8-bit copy serves the readers that only know 8-bit texts.
    for (char16_t c : m_WideText)
        m_Text.push_back(static_cast<char>(c < 0x100 ? c : '?'));
    JournalLine(m_WideText.c_str());
    LinkIntoChain();
    const int32_t limit = m_Owner ? kBarkOwnedWidth : kBarkSystemWidth;
    int32_t x = 0, y = 0;
    if (!StartPoint(kUnicodeSystemLift, x, y)) return;
    // The current Unicode font is shared state and has to be put back. Measuring uses the font
    // from the options, not m_Font, just as RenderText does, so the surface fits what is drawn.
    const int32_t savedFont = GetUnicodeFont();
    SetUnicodeFont(g_OptionBarkFontNumber);
    int32_t w = 0, h = 0, baseline = 0;
    MeasureWrappedUnicodeText(m_WideText.c_str(), limit, w, h, baseline);
    SetUnicodeFont(savedFont);
    // Leaves one pixel free on each side for the outline; RenderText starts the text at 1, 1 to
    // match.
    w += 2;
    h += 2;
    AllocateFrames(1);
    CreateSurface(w, h);
    RenderText(m_Hue, Rect{0, 0, w, h});
    // The line count comes from the measured height + 2, which h now holds.
    Place(x, y, w, h, h / kBarkLineHeight);
}

void CUnicodeBarkGump::RenderText(uint16_t hue, const Rect& rect) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const Rect clip = IntersectRect(rect, Rect{0, 0, frame->Width(), frame->Height()});
    const int32_t savedFont = GetUnicodeFont();
    SetUnicodeFont(g_OptionBarkFontNumber);
    DrawUnicodeTextWrapped(frame->Pixels(), m_Owner ? kBarkOwnedWidth : kBarkSystemWidth, frame->Width(),
                           m_WideText.c_str(), 1, 1, UnicodeTextColour(hue), clip, false);
    SetUnicodeFont(savedFont);
    // The outline fills empty pixels around the glyphs, so it can only follow the text drawing.
    OutlineGlyphs(frame->Pixels(), frame->Width(), frame->Height(), kOutlineColour);
}

// Takes over a discarded bark and deletes it, so the caller must go on with the result and not
// with the pointer passed in. Null passes through.
CBarkGump* KeepIfShown(CBarkGump* bark) {
    if (bark && bark->IsDiscarded()) {
        delete bark;
        return nullptr;
    }
    return bark;
}

void OutlineGlyphs(uint16_t* pixels, int32_t width, int32_t height, uint16_t colour) {
    if (!pixels || height <= 2 || width <= 2) return;
    auto at = [&](int32_t x, int32_t y) -> uint16_t& { return pixels[static_cast<size_t>(y) * width + x]; };
    // The outermost pixels are never taken as a centre, which keeps all eight neighbours inside
    // the buffer.
    for (int32_t y = 1; y < height - 1; ++y)
        for (int32_t x = 1; x < width - 1; ++x) {
            const uint16_t p = at(x, y);
            // Pixels that already have the outline colour are skipped, so the outline does not
            // grow from itself and stays one pixel wide: a lone glyph pixel at 5, 5 colours the
            // empty ones from 4, 4 to 6, 6.
            if (p == 0 || p == colour) continue;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (at(x + dx, y + dy) == 0) at(x + dx, y + dy) = colour;
        }
}

void BlendSpan50Screen(uint16_t* d, const uint16_t* s, int32_t count) {
    if (!g_OptionUse565) {
        BlendSpan50(d, s, count);
        return;
    }
    // Halves both pixels and adds them. The mask drops the bit that each 5-6-5 channel shifts into
    // the one below, and the final 1 keeps a dark result from becoming 0. White over black gives
    // 0x7BEF; source pixels of 0 leave the destination as it was.
    for (int32_t i = 0; i < count; ++i)
        if (s[i]) d[i] = static_cast<uint16_t>((((d[i] >> 1) & 0x7BEF) + ((s[i] >> 1) & 0x7BEF)) | 1);
}

// Both steps count pixels from one row to the next, not bytes, and may differ from the width.
void BlendRows50(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
                 int32_t destinationStep, int32_t sourceStep) {
    for (int32_t row = 0; row < rows; ++row)
        BlendSpan50Screen(destination + static_cast<ptrdiff_t>(row) * destinationStep,
                          source + static_cast<ptrdiff_t>(row) * sourceStep, width);
}

void SayOverObjectCallback(int32_t serialValue, int32_t, const char16_t*, const char16_t* text) {
    const auto serial = static_cast<uint32_t>(serialValue);
    if (!serial || !text) return;
    // The object is looked up again by its serial, and if it no longer exists the translation is
    // dropped.
    CItem* object = FindObjectBySerial(serial);
    if (!object) return;
    // By now the object may lie in a container without an open window, in which case the new text
    // is discarded and has to be deleted here.
    KeepIfShown(new CUnicodeBarkGump(object, text, kBarkHighlightHue,
                                     static_cast<uint16_t>(g_OptionBarkFontNumber), g_ClientLanguageCode,
                                     nullptr));
}

// ---- what the world model and the view call ---------------------------------------------

void ShowViewCentredText(const char* text) {
    auto* bark = new CBarkGump(text, 0);
    bark->m_X = GetViewWidth() / 2 - bark->m_Width / 2;
    bark->m_Y = GetViewHeight() / 2 - bark->m_Height / 2;
}

void ShowSystemBark(const char* text, uint16_t hue, uint16_t font) {
    // The pointer need not be kept: without an owner StartPoint never discards the text, and the
    // system chain holds it for DeleteSystemBarks.
    new CBarkGump(nullptr, text, hue, font, nullptr, 0);
}

void ShowUnicodeSystemBark(const char16_t* text, uint16_t hue, uint16_t font, const char* language) {
    new CUnicodeBarkGump(nullptr, text, hue, font, language, nullptr);
}

void DeleteSystemBarks() {
    // Each delete moves the head on to the next older text through LeaveChain, which is what ends
    // the loop.
    while (CBarkGump* bark = g_SystemBarkChain)
        delete bark;
}

void FollowAllOverheadTexts() {
    // Restacking deletes the oldest barks of a chain that no longer fits, which the walk survives.
    ForEachTopLevelGump([](CGump* gump) {
        if (!gump->IsBarkGump()) return;
        auto* bark = static_cast<CBarkGump*>(gump);
        // Once per chain, at its newest bark.
        if (bark->m_Owner && !bark->m_Newer) FollowOverheadTexts(bark->m_Owner);
    });
}

void FollowOverheadTexts(CStaticObject* object) {
    if (!object || !object->m_OverheadTexts) return;
    // All texts of the chain move before the one restacking, since ArrangeStack judges the fit by
    // the preferred positions of both the oldest and the newest.
    for (CBarkGump* bark = object->m_OverheadTexts; bark; bark = bark->m_Older)
        bark->FollowOwner();
    object->m_OverheadTexts->ArrangeStack();
}
