#include "gump/text_popup.h"

#include "base/ascii_case.h"
#include "base/languages.h"
#include "gump/drop_down_list.h"
#include "gump/gump.h"
#include "gump/popup_help.h"
#include "gump/text_list.h"
#include "settings/languages_setup.h"

int32_t g_TextPopupX = 0;
int32_t g_TextPopupY = 0;

namespace {

constexpr int32_t kPopupTextColour = 0x7FFF;
bool g_ClientLanguageChecked = false;

// The popup's font for the time it builds or scrolls its list.
class CPopupFont {
public:
    CPopupFont() { g_TextPopupFontActive = true; }
    ~CPopupFont() { g_TextPopupFontActive = false; }
    CPopupFont(const CPopupFont&) = delete;
    CPopupFont& operator=(const CPopupFont&) = delete;
};

} // namespace

CTextPopupGump::CTextPopupGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* text) {
    const CPopupFont font;
    m_X = x;
    m_Y = y;
    m_Width = m_Pitch = std::max(width, 1);
    m_Height = std::max(height, 1);
    m_List = new CTextListGump(this, 1, 0, 1, 0, 0);
    m_ScrollBar = new CScrollBarGump(this);
    for (CBorderPanelGump*& panel : m_Panels)
        panel = new CBorderPanelGump(this);
    m_List->AddLine(text, kPopupTextColour, 0, -1, -1, nullptr);
    LayoutBorderedList(m_Panels, m_ScrollBar, m_List, m_Width, m_Height);
    Attach(this, nullptr, 0);
    m_Dragging = 0;
    if (g_PopupHelpSticky) {
        m_X = g_TextPopupX;
        m_Y = g_TextPopupY;
        // The attach put the popup clear of the unfolded menu bar, but the remembered place (0,0
        // unless the desktop held another) may lie under it, where the bar would hide the text's
        // first rows: the place keeps the bar's rule too. The remembered place itself stays as
        // it was, so that with the bar folded or turned off the popup opens there again.
        KeepClearOfMenubar(this);
    }
}

CTextPopupGump::~CTextPopupGump() {
    if (g_HelpTextPopup == this) g_HelpTextPopup = nullptr;
}

std::u16string CTextPopupGump::GetText() const {
    return m_List && m_List->LineCount() > 0 ? m_List->Line(0).text : std::u16string();
}

void CTextPopupGump::Draw(const Rect& update) {
    DrawChildrenOnly(this, update);
}

bool CTextPopupGump::HitTest(int32_t x, int32_t y) {
    return HitTestChildren(this, x, y);
}

void CTextPopupGump::OnLeftDown(int32_t x, int32_t y) {
    m_Dragging = 1;
    m_GrabPointX = x;
    m_GrabPointY = y;
}

void CTextPopupGump::OnLeftUp(int32_t, int32_t) {
    // The press on a border took the mouse capture for the popup: the release gives it back with
    // the drag, or every later press would come here and the popup, kept open while a part of it
    // holds the capture, would stay after the pointer left it.
    EndGumpDrag();
}

void CTextPopupGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_Dragging) MoveBy(x - m_GrabPointX, y - m_GrabPointY, 1, nullptr, 1);
    g_TextPopupX = m_X;
    g_TextPopupY = m_Y;
}

void CTextPopupGump::OnContentScrolled(int32_t position, int32_t maximum, int32_t) {
    if (m_ScrollBar) m_ScrollBar->SetThumbPosition(position, maximum);
}

void CTextPopupGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    const CPopupFont font;
    if (m_List) m_List->ScrollFromThumb(position, range);
}

bool CTextPopupGump::OnScrollBarStep(int32_t down, CGump*) {
    const CPopupFont font;
    if (m_List) m_List->ScrollByLine(down);
    return true;
}

void CheckClientLanguage() {
    if (g_ClientLanguageChecked) return;
    g_ClientLanguageChecked = true;
    InitLanguages();
    if (g_PopupHelpDisabled) return;
    const char* name = GetCurrentLanguageName();
    g_PopupHelpActive = !EqualsIgnoreCase(name ? name : "", "english") ? 1 : 0;
}

void ResetClientLanguageCheck() {
    g_ClientLanguageChecked = false;
}
