// The chat's prompt dialog (declared in chat_gump.h).
#include <algorithm>

#include "community/chat.h"
#include "community/chat_gump.h"
#include "graphics/pixel/art.h"
#include "gump/button.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/text_list.h"
#include "net/network_poll.h"
#include "settings/options.h"

namespace {

constexpr int32_t kWidth = 200;
constexpr int32_t kRowHeight = 18;
constexpr int32_t kCancelArt = 2708, kCancelPressedArt = 2709;
constexpr int32_t kOkArt = 2714, kOkPressedArt = 2715;
constexpr int32_t kTextColour = 0x7C1F;
constexpr int32_t kLabelColour = 0x7FE0;
constexpr int32_t kEntryColour = 0x7FFF;

// Indexes into m_Panels. Layout places each strip through these names, so the names and the array
// size must stay in step.
enum Panel { kTop, kBottom, kLeft, kRight, kBelowText, kBelowEntry, kAboveButtons };

// A null text becomes an empty line, so the list holds one line that can be measured or edited.
CTextListGump* MakeLine(CGump* parent, const char16_t* text, int32_t colour) {
    auto* list = new CTextListGump(parent, 1, 0, 1, 0, g_OptionChatColorDialogBackground);
    list->AddLine(text ? text : u"", colour, colour, -1, -1, nullptr);
    return list;
}

// The command number travels in m_ControlId; OnCommand takes 0 as Cancel and 1 as OK.
CButtonGump* MakeButton(CGump* parent, int32_t art, int32_t pressed, int32_t command) {
    auto* button = new CButtonGump(0, 0, 0, kPushButton, 0, &CGump::CommandCallback, art, pressed, 0);
    button->m_ControlId = command;
    button->m_ReportId = 1;
    CGump::Attach(button, parent, 0);
    return button;
}

// The label's width and a small gap, or 0 for no label.
int32_t LabelWidth(CTextListGump* label) {
    return label ? label->GetEditTextWidth() : 0;
}

} // namespace

// The height depends on how tall the text turns out, so the prompt starts on a surface one pixel
// high, measures the text, and then creates the surface again at its final size. With a border 4
// high, an OK button 20 high and text 36 high, one entry gives 36 + 20 + 16 + 18 = 90; a second
// entry adds 4 + 18 for 112. SetPromptText repeats this sum, so both must change together.
CChatPromptGump::CChatPromptGump(CGump* parent, int32_t id, const char16_t* text, const char16_t* label1,
                                 const char16_t* label2)
    : m_Id(id) {
    m_TypeName = "chat prompt gump";
    const int32_t topHeight = GetGumpArtHeight(kBorderTopArt);
    const int32_t side = GetGumpArtWidth(kBorderSideArt);
    const int32_t okHeight = GetGumpArtHeight(kOkArt);
    m_Width = m_Pitch = kWidth;
    m_Height = 1;
    CreateSurface(m_Width, m_Height);
    for (CBorderPanelGump*& panel : m_Panels)
        panel = new CBorderPanelGump(this);
    m_Text = new CTextListGump(this, 1, 0, 1, 0, g_OptionChatColorDialogBackground);
    m_Text->SetRect(side, topHeight, std::max(kWidth - 2 * side, 1), 1);
    m_Text->AddLine(text ? text : u"", kTextColour, kTextColour, -1, -1, nullptr);
    m_TextHeight = m_Text->GetLastLineHeight();
    m_Label1 = MakeLine(this, label1, kLabelColour);
    m_Entry1 = MakeLine(this, u"", kEntryColour);
    // A null label2 means a prompt with one entry. The other methods test m_Entry2, not the label,
    // to tell the two forms apart.
    if (label2) {
        m_Label2 = MakeLine(this, label2, kLabelColour);
        m_Entry2 = MakeLine(this, u"", kEntryColour);
    }
    m_CancelButton = MakeButton(this, kCancelArt, kCancelPressedArt, 0);
    m_OkButton = MakeButton(this, kOkArt, kOkPressedArt, 1);

    m_Height = m_TextHeight + okHeight + 4 * topHeight + kRowHeight;
    if (m_Entry2) m_Height += topHeight + kRowHeight;
    CreateSurface(m_Width, m_Height);
    // With a valid parent the prompt is centred in it and answers to it. Otherwise m_Owner is not
    // set here, the prompt is centred on the point 320, 240, and LeaveOwnerLists takes the path
    // that sends a chat request.
    if (parent && IsValidObject(parent)) {
        m_Owner = parent;
        m_X = parent->m_Width / 2 - m_Width / 2;
        m_Y = parent->m_Height / 2 - m_Height / 2;
        Attach(this, parent, 0);
    } else {
        m_X = 320 - m_Width / 2;
        m_Y = 240 - m_Height / 2;
        Attach(this, nullptr, 0);
    }
    // Layout reads the final height and the button sizes, so it comes after the panels, lines and
    // buttons exist.
    Layout();
    FocusEntry(m_Entry1);
}

// The global is cleared only while it still points here, so a newer name prompt stored there is
// kept.
CChatPromptGump::~CChatPromptGump() {
    if (g_ChatNamePrompt == this) g_ChatNamePrompt = nullptr;
}

// OnCommand and OnSubmitLine clear m_Cancelled before they delete the prompt; if the flag is still
// set here, the owner hears of a cancel. Both texts are copied first, so the strings passed on do
// not depend on the entry lines.
void CChatPromptGump::LeaveOwnerLists() {
    // The answer goes as the prompt ends, not when its memory goes after the press that ended it:
    // what the owner or the server does with it may open the next prompt within the same call.
    const std::u16string first = m_Entry1 ? m_Entry1->GetEditText() : std::u16string();
    const std::u16string second = m_Entry2 ? m_Entry2->GetEditText() : std::u16string();
    if (m_Owner) {
        // A window that ends itself (this prompt with it) no longer answers: nothing is reported.
        CGump* owner = m_Owner.Live();
        // A prompt with one entry passes null as the second text, which lets the owner tell it
        // from a second entry left empty.
        if (CUnicodeWindowGump* window = IsGumpNotEnding(owner) ? ::AsUnicodeWindow(owner) : nullptr) {
            if (m_Cancelled)
                window->OnPromptCancelled(this);
            else
                window->OnPromptResult(this, first.c_str(), m_Entry2 ? second.c_str() : nullptr);
        }
    } else if (!m_Cancelled && !g_SuppressDisconnect) {
        // Without an owner the first entry is the name to open chat with. A cancelled prompt sends
        // nothing, and neither does one that ends while g_SuppressDisconnect is set.
        SendOpenChatRequest(first);
    }
    CUnicodeWindowGump::LeaveOwnerLists();
}

// Stacks border, text, border, entry row, border, buttons, border. With a border 4, text 36,
// buttons 20 and height 90, the strip below the text is at 40, the row at 44, the next strip at
// 62, the buttons at 66 and the bottom strip at 86.
void CChatPromptGump::Layout() {
    const int32_t a = GetGumpArtHeight(kBorderTopArt);
    const int32_t b = GetGumpArtWidth(kBorderSideArt);
    const int32_t okHeight = GetGumpArtHeight(kOkArt);
    const int32_t W = m_Width, H = m_Height, T = m_TextHeight;
    m_Panels[kTop]->SetStrip(false, kBorderTopArt, 0, 0, W);
    m_Panels[kBottom]->SetStrip(false, kBorderTopArt, 0, H - a, W);
    m_Panels[kLeft]->SetStrip(true, kBorderSideArt, 0, a, H - 2 * a);
    m_Panels[kRight]->SetStrip(true, kBorderSideArt, W - b, a, H - 2 * a);
    m_Panels[kBelowText]->SetStrip(false, kBorderTopArt, b, T + a, W - 2 * b);
    m_Panels[kBelowEntry]->SetStrip(false, kBorderTopArt, b, T + 2 * a + kRowHeight, W - 2 * b);
    // With one entry the strip below it already borders the buttons, so this one is hidden.
    m_Panels[kAboveButtons]->m_Visible = m_Entry2 ? 1 : 0;
    if (m_Entry2) m_Panels[kAboveButtons]->SetStrip(false, kBorderTopArt, b, H - 2 * a - okHeight, W - 2 * b);

    m_Text->SetRect(b, a, std::max(W - 2 * b, 1), std::max(T, 1));
    // The entry starts where its label ends and takes the rest of the row. With a side border of 4
    // and a label 60 wide, it starts at 64 and is 200 - 4 - 64 = 132 wide. An empty label is
    // hidden and leaves the whole row to the entry.
    auto row = [&](CTextListGump* label, CTextListGump* entry, int32_t y) {
        const int32_t width = LabelWidth(label);
        label->SetRect(b, y, std::max(width, 1), kRowHeight);
        label->m_Visible = width > 0 ? 1 : 0;
        entry->SetRect(b + width, y, std::max(W - b - (b + width), 1), kRowHeight);
    };
    row(m_Label1, m_Entry1, T + 2 * a);
    // The second row is placed from the bottom up. In a prompt 112 high with the sizes above it
    // starts at 112 - 8 - 20 - 18 = 66, right under the strip at 62.
    if (m_Entry2) row(m_Label2, m_Entry2, H - 2 * a - okHeight - kRowHeight);
    m_CancelButton->m_X = W - m_CancelButton->m_Width - b;
    m_CancelButton->m_Y = H - okHeight - a;
    m_OkButton->m_X = m_CancelButton->m_X - m_OkButton->m_Width;
    m_OkButton->m_Y = H - okHeight - a;
}

// m_Focused is remembered because OnKey and CommitEdit pass their work on to that entry.
void CChatPromptGump::FocusEntry(CTextListGump* entry) {
    if (!entry) return;
    m_Focused = entry;
    SetGumpFocus(entry);
    entry->MoveCaretToEnd();
}

void CChatPromptGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    CGump::Draw(update);
    DrawChildrenOnly(this, update);
}

bool CChatPromptGump::HitTest(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CChatPromptGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
}

// A release anywhere in the prompt picks an entry by height alone: from the bottom edge of the
// first entry down it is the second, if there is one, otherwise the first.
void CChatPromptGump::OnLeftUp(int32_t, int32_t y) {
    m_MouseDown = 0;
    if (m_ClickCount == 2) m_ClickCount = 0;
    const bool second = m_Entry2 && y >= m_Entry1->m_Y + m_Entry1->m_Height;
    FocusEntry(second ? m_Entry2 : m_Entry1);
    ReleaseGumpCapture();
}

void CChatPromptGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void CChatPromptGump::OnKey(int32_t key) {
    if (m_Focused && IsValidObject(m_Focused)) m_Focused->OnKey(key);
}

// Ids other than 0 and 1 do nothing. The object is gone after the delete, so no member may be used
// past it.
void CChatPromptGump::OnCommand(int32_t id) {
    if (id == 1) {
        // An OK that cannot go on says why and keeps the prompt: closing it would look as if
        // nothing happened, or bring the same empty prompt back from the server.
        if (const char16_t* refusal = NamePromptRefusal()) {
            SetPromptText(refusal);
            FocusEntry(m_Entry1);
            return;
        }
        m_Cancelled = 0;
    }
    if (id == 0 || id == 1) delete this;
}

// Submitting a line passes the same check as OK. m_Cancelled must be cleared before the delete,
// because LeaveOwnerLists reads it while the prompt ends.
bool CChatPromptGump::OnSubmitLine(const char16_t*, CGump*) {
    if (const char16_t* refusal = NamePromptRefusal()) {
        SetPromptText(refusal);
        // The entry line keeps its text.
        return false;
    }
    m_Cancelled = 0;
    delete this;
    // The entry line sees that it went with the prompt.
    return true;
}

// Only the prompt held in g_ChatNamePrompt is checked; others accept an empty entry. A name made
// only of spaces counts as empty. Null means the prompt may close.
const char16_t* CChatPromptGump::NamePromptRefusal() const {
    if (g_ChatNamePrompt != this || g_SuppressDisconnect) return nullptr;
    const std::u16string name = m_Entry1 ? m_Entry1->GetEditText() : std::u16string();
    if (name.find_first_not_of(u' ') == std::u16string::npos)
        return u"Type the name others will see in chat, then OK.";
    if (!g_GameConnection) return u"Not connected to a game server: chat cannot open.";
    return nullptr;
}

// The window keeps its place and width and grows or shrinks at the bottom. The surface must match
// the new height before Layout moves the children.
void CChatPromptGump::SetPromptText(const char16_t* text) {
    if (!m_Text || !text) return;
    const int32_t topHeight = GetGumpArtHeight(kBorderTopArt);
    m_Text->Clear();
    m_Text->AddLine(text, kTextColour, kTextColour, -1, -1, nullptr);
    m_Text->SetRect(m_Text->m_X, m_Text->m_Y, m_Text->m_Width, 1);
    m_TextHeight = m_Text->GetLastLineHeight();
    m_Height = m_TextHeight + GetGumpArtHeight(kOkArt) + 4 * topHeight + kRowHeight;
    if (m_Entry2) m_Height += topHeight + kRowHeight;
    CreateSurface(m_Width, m_Height);
    Layout();
}

// Forgetting the entry here means later keys reach nothing until FocusEntry picks one again.
void CChatPromptGump::CommitEdit() {
    if (m_Focused && IsValidObject(m_Focused)) m_Focused->CommitEdit();
    m_Focused = nullptr;
}
