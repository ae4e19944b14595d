/*
 * Opens the message boxes of the login road and keeps one of them in g_LoginProgressGump as the
 * current progress box. A NoticeStyle picks the form of the box, whether its button shows and what
 * that button does. A box that other code deletes clears the pointer from its own destructor, so
 * the pointer does not keep a box that is gone.
 */
#include "frontend/login_notices.h"

#include <string>

#include "base/cliloc.h"
#include "base/text_utf8.h"
#include "frontend/frontend_func.h"
#include "frontend/login_screens.h"
#include "gump/button.h"
#include "gump/message_box.h"
#include "handlers/login_func.h"

CLivePointer<CGump> g_LoginProgressGump;

namespace {

// A notice that the progress pointer forgets when anything deletes it (a closing of the
// game's windows, its own OK).
class CLoginNotice : public CWaitingGump {
public:
    CLoginNotice(const char* text, CGump* owner, const NoticeStyle& style)
        : CWaitingGump(0, 0, text, owner, style.busy ? 1 : 0, style.large ? 1 : 0,
                       style.logOutOnClose ? 1 : 0, 0, 0),
          m_EntersWorld(style.entersWorld) {
        // The base constructor has made the children by now, so the button can only be hidden or
        // given its other callback afterwards.
        for (CGump* child = m_FirstChild; child; child = child->m_Next) {
            if (!child->IsButtonGump()) continue;
            if (!style.buttonShown) child->m_Visible = 0;
            if (m_EntersWorld)
                static_cast<CButtonGump*>(child)->m_Callback =
                    static_cast<GumpCallback>(&CLoginNotice::EnterWorldCallback);
        }
    }
    ~CLoginNotice() override {
        if (g_LoginProgressGump == this) g_LoginProgressGump = nullptr;
    }
    void OnKey(int32_t key) override {
        // Enter works even when the button is hidden; other keys stay with the base class.
        if (key == 13 && m_EntersWorld)
            EnterWorldCallback();
        else
            CWaitingGump::OnKey(key);
    }
    // The notice closes as its OK closes it; then the game view opens.
    void EnterWorldCallback() {
        CloseNoticeBox();
        EnterGameView();
    }

private:
    bool m_EntersWorld = false;
};

} // namespace

// Clears the pointer without deleting the box; for a box that is not the progress box nothing
// changes.
void ForgetLoginNotice(const CGump* box) {
    if (g_LoginProgressGump == box) g_LoginProgressGump = nullptr;
}

CGump* OpenNotice(std::string_view text, CGump* owner, NoticeStyle style) {
    auto* box = new CLoginNotice(std::string(text).c_str(), owner, style);
    CGump::Attach(box, nullptr, 0);
    return box;
}

CGump* OpenLocalizedNotice(int32_t stringId, CGump* owner, NoticeStyle style) {
    const CWideString text = GetLocalizedString(stringId);
    // A string number without a text gives an empty notice instead of a null pointer.
    const char16_t* wide = text.GetText() ? text.GetText() : u"";
    std::string utf8(static_cast<size_t>(WideToUtf8(nullptr, wide, 0)) + 1, '\0');
    utf8.resize(static_cast<size_t>(WideToUtf8(utf8.data(), wide, static_cast<int32_t>(utf8.size()))));
    if (!utf8.empty()) utf8.pop_back(); // the terminator
    return OpenNotice(utf8, owner, style);
}

void DeleteLoginProgressGump() {
    DeleteScreen(g_LoginProgressGump);
}

// The old box must go first: deleted after the assignment, the new one would be destroyed instead.
void ShowLoginProgress(std::string_view text, CGump* owner, NoticeStyle style) {
    DeleteLoginProgressGump();
    g_LoginProgressGump = OpenNotice(text, owner, style);
}
