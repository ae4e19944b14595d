#include "windows/name_label.h"

#include <algorithm>
#include <string>

#include "gump/gump_list.h"
#include "world/world_objects.h"

namespace {
constexpr int32_t kCharacterAdvance = 8;
constexpr int32_t kLabelHeight = 18;
} // namespace

CNameLabelGump::CNameLabelGump(CItem* object) {
    m_TypeName = "name label gump";
    m_Object = object;
    if (!object) return;
    m_Serial = object->GetSerial();
    const CWideString name = object->GetLocalizedName();
    const int32_t length = std::min(name.GetLength(), kNameLabelTextLimit);
    if (name.GetText() && length > 0)
        m_Name = CWideString(std::u16string(name.GetText(), static_cast<size_t>(length)).c_str());
    // stand-in: the label draws the name in its notoriety hue with the Unicode font
    m_Width = std::max(length, 1) * kCharacterAdvance + 4;
    m_Height = kLabelHeight;
}

CNameLabelGump::~CNameLabelGump() {
    UnregisterNameLabel(m_Serial, this);
}
