#include "windows/bark_gump.h"

#include <cstring>

#include "graphics/view_size.h"
#include "windows/window_func.h"
#include "world/world_objects.h"

uint8_t g_BarkPrefixMode = 1;
std::string g_BarkSpeakerName;
uint8_t g_DeletingOverheadTexts = 0;

CBarkGump::CBarkGump(CStaticObject* owner, uint16_t hue, uint16_t font, int32_t keep)
    : m_Owner(owner), m_Hue(hue), m_Font(font), m_Keep(keep) {
    if (!m_Owner) return;
    m_Older = m_Owner->m_OverheadTexts;
    if (m_Older) m_Older->m_Newer = this;
    m_Owner->m_OverheadTexts = this;
}

CBarkGump::CBarkGump(CStaticObject* owner, const char* text, uint16_t hue, uint16_t font,
                     int32_t displayValue, int32_t keep)
    : CBarkGump(owner, hue, font, keep) {
    m_Text = text ? text : "";
    m_DisplayValue = displayValue;
}

CBarkGump::CBarkGump(const char* text, int32_t) : CBarkGump(nullptr, 0, 0, 0) {
    m_Text = text ? text : "";
}

CBarkGump::~CBarkGump() {
    if (m_Newer) m_Newer->m_Older = m_Older;
    if (m_Older) m_Older->m_Newer = m_Newer;
    if (m_Owner && m_Owner->m_OverheadTexts == this) m_Owner->m_OverheadTexts = m_Older;
    if (m_Owner && m_Owner->m_OverheadTexts && !g_DeletingOverheadTexts)
        m_Owner->m_OverheadTexts->ArrangeStack();
    m_Owner = nullptr;
    m_Older = m_Newer = nullptr;
}

void CBarkGump::FollowOwner() {
    // stand-in: the bark moves with its owner
}
void CBarkGump::ArrangeStack() {
    // stand-in: the owner's barks are stacked over its head
}

CUnicodeBarkGump::CUnicodeBarkGump(CStaticObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                                   const char* language, CGump* tiedGump)
    : CBarkGump(owner, hue, font, 0), m_TiedGump(tiedGump) {
    if (text) m_WideText = text;
    if (language) std::memcpy(m_Language, language, strnlen(language, sizeof m_Language));
}

void ShowViewCentredText(const char* text) {
    auto* bark = new CBarkGump(text, 0);
    bark->m_X = GetViewWidth() / 2 - bark->m_Width / 2;
    bark->m_Y = GetViewHeight() / 2 - bark->m_Height / 2;
    CGump::Attach(bark, nullptr, 0);
}
