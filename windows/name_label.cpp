#include "windows/name_label.h"

#include <algorithm>
#include <string>

#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/object_lists.h"
#include "world/view_size.h"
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

bool g_AllNamesShown = false;

namespace {

constexpr int32_t kNameLabelLimit = 100;

// The labels of the overlay: movable items, mobiles and containers in view, not hidden,
// not inside a container, not markers.
bool WantsNameLabel(const CItem* item) {
    const bool mobile = item->IsMobile();
    if (!item->IsMovable() && !mobile && !item->IsContainer()) return false;
    if (item->m_StatusFlags & kStatusHidden) return false;
    if (item->m_Graphic == 0 && !mobile) return false;
    if (item->m_Parent) return false;
    if (IsMarkerGraphic(item->m_Graphic) && !mobile) return false;
    const Rect& rect = item->m_ScreenRect;
    return !(rect.right < g_ViewScrollX || rect.left > g_ViewScrollX + GetViewWidth() ||
             rect.bottom < g_ViewScrollY || rect.top > g_ViewScrollY + GetViewHeight());
}

} // namespace

void ShowAllNames(bool on) {
    if (on == g_AllNamesShown) return;
    g_AllNamesShown = on;
    if (!on) {
        DeleteNameLabels();
        return;
    }
    int32_t areaX = 0, areaY = 0;
    if (CGump* area = GetGameAreaGump(); area && IsValidObject(area)) area->GetScreenPosition(areaX, areaY);
    int32_t made = 0;
    for (CItem* item = g_WorldObjects.Head(); item && made < kNameLabelLimit; item = item->m_WorldNext) {
        if (!WantsNameLabel(item) || FindNameLabel(item->GetSerial())) continue;
        auto* label = new CNameLabelGump(item);
        const Rect& rect = item->m_ScreenRect;
        label->m_X = (rect.left + rect.right) / 2 - label->m_Width / 2 - g_ViewScrollX + areaX;
        label->m_Y = rect.top - label->m_Height - g_ViewScrollY + areaY;
        CGump::Attach(label, nullptr, 0);
        RegisterNameLabel(item->GetSerial(), label);
        ++made;
    }
}
