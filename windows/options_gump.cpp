/*
 * Builds and runs the options window, with its tabs, option rows, filter page and macro page. The
 * constructor reads the rows from a string table into m_Items, then adds the child controls of the
 * two special pages, which take their labels from those rows. m_CurrentTab selects the tab and the
 * rows that Render paints and OnLeftDown tests, while m_Page selects which child controls show;
 * SetPage keeps the two in step. Edits stay in the rows, the controls and a private macro list
 * until ApplyAll copies them to the globals and saves them, so closing without applying drops
 * them. A new filter password is the exception and is stored at once.
 */
#include "windows/options_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/languages.h"
#include "base/reports.h"
#include "base/string_tables.h"
#include "base/text_utf16.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/edit_list.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/options_scroll_bar.h"
#include "gump/plain_gumps.h"
#include "gump/toggle_control.h"
#include "platform/key_names.h"
#include "settings/client_state.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "settings/settings_file.h"
#include "windows/desktop_layout.h"
#include "windows/macro_editor.h"
#include "windows/picker_gumps.h"
#include "world/filter_lists.h"

// OnChildChanged copies both into the current macro when the key field reports a change, so they
// must hold the new key by then.
uint32_t g_CapturedKeyCode = 0;
uint32_t g_CapturedKeyData = 0;

namespace {

constexpr int32_t kFrameArt = 2600;
// Indexed by page. A 0 means the page has no tab: Render does not draw one and OnLeftDown cannot
// hit one.
constexpr int32_t kTabCurrentArts[kOptionsTabCount] = {217, 219, 0, 223, 236, 225, 227, 229, 231, 234};
constexpr int32_t kTabOtherArts[kOptionsTabCount] = {218, 220, 0, 224, 237, 226, 228, 230, 232, 235};
// The hover picture of each state is the next number, 2152 and 2154; AddSwitch relies on that.
constexpr int32_t kSwitchOffArt = 2151;
constexpr int32_t kSwitchOnArt = 2153;
constexpr uint16_t kControlFont = 1;
constexpr uint16_t kControlHue = 902;
constexpr int32_t kPasswordLength = 16;
constexpr int32_t kKeyNameLength = 20;
// The word list keeps 29 characters and the terminator.
constexpr int32_t kObscenityRowLength = kObscenityWordSize - 1;
// Positions as x, y for the labels of the page's rows, given out in row order by PlaceLabels.
constexpr int32_t kFilterLabelPlaces[][2] = {{162, 115}, {312, 115}, {162, 247}, {332, 247}};
constexpr int32_t kMacroLabelPlaces[][2] = {{147, 135}, {212, 163}, {294, 135},
                                            {294, 163}, {294, 191}, {147, 215}};

// command is the number that OnCommand switches on. A button with page 0 shows on every page,
// because Draw lets children of page 0 through whatever m_Page is.
CButtonGump* AddButton(CGump* parent, int32_t x, int32_t y, int32_t normal, int32_t pressed, int32_t hover,
                       int32_t command, uint8_t page) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0, &CGump::CommandCallback, normal, pressed, 0);
    button->m_HoverArt = hover;
    button->m_ControlId = command;
    button->m_ReportId = 1;
    button->m_Page = page;
    CGump::Attach(button, parent, 0);
    return button;
}

CToggleControlGump* AddSwitch(CGump* parent, int32_t x, int32_t y, bool checked, uint8_t page) {
    auto* toggle = new CToggleControlGump(x, y, 0, kSwitchOffArt, kSwitchOnArt, kControlFont, kControlHue,
                                          nullptr, checked ? 1 : 0, kSwitchOffArt, kSwitchOnArt);
    toggle->m_HoverUncheckedArt = kSwitchOffArt + 1;
    toggle->m_HoverCheckedArt = kSwitchOnArt + 1;
    toggle->m_Page = page;
    CGump::Attach(toggle, parent, 0);
    toggle->Redraw();
    return toggle;
}

CInputControlGump* AddEntry(CGump* parent, int32_t x, int32_t y, int32_t art, bool password, uint8_t page) {
    auto* entry = new CInputControlGump(kSizedFromArt, x, y, 0, art, 0, kInputTextMode, kPasswordLength,
                                        kControlFont, kControlHue, 1, 0, 0);
    entry->m_Password = password ? 1 : 0;
    entry->m_Page = page;
    CGump::Attach(entry, parent, 0);
    entry->Redraw();
    return entry;
}

// A block of pixels of the text's own size, shown as a plain child.
void AddTextBlock(CGump* parent, const std::u16string& text, int32_t x, int32_t y, uint8_t page) {
    if (text.empty()) return;
    int32_t width = 0, height = 0, baseline = 0;
    {
        // The scope ends before DrawOptionText opens its own. Measuring in the row style gives the
        // block the size that the drawing then needs.
        COptionTextScope scope;
        MeasureUnicodeText(text.c_str(), width, height, baseline);
    }
    // At least 1, so the block has pixels, and at most 1024, so the casts to uint16_t below lose
    // nothing.
    width = std::clamp(width, 1, 1024);
    height = std::clamp(height, 1, 1024);
    CPixelBuffer block(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // The wrap width is one more than the block's, which leaves the measured line a pixel to
    // spare.
    DrawOptionText(block, text, 0, 0, width + 1, Rect{0, 0, width, height});
    auto* label = new CDumbGump(x, y, 0, width, height, 0, block.Pixels(), -1);
    label->m_Page = page;
    CGump::Attach(label, parent, 0);
}

// A missing entry and an entry without text both come out empty; where the difference matters, the
// page reader asks Exists.
std::u16string EntryText(const CWideString* entry) {
    return entry && entry->GetText() ? std::u16string(entry->GetText()) : std::u16string();
}

bool Exists(const CWideString* entry) {
    return entry != nullptr;
}

// Cuts the copy loose from the source's list, since the copied next would point into it; the
// caller links it anew. The count is held to the limit so that loops over actions stay inside the
// array. It serves both ways, from the game's list to the window's and back.
CMacro* CopyMacro(const CMacro& macro) {
    auto* copy = new CMacro(macro);
    copy->next = nullptr;
    copy->actionCount = std::min<uint32_t>(copy->actionCount, kMacroActionLimit);
    return copy;
}

} // namespace

std::string GetMacroKeyDataName(uint32_t keyData) {
    // Bit 30 is cleared before the shift so that it cannot change the key's number: 0x401E0001 and
    // 0x001E0001 both give 0x1E.
    const uint32_t scan = (keyData & ~(1u << 30)) >> 16;
    std::string name = platform::GetKeyNameOfScanCode(scan);
    if (name.size() > static_cast<size_t>(kKeyNameLength)) name.resize(kKeyNameLength);
    return name;
}

COptionsGump::COptionsGump() {
    m_TypeName = "OptionsGump";
    AllocateFrames(1);
    // The rows come first: the filter and macro pages place the labels of their rows, and SetPage
    // counts rows.
    BuildPages();
    const int32_t width = GetGumpArtWidth(202) + GetGumpArtWidth(203) + 555;
    m_X = m_RestoreX = m_MinimizedX = (g_BackBufferWidth - width) / 2;
    // Centred, at the top of a screen of its height: the window framework puts it just below the unfolded
    // menu bar, which stays in front and would cover its top controls (CGump::Attach). On a 640 x 480
    // screen it then stands at y 27 with its frame's bottom rim past the screen's bottom; its tabs and
    // buttons (GetWorkingRows) stay on the screen.
    m_Y = m_RestoreY = m_MinimizedY = (g_BackBufferHeight - kOptionsWindowHeight) / 2;
    m_VisibleHeight = 380;
    CreateSurface(width, kOptionsWindowHeight);

    // Command 20 closes without applying, 22 applies, 23 resets the current page and 21 applies
    // and closes. Their page is 0, so they stay in view on every tab.
    AddButton(this, 164, 405, 243, 241, 242, 20, 0);
    AddButton(this, 258, 405, 239, 240, 238, 22, 0);
    AddButton(this, 356, 405, 246, 244, 245, 23, 0);
    AddButton(this, 453, 405, 249, 248, 247, 21, 0);

    BuildFilterPage();
    BuildMacroPage();

    int32_t w = 0, h = 0;
    // The bar is made if at least one of these arts exists. Otherwise m_ScrollBar stays null,
    // which is why its users test it first.
    if (GetGumpArtSize(255, w, h) || GetGumpArtSize(256, w, h) || GetGumpArtSize(257, w, h)) {
        m_ScrollBar = new COptionsScrollBarGump(this);
        m_ScrollBar->Resize(565, 45, 360);
    }
    // SetPage returns early when the tab is current already, so the Render after it makes sure
    // that a first picture is painted.
    SetPage(0);
    Render();
}

COptionsGump::~COptionsGump() {
    // Done while the focused child can still be asked for its parent.
    if (g_FocusGump && g_FocusGump->m_Parent == this) ReleaseGumpFocus();
    // Frees the window's own copies; the game's list in g_MacroList is separate and stays.
    FreeMacros();
    // Points at a row that m_Items owns, so it is dropped before the rows are.
    m_PressedItem = nullptr;
    m_Items.clear();
}

void COptionsGump::LeaveOwnerLists() {
    // The picker a row opened goes with the window, and no row of it is left to take its
    // answer. At once: a window whose end waits for its own button's press to return may be
    // followed in the same call by a new options window, whose rows' picker its destructor
    // must not close.
    if (!g_OptionsHueItem || g_OptionsHueItem->m_Owner != this) return;
    // Both globals are empty before the picker is deleted, so an answer given during its end would
    // find no row to change.
    g_OptionsHueItem = nullptr;
    CGump* picker = g_OptionsHuePicker;
    g_OptionsHuePicker = nullptr;
    if (picker) delete picker;
}

CGump* COptionsGump::GetKeyField() {
    return m_KeyEntry;
}

// ---- the page grammar -------------------------------------------------------------

void COptionsGump::BuildPages() {
    const char* code = GetLanguageCode();
    CStringTable* table = OpenStringTable("options", code ? code : "", "options", false, false, false);
    // Without a table the window still opens, with its tabs and buttons but no rows.
    if (!table) return;
    // The reader takes a function rather than the table, so any source of numbered entries will
    // do, as long as it answers null past its end.
    BuildPagesFrom([table](int32_t n) { return table->GetString(n); });
}

// Reads a flat list. Entry 0 is the window's title. After it come tab headers of four entries
// ("##", "#TABn", title, text) and rows of two (label, directive), each row belonging to the last
// header before it. "#End" or a missing entry ends the list. Anything malformed ends it as well,
// and the rows read up to there stay.
void COptionsGump::BuildPagesFrom(const std::function<const CWideString*(int32_t)>& entry) {
    m_WindowTitle = EntryText(entry(0));
    // No tab yet: a row that comes before the first header ends the reading.
    int32_t page = -1;
    int32_t i = 1;
    while (true) {
        const CWideString* current = entry(i);
        if (!current) break;
        const std::u16string text = EntryText(current);
        // Setting bit 0x20 turns a capital into its small letter, 'E' (0x45) into 'e' (0x65), so
        // "#END" and "#end" both count. The size test comes first because four characters are
        // indexed.
        if (text.size() == 4 && (text[0] == u'#') && (text[1] | 0x20) == u'e' && (text[2] | 0x20) == u'n' &&
            (text[3] | 0x20) == u'd')
            break;
        if (text == u"##") {
            // All three entries after "##" must exist, and the fifth character of "#TABn" must be
            // a digit. That one digit is the page, so it lies between 0 and 9, and "#TAB12" would
            // mean page 1.
            const std::u16string tab = EntryText(entry(i + 1));
            if (!Exists(entry(i + 1)) || tab.rfind(u"#TAB", 0) != 0 || tab.size() < 5 || tab[4] < u'0' ||
                tab[4] > u'9' || !Exists(entry(i + 2)) || !Exists(entry(i + 3)))
                break;
            page = tab[4] - u'0';
            m_TabTitles[page] = EntryText(entry(i + 2));
            m_TabTexts[page] = EntryText(entry(i + 3));
            i += 4;
            continue;
        }
        const CWideString* directiveEntry = entry(i + 1);
        if (page < 0 || !directiveEntry) break;
        const std::u16string directive = EntryText(directiveEntry);
        // The option's name is all that follows the first percent sign: "#CHECKBOX%Sound" gives
        // "Sound". Without one the name is empty.
        const size_t percent = directive.find(u'%');
        const std::u16string name =
            percent == std::u16string::npos ? std::u16string() : directive.substr(percent + 1);
        std::u16string label = text;
        // A label that starts with # is the number of a localized text: "#1042" asks for string
        // 1042. The text is copied into label before the temporary string goes.
        if (!label.empty() && label[0] == u'#') {
            const CWideString localized = GetLocalizedString(ParseWideInt(label.c_str() + 1));
            label = EntryText(&localized);
        }
        // rfind from position 0 can match at the very start and nowhere else, so this is a prefix
        // test. Unlike "#End", the directives must be in capitals.
        const auto starts = [&](const char16_t* prefix) { return directive.rfind(prefix, 0) == 0; };
        std::unique_ptr<COptionItem> item;
        if (starts(u"#CHECKBOX")) {
            // A name that is no boolean option makes no row, yet reading goes on with the next
            // pair. Colour and hue rows are treated the same way.
            if (IsBooleanOption(name)) item = std::make_unique<COptionCheckbox>(page, label, name, this);
        } else if (starts(u"#COLOR") || starts(u"#HUE")) {
            if (IsColorOption(name))
                item = std::make_unique<COptionColor>(page, label, name, this, starts(u"#HUE"));
        } else if (starts(u"#RADIO")) {
            item = std::make_unique<COptionRadio>(page, label, name, this, directive);
        } else if (starts(u"#UNIFONT")) {
            item = std::make_unique<COptionUnifont>(page, label, name, this);
        } else if (starts(u"#SLIDER")) {
            // Without a bracket both limits stay 0, so HasRange is false and the row shows its
            // label and value without a bar.
            int32_t minimum = 0, maximum = 0;
            if (directive.find(u'[') != std::u16string::npos) {
                const CWideString range(directive.c_str());
                range.ParseRange(minimum, maximum);
            }
            item = std::make_unique<COptionSlider>(page, label, name, this, minimum, maximum);
        } else if (starts(u"#DUMMY")) {
            // Takes no height and draws nothing among the rows, but on the filter and macro pages
            // PlaceLabels still puts its label on the window.
            item = std::make_unique<COptionDummy>(page, label, name, this);
        } else {
            // An unknown directive ends the whole reading, not just this row.
            break;
        }
        if (item) AddItem(std::move(item));
        i += 2;
    }
}

void COptionsGump::AddItem(std::unique_ptr<COptionItem> item) {
    // The vector holds pointers to the rows, so growing past 32 moves the pointers, not the rows:
    // m_PressedItem and g_OptionsHueItem stay good.
    if (m_Items.capacity() == 0) m_Items.reserve(32);
    m_Items.push_back(std::move(item));
}

// The pointers are borrowed from m_Items and come in the order of the table. Scrolling, hit tests
// and label places all count in this order.
std::vector<COptionItem*> COptionsGump::RowsOfPage(int32_t page) const {
    std::vector<COptionItem*> rows;
    for (const auto& item : m_Items)
        if (item->m_Page == page) rows.push_back(item.get());
    return rows;
}

int32_t COptionsGump::RowCountOfPage(int32_t page) const {
    return static_cast<int32_t>(RowsOfPage(page).size());
}

int32_t COptionsGump::TabArt(int32_t page) const {
    if (page < 0 || page >= kOptionsTabCount) return 0;
    return page == m_CurrentTab ? kTabCurrentArts[page] : kTabOtherArts[page];
}

void COptionsGump::TabPosition(int32_t page, int32_t& x, int32_t& y) const {
    // Pages 0 to 4 go down the left side and 5 to 9 down the right, 66 apart. Page 7 stands at x
    // m_Width - 57 and y 45 + 66 * 2 = 177.
    x = page < 5 ? 10 : m_Width - 57;
    y = 45 + 66 * (page % 5);
}

void COptionsGump::GetWorkingRows(int32_t& top, int32_t& bottom) const {
    // The tabs are painted into the frame and are not children, so GetChildRows does not count
    // them; the first tab's top is added by hand.
    GetChildRows(this, top, bottom);
    int32_t tabX = 0, tabY = 0;
    TabPosition(0, tabX, tabY);
    top = std::min(top, tabY);
}

// ---- drawing ------------------------------------------------------------------------

void COptionsGump::Render() {
    // Paints the frame anew from nothing, so it can follow any change of tab, row or value. Child
    // controls are not part of it; Draw adds them on top.
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), 0);
    DrawNinePieceFrameAt(50, 0, 550, 450, kFrameArt, *frame, true);
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    for (int32_t page = 0; page < kOptionsTabCount; ++page) {
        const int32_t art = TabArt(page);
        if (!art) continue;
        int32_t x = 0, y = 0;
        TabPosition(page, x, y);
        DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), whole, x, y, frame->Pixels(), frame->Width(),
                           frame->Height());
    }
    if (m_CurrentTab >= 0 && m_CurrentTab < kOptionsTabCount) {
        const std::u16string& title = m_TabTitles[m_CurrentTab];
        int32_t width = 0, height = 0, baseline = 0;
        {
            // Closed before the title is drawn. The measured width centres it: 100 in a window 640
            // wide starts at x 270.
            COptionTextScope scope;
            MeasureUnicodeText(title.c_str(), width, height, baseline);
        }
        DrawOptionText(*frame, title, (m_Width - width) / 2, 20, m_Width, whole);
        DrawOptionText(*frame, m_TabTexts[m_CurrentTab], 70, 50, m_Width - 150, whole);
        int32_t y = kOptionsRowsTop;
        const std::vector<COptionItem*> rows = RowsOfPage(m_CurrentTab);
        // Shows whole rows from m_FirstRow on and stops at the first that would cross the bottom.
        // OnLeftDown walks the rows by the same rules, and a change here must be made there too,
        // or presses would land on other rows than those shown.
        for (size_t n = static_cast<size_t>(std::max(m_FirstRow, 0)); n < rows.size(); ++n) {
            const int32_t height = rows[n]->Height();
            if (y + height > kOptionsRowsBottom) break;
            rows[n]->Draw(*frame, y, whole);
            y += height;
        }
    }
}

void COptionsGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawGumpSurface(update);
    if (m_Minimized) return;
    // Goes from the last child to the first, so an earlier child is drawn over a later one. A
    // child shows when its page is 0 or equals m_Page; this is how the prompt and the password
    // page come and go.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        if (child->m_Page == 0 || child->m_Page == m_Page) child->Draw(update);
}

// ---- scrolling ----------------------------------------------------------------------

void COptionsGump::ScrollTo(int32_t position, int32_t extent) {
    if (position == m_FirstRow) return;
    // A bar with no length to pass keeps the rows where they are.
    if (extent <= 0) return;
    // Scales the thumb's place to a row: position 30 of 120 with 8 as the last first row gives 30
    // * 8 / 120 = row 2. The product is taken in 64 bits and the result held within the rows.
    m_FirstRow = std::clamp(static_cast<int32_t>(static_cast<int64_t>(position) * m_LastFirstRow / extent), 0,
                            m_LastFirstRow);
    Render();
}

// Moves by one row and stops at either end without repainting. The thumb is told the new row so
// that it stays in step with the page.
void COptionsGump::ScrollByLine(bool down) {
    if (down && m_FirstRow < m_LastFirstRow)
        ++m_FirstRow;
    else if (!down && m_FirstRow > 0)
        --m_FirstRow;
    else
        return;
    if (m_ScrollBar && m_ScrollBar->m_Thumb) m_ScrollBar->m_Thumb->SetPosition(m_FirstRow, m_LastFirstRow);
    Render();
}

void COptionsGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    ScrollTo(position, extent);
}

// ---- pages --------------------------------------------------------------------------

void COptionsGump::SetPage(int32_t page) {
    if (page == m_CurrentTab) return;
    // Leaving a special page hides its controls, since no child of that page matches m_Page any
    // more.
    if (m_CurrentTab == kOptionsMacroPage || m_CurrentTab == kOptionsFilterPage) m_Page = 0;
    m_CurrentTab = page;
    m_FirstRow = 0;
    // The special pages do not scroll. Elsewhere the last row can be brought to the top: 12 rows
    // give 11.
    if (page == kOptionsMacroPage || page == kOptionsFilterPage)
        m_LastFirstRow = 0;
    else
        m_LastFirstRow = std::max(RowCountOfPage(page) - 1, 0);
    if (m_ScrollBar && m_ScrollBar->m_Thumb) m_ScrollBar->m_Thumb->SetPosition(0, m_LastFirstRow);
    Render();
    if (page == kOptionsMacroPage) m_Page = kOptionsMacroPage;
    if (page == kOptionsFilterPage) {
        // While the filter is guarded, its page stays behind the prompt until the password is given.
        const bool guarded = FilterGuarded();
        m_Page = guarded ? kOptionsPasswordPromptPage : kOptionsFilterPage;
        if (guarded) {
            // Clears what an earlier visit left typed. The entry exists here, because
            // FilterGuarded is false without it.
            m_PromptEntry->SetText("");
            m_PromptEntry->Redraw();
        }
    }
}

// ---- mouse --------------------------------------------------------------------------

void COptionsGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_Pressed = 1;
    // Kept as the point by which a drag holds the window.
    m_PressX = x;
    m_PressY = y;
    m_PressedItem = nullptr;
    // Tabs are tried before rows. A press must hit a pixel of the tab's art that is not
    // see-through, so the clear corners of its rectangle fall through to the rows.
    for (int32_t page = 0; page < kOptionsTabCount; ++page) {
        const int32_t art = TabArt(page);
        if (!art) continue;
        int32_t left = 0, top = 0, width = 0, height = 0;
        TabPosition(page, left, top);
        if (!GetGumpArtSize(static_cast<uint32_t>(art), width, height)) continue;
        if (x < left || y < top || x >= left + width || y >= top + height) continue;
        if (GetGumpArtPixel(static_cast<uint32_t>(art), x - left, y - top) == 0) continue;
        SetPage(page);
        return;
    }
    int32_t top = kOptionsRowsTop;
    const std::vector<COptionItem*> rows = RowsOfPage(m_CurrentTab);
    for (size_t n = static_cast<size_t>(std::max(m_FirstRow, 0)); n < rows.size(); ++n) {
        const int32_t height = rows[n]->Height();
        if (top + height > kOptionsRowsBottom) break;
        // The height alone selects the row; the row itself judges x.
        if (y >= top && y < top + height) {
            // Click runs code outside this window. If the window is gone when it returns, neither
            // the members nor the rows may be touched, and the handle tells.
            const CObjectHandle<CGump> self(this);
            const bool holds = rows[n]->Click(x, y, top);
            if (!IsGumpOpen(self)) return;
            if (holds) {
                m_PressedItem = rows[n];
                // Kept because a drag may leave the row, while Click still needs the top it was
                // pressed at.
                m_PressedTop = top;
            }
            return;
        }
        top += height;
    }
}

void COptionsGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Pressed) return;
    // A held row gets each move as a new Click with its old top, which is how a slider follows the
    // mouse.
    if (m_PressedItem) {
        m_PressedItem->Click(x, y, m_PressedTop);
        return;
    }
    // Without a held row the window itself moves. The positions count from the window's corner, so
    // the press point stays valid as it goes: pressed at x 40 and now at 47, it moves by 7.
    MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
}

void COptionsGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    m_PressedItem = nullptr;
    ReleaseGumpCapture();
}

// ---- the filter page ----------------------------------------------------------------

void COptionsGump::PlaceLabels(int32_t page, const int32_t (*places)[2], int32_t count) {
    // Row n goes to place n, so the order of the rows in the table decides where a label lands. A
    // row with an empty label still uses up its place.
    int32_t n = 0;
    bool told = false;
    for (COptionItem* row : RowsOfPage(page)) {
        if (n >= count) {
            // One report for each call, however many labels are left over.
            if (!told) {
                told = true;
                ReportMessage("The options page %d has more labels than places; the rest are not shown.",
                              page);
            }
            continue;
        }
        AddTextBlock(this, row->m_Label, places[n][0], places[n][1], static_cast<uint8_t>(page));
        ++n;
    }
}

void COptionsGump::BuildFilterPage() {
    // The prompt is built if the guard is on when the window opens. Without it FilterGuarded is
    // false, so switching the guard on in this window does not lock its own filter page.
    if (g_OptionFilterPWOn) {
        m_PromptEntry = AddEntry(this, 210, 171, 2440, true, kOptionsPasswordPromptPage);
        m_PromptButton = AddButton(this, 272, 203, 2450, 2451, 2452, 1, kOptionsPasswordPromptPage);
    }
    // Room for a full list and the "(new)" row, so that applying never drops a name.
    m_IgnoreList = new CEditListGump(291, 141, 0, 0, 2433, kIgnoreCapacity + 1);
    m_IgnoreList->m_Page = kOptionsFilterPage;
    m_IgnoreList->m_UpButton->m_X -= 6;
    m_IgnoreList->m_DownButton->m_X -= 6;
    CGump::Attach(m_IgnoreList, this, 0);
    for (int32_t n = 0; n < std::min(g_IgnoreCount, kIgnoreCapacity); ++n) {
        // One byte longer than the record's name and zeroed, so a name that fills its record still
        // ends in a terminator.
        char name[kIgnoreNameSize + 1] = {};
        std::memcpy(name, g_IgnoreList[n].name, kIgnoreNameSize);
        m_IgnoreList->AddEntry(name, static_cast<int32_t>(g_IgnoreList[n].serial));
    }
    // Must stay the last row: ApplyAll leaves the last row out when it stores the names.
    m_IgnoreList->AddEntry("(new)", 0);

    PlaceLabels(kOptionsFilterPage, kFilterLabelPlaces, static_cast<int32_t>(std::size(kFilterLabelPlaces)));
    m_ObscenitySwitch = AddSwitch(this, 128, 110, g_OptionObscenityFilter != 0, kOptionsFilterPage);
    m_PasswordSwitch = AddSwitch(this, 128, 242, g_OptionFilterPWOn != 0, kOptionsFilterPage);

    m_WordList =
        new CUnicodeEditListGump(122, 141, 0, 0, 2431, kObscenityWordCapacity + 1, kObscenityRowLength);
    // Starts out of sight; command 2 brings it to the filter page in place of the button and its
    // label. The list has one row more than the capacity, for the empty row at its end.
    m_WordList->m_Page = kOptionsHiddenPage;
    CGump::Attach(m_WordList, this, 0);
    for (int32_t n = 0; n < std::min(g_ObscenityWordCount, kObscenityWordCapacity); ++n) {
        char16_t word[kObscenityWordSize] = {};
        // Copies all but the last character of the record; the zeroed array supplies the
        // terminator.
        std::copy_n(g_ObscenityWords[n], kObscenityWordSize - 1, word);
        m_WordList->AddEntry(word, 0);
    }
    // The row for a new word. ApplyAll skips empty rows wherever they stand, so it is not stored.
    m_WordList->AddEntry(u"", 0);

    m_WordListButton = AddButton(this, 122, 141, 210, 211, 0, 2, kOptionsFilterPage);
    static const char kEditLabel[] = "Click to edit Profanity List";
    int32_t width = 0, height = 0, baseline = 0;
    // If the text cannot be measured there is no label, and m_WordListLabel is tested before it is
    // used.
    if (WrapFontText(1, kEditLabel, 152, width, height, baseline, 0) && width > 0 && height > 0) {
        // Rounded up to an even width: 101 becomes 102 and 100 stays.
        width = std::min((width + 1) & ~1, 1024);
        height = std::min(height, 1024);
        CPixelBuffer block(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
        DrawFontTextWrapped(0, 0, 1, kControlHue, kEditLabel, 152, block.Pixels(), width,
                            Rect{0, 0, width, height}, 0, 0, false);
        m_WordListLabel = new CDumbGump(132, 160, 0, width, height, 0, block.Pixels(), -1);
        m_WordListLabel->m_Page = kOptionsFilterPage;
        CGump::Attach(m_WordListLabel, this, 0);
    }
    // Command 3 opens the page with the two entries below, 4 leaves it and 5 stores the new
    // password.
    m_ChangePasswordButton = AddButton(this, 300, 242, 2472, 2473, 2474, 3, kOptionsFilterPage);
    m_NewPassword = AddEntry(this, 213, 145, 2440, true, kOptionsChangePasswordPage);
    m_ConfirmPassword = AddEntry(this, 212, 193, 2440, true, kOptionsChangePasswordPage);
    m_CancelChangeButton = AddButton(this, 234, 227, 2455, 2454, 2453, 4, kOptionsChangePasswordPage);
    m_ConfirmChangeButton = AddButton(this, 305, 226, 2450, 2451, 2452, 5, kOptionsChangePasswordPage);
}

bool COptionsGump::FilterGuarded() const {
    // CheckPrompt sets m_FilterUnlocked, after which later visits to the filter page in this
    // window skip the prompt.
    return m_PromptEntry && g_OptionFilterPWOn && !m_FilterUnlocked;
}

void COptionsGump::CheckPrompt() {
    if (!m_PromptEntry) return;
    // Compared exactly, letter case included; the password is never reported.
    if (m_PromptEntry->GetText() != std::string_view(g_FilterPassword)) {
        OpenMessageBox("Password incorrect!", this, 0, 0, 0, 0);
        return;
    }
    m_FilterUnlocked = 1;
    m_PromptEntry->SetText("");
    m_Page = kOptionsFilterPage;
}

// Takes effect at once, without waiting for ApplyAll, and closing the window by command 20 does
// not undo it. Whether the guard is on is a separate matter, kept in m_PasswordSwitch. When the
// two entries differ nothing is stored and the page stays open.
void COptionsGump::ChangePassword() {
    const std::string first = m_NewPassword->GetText();
    const std::string second = m_ConfirmPassword->GetText();
    if (first != second) {
        OpenMessageBox("Passwords did not match!", this, 0, 0, 0, 0);
        return;
    }
    // Cut to the buffer if it is too long, and terminated in any case.
    std::snprintf(g_FilterPassword, sizeof g_FilterPassword, "%s", first.c_str());
    // Stored as the settings reader expects it: scrambled like every password of "qm.cfg".
    char stored[sizeof g_FilterPassword] = {};
    // Scrambling works in place, so it is done on a copy: CheckPrompt compares against the plain
    // text in g_FilterPassword.
    std::snprintf(stored, sizeof stored, "%s", g_FilterPassword);
    ScrambleConfigString(stored);
    WriteConfigKey(kKeyFilterPassword, stored);
    std::memset(stored, 0, sizeof stored);
    m_NewPassword->SetText("");
    m_ConfirmPassword->SetText("");
    m_Page = kOptionsFilterPage;
}

// ---- the macro page -----------------------------------------------------------------

void COptionsGump::BuildMacroPage() {
    // tail points at the link to fill next, first the head and then each copy's next, so the first
    // macro needs no case of its own and the order is kept.
    CMacro** tail = &m_Macros;
    for (const CMacro* macro = g_MacroList; macro; macro = macro->next) {
        *tail = CopyMacro(*macro);
        tail = &(*tail)->next;
    }
    // With no macros at all, one blank macro gives the fields something to edit.
    if (!m_Macros) m_Macros = new CMacro;
    m_CurrentMacro = m_Macros;
    m_CommandList = new CMacroListGump(130, 220, 314, 70, 0, 10);
    m_CommandList->m_Page = kOptionsMacroPage;
    CGump::Attach(m_CommandList, this, 0);
    // Command 10 adds a macro, 11 deletes the current one, and 12 and 13 step to the one before
    // and after.
    AddButton(this, 162, 111, 2460, 2461, 2462, 10, kOptionsMacroPage);
    AddButton(this, 215, 111, 2463, 2464, 2465, 11, kOptionsMacroPage);
    AddButton(this, 283, 111, 2466, 2467, 2468, 12, kOptionsMacroPage);
    AddButton(this, 367, 111, 2469, 2470, 2471, 13, kOptionsMacroPage);
    m_ShiftSwitch = AddSwitch(this, 258, 130, false, kOptionsMacroPage);
    m_AltSwitch = AddSwitch(this, 258, 158, false, kOptionsMacroPage);
    m_CtrlSwitch = AddSwitch(this, 258, 186, false, kOptionsMacroPage);
    m_KeyEntry = new CInputControlGump(kSizedFromArt, 143, 163, 0, 2443, 0, kInputTextMode, kPasswordLength,
                                       kControlFont, kControlHue, 1, 0, 0);
    m_KeyEntry->m_Page = kOptionsMacroPage;
    CGump::Attach(m_KeyEntry, this, 0);
    PlaceLabels(kOptionsMacroPage, kMacroLabelPlaces, static_cast<int32_t>(std::size(kMacroLabelPlaces)));
    // Last, because it fills the controls made above.
    RefreshMacroFields();
}

void COptionsGump::FreeMacros() {
    while (m_Macros) {
        CMacro* next = m_Macros->next;
        delete m_Macros;
        m_Macros = next;
    }
    // Pointed into the freed list. An empty list is fine here, as the loop then does nothing.
    m_CurrentMacro = nullptr;
}

// Shows the current macro in the controls. Controls not built yet are passed over, and without a
// current macro the key is blank, the switches are off and the list has one empty line.
void COptionsGump::RefreshMacroFields() {
    if (m_KeyEntry) {
        m_KeyEntry->SetText(m_CurrentMacro ? GetMacroKeyDataName(m_CurrentMacro->keyWord).c_str() : "");
        m_KeyEntry->Redraw();
    }
    const std::pair<CToggleControlGump*, uint32_t> switches[] = {
        {m_CtrlSwitch, m_CurrentMacro ? m_CurrentMacro->ctrl : 0},
        {m_AltSwitch, m_CurrentMacro ? m_CurrentMacro->alt : 0},
        {m_ShiftSwitch, m_CurrentMacro ? m_CurrentMacro->shift : 0}};
    for (const auto& [toggle, flag] : switches) {
        if (!toggle) continue;
        toggle->m_Checked = flag ? 1 : 0;
        toggle->Redraw();
    }
    if (!m_CommandList) return;
    // Every line goes, the empty one too (removing a line would put a fresh one in its place).
    for (CMacroCmdGump* row : m_CommandList->GetRows())
        delete row;
    if (m_CommandList->m_ScrollUpButton) m_CommandList->m_ScrollUpButton->m_Visible = 0;
    if (m_CommandList->m_ScrollDownButton) m_CommandList->m_ScrollDownButton->m_Visible = 0;
    // Held to the limit because it indexes actions below.
    const uint32_t count =
        m_CurrentMacro ? std::min<uint32_t>(m_CurrentMacro->actionCount, kMacroActionLimit) : 0;
    for (uint32_t n = 0; n < count; ++n) {
        const CMacroAction& action = m_CurrentMacro->actions[n];
        m_CommandList->AddRow(action.type, action.parameter,
                              action.text.empty() ? nullptr : action.text.c_str());
    }
    // An empty line after the last action lets one more be chosen. At the limit there is no room
    // for it.
    if (count < static_cast<uint32_t>(kMacroActionLimit)) m_CommandList->AddRow(0, 0, nullptr);
}

void COptionsGump::ReleaseKeyEntryFocus() {
    if (m_KeyEntry && g_FocusGump == m_KeyEntry) ReleaseGumpFocus();
}

void COptionsGump::OnChildChanged(CGump* child) {
    if (m_ScrollBar && child == m_ScrollBar) {
        // The bar reports 1 for down; any other number scrolls up.
        ScrollByLine(m_ScrollBar->m_ReportedId == 1);
        return;
    }
    // Edits without a macro to hold them go nowhere.
    if (!m_CurrentMacro || !child) return;
    if (child == m_KeyEntry) {
        m_CurrentMacro->virtualKey = g_CapturedKeyCode;
        m_CurrentMacro->keyWord = g_CapturedKeyData;
        // Shows the name of the new key, and rebuilds the switches and command lines from the
        // macro as well.
        RefreshMacroFields();
    } else if (child == m_CtrlSwitch) {
        m_CurrentMacro->ctrl = m_CtrlSwitch->m_Checked ? 1 : 0;
    } else if (child == m_AltSwitch) {
        m_CurrentMacro->alt = m_AltSwitch->m_Checked ? 1 : 0;
    } else if (child == m_ShiftSwitch) {
        m_CurrentMacro->shift = m_ShiftSwitch->m_Checked ? 1 : 0;
    } else if (child == m_CommandList) {
        // Rebuilds all actions from the lines shown. Lines of type 0 are passed over, so gaps
        // close: types 3, 0, 5 are stored as 3, 5 with a count of 2.
        uint32_t count = 0;
        for (CMacroCmdGump* row : m_CommandList->GetRows()) {
            if (count >= static_cast<uint32_t>(kMacroActionLimit)) break;
            const int32_t type = row->GetAction();
            if (type == 0) continue;
            CMacroAction& action = m_CurrentMacro->actions[count++];
            action = CMacroAction{};
            action.type = type;
            // A line without a chooser has no argument to ask for, so its parameter is 0.
            action.parameter = row->m_ArgumentChooser ? row->GetArgument() : 0;
            action.text = row->GetText();
        }
        // Clears the places after the last action, so that nothing of a longer earlier list
        // remains there.
        for (uint32_t n = count; n < static_cast<uint32_t>(kMacroActionLimit); ++n)
            m_CurrentMacro->actions[n] = CMacroAction{};
        m_CurrentMacro->actionCount = count;
    }
}

// ---- commands -----------------------------------------------------------------------

void COptionsGump::OnCommand(int32_t id) {
    // These commands change which macro is current. The key field gives up the focus first, since
    // a key captured afterwards would go to the macro that is current then.
    if (id >= 10 && id <= 13) ReleaseKeyEntryFocus();
    switch (id) {
    case 1:
        CheckPrompt();
        break;
    case 2:
        // Trades the button and its label for the word list by changing their pages; the list then
        // stays in view on the filter page until the window closes.
        if (m_WordListButton) m_WordListButton->m_Page = kOptionsHiddenPage;
        if (m_WordListLabel) m_WordListLabel->m_Page = kOptionsHiddenPage;
        if (m_WordList) m_WordList->m_Page = kOptionsFilterPage;
        break;
    case 3:
        m_Page = kOptionsChangePasswordPage;
        // Emptied on each opening, since command 4 leaves whatever was typed in them.
        m_NewPassword->SetText("");
        m_NewPassword->Redraw();
        m_ConfirmPassword->SetText("");
        m_ConfirmPassword->Redraw();
        break;
    case 4:
        m_Page = kOptionsFilterPage;
        break;
    case 5:
        ChangePassword();
        break;
    case 10: {
        auto* macro = new CMacro;
        CMacro** tail = &m_Macros;
        // New macros go to the end of the list, found through the link that is still empty.
        while (*tail)
            tail = &(*tail)->next;
        *tail = macro;
        m_CurrentMacro = macro;
        RefreshMacroFields();
        break;
    }
    case 11: {
        // Unlinks the macro before deleting it. The list is linked one way, so the macro before is
        // found by walking; if there is none, the head itself moves on.
        if (!m_CurrentMacro) break;
        CMacro* previous = nullptr;
        for (CMacro* macro = m_Macros; macro && macro != m_CurrentMacro; macro = macro->next)
            previous = macro;
        CMacro* gone = m_CurrentMacro;
        (previous ? previous->next : m_Macros) = gone->next;
        // The next macro becomes current, or the one before if the last was deleted: of A, B, C,
        // deleting B leaves C current. When none is left it is null, and OnChildChanged drops
        // edits until command 10 adds one.
        m_CurrentMacro = gone->next ? gone->next : previous;
        delete gone;
        RefreshMacroFields();
        break;
    }
    case 12: {
        CMacro* previous = nullptr;
        for (CMacro* macro = m_Macros; macro && macro != m_CurrentMacro; macro = macro->next)
            previous = macro;
        // On the first macro there is none before, and the command does nothing.
        if (m_CurrentMacro && previous) {
            m_CurrentMacro = previous;
            RefreshMacroFields();
        }
        break;
    }
    case 13:
        if (m_CurrentMacro && m_CurrentMacro->next) {
            m_CurrentMacro = m_CurrentMacro->next;
            RefreshMacroFields();
        }
        break;
    case 20:
        // Edits not applied go with the window. Nothing after this may touch a member.
        delete this;
        break;
    case 21: {
        // ApplyAll repaints and may open a message box. Should the window be gone when it returns,
        // the handle keeps it from being deleted twice.
        const CObjectHandle<CGump> self(this);
        ApplyAll();
        if (IsGumpOpen(self)) delete this;
        break;
    }
    case 22:
        ApplyAll();
        break;
    case 23:
        ResetPageToDefaults();
        break;
    default:
        break;
    }
}

// ---- reset and apply ----------------------------------------------------------------

void COptionsGump::ResetPageToDefaults() {
    // Behind its prompt the filter page is out of reach: its defaults (the filter off, the
    // word list empty) would otherwise be taken without the password by the next apply.
    if (m_CurrentTab == kOptionsFilterPage && FilterGuarded()) return;
    // Rows whose value changes set this through MarkChanged, so the page is painted once after all
    // of them, or not at all.
    m_NeedsRedraw = 0;
    for (COptionItem* row : RowsOfPage(m_CurrentTab))
        row->ResetToDefault();
    if (m_NeedsRedraw) Render();
    // The filter page also resets controls that are not rows: the obscenity switch and the word
    // list. The ignore list and the password switch keep what they show, and nothing reaches the
    // globals before ApplyAll.
    if (m_CurrentTab != kOptionsFilterPage || !m_ObscenitySwitch || !m_WordList) return;
    m_ObscenitySwitch->m_Checked = 0;
    m_ObscenitySwitch->Redraw();
    // A fresh list with its one empty row, where the old one stood.
    const uint8_t page = m_WordList->m_Page;
    delete m_WordList;
    m_WordList =
        new CUnicodeEditListGump(122, 141, 0, 0, 2431, kObscenityWordCapacity + 1, kObscenityRowLength);
    // The old list's page is kept, so the new one is hidden or shown just as that was.
    m_WordList->m_Page = page;
    CGump::Attach(m_WordList, this, 0);
    m_WordList->AddEntry(u"", 0);
}

void COptionsGump::ApplyAll() {
    // Cleared before the rows write their options, so that what is found at the end comes from
    // this apply alone.
    g_OptionsNeedRestart = 0;
    for (const auto& item : m_Items)
        item->Apply();

    // The runner would go on in records that are freed now.
    g_MacroRunning = 0;
    g_CurrentMacro = nullptr;
    g_MacroStep = 0;
    while (g_MacroList) {
        CMacro* next = g_MacroList->next;
        delete g_MacroList;
        g_MacroList = next;
    }
    g_MacroCount = 0;
    CMacro** tail = &g_MacroList;
    // The game gets copies of its own, so the window can go on editing after an apply, and freeing
    // its list later leaves the game's untouched.
    for (const CMacro* macro = m_Macros; macro; macro = macro->next) {
        *tail = CopyMacro(*macro);
        tail = &(*tail)->next;
        ++g_MacroCount;
    }
    SaveMacros();

    // The filter globals are rewritten as a whole or left alone: with a control missing, its list
    // would be stored empty.
    if (m_PasswordSwitch && m_IgnoreList && m_ObscenitySwitch && m_WordList) {
        g_OptionFilterPWOn = m_PasswordSwitch->m_Checked ? 1 : 0;
        g_IgnoreCount = 0;
        // Stops one short of the end to leave out the "(new)" row: of 4 rows, 0 to 2 are stored.
        for (int32_t n = 0; n + 1 < m_IgnoreList->RowCount() && g_IgnoreCount < kIgnoreCapacity; ++n) {
            const CInputControlGump* row = m_IgnoreList->RowAt(n);
            CIgnoreEntry& entry = g_IgnoreList[g_IgnoreCount++];
            // Reset first, so nothing of the entry that stood here before is left behind a shorter
            // name.
            entry = CIgnoreEntry{};
            std::snprintf(entry.name, sizeof entry.name, "%s", row->GetText().c_str());
            entry.serial = static_cast<uint32_t>(row->m_Number);
        }
        g_OptionObscenityFilter = m_ObscenitySwitch->m_Checked ? 1 : 0;
        g_ObscenityWordCount = 0;
        // Looks at all rows, the last one included, because the empty ones are dropped inside the
        // loop.
        for (int32_t n = 0; n < m_WordList->RowCount() && g_ObscenityWordCount < kObscenityWordCapacity;
             ++n) {
            const std::u16string& word = m_WordList->RowAt(n)->GetText();
            if (word.empty()) continue;
            char16_t* stored = g_ObscenityWords[g_ObscenityWordCount++];
            // Zeroed in full, then filled with at most all but one character, so each word ends in
            // a terminator and keeps nothing of a longer one before it.
            std::fill_n(stored, kObscenityWordSize, u'\0');
            std::copy_n(word.begin(), std::min<size_t>(word.size(), kObscenityWordSize - 1), stored);
        }
    }
    // The saving functions are not handed the new values, so they must come after the globals
    // above are written.
    SaveFilterLists(0);
    SaveFilterLists(1);
    SaveOptions();
    SaveDesktop();
    RepaintAll();
    if (g_OptionsNeedRestart) {
        // The notice is entry 0 of the table, read by BuildPagesFrom. The local copy keeps the
        // text independent of the window while the box opens.
        const std::u16string notice = m_WindowTitle;
        OpenMessageBox(notice.c_str(), this, 0, 0, 0);
    }
}

COptionsGump* CreateOptionsGump() {
    return new COptionsGump;
}
