// The state that the option setters and the settings reader give the popup help and the
// tooltips. It lies below the settings, which CSettingsTestFolder resets, so a test that sets
// or reads options keeps it with this and has it back when the test ends.
#pragma once

#include <cstdint>

#include "gump/popup_help.h"
#include "gump/tooltip.h"
#include "support/scope_restore.h"

class CKeepHelpOptionState {
private:
    const CKeepValue<uint8_t> m_Active{g_PopupHelpActive}, m_Disabled{g_PopupHelpDisabled},
        m_Sticky{g_PopupHelpSticky}, m_Persistent{g_PopupHelpPersistent};
    const CKeepValue<int32_t> m_Delay{g_PopupHelpDelay}, m_Colour{g_PopupHelpTextColor},
        m_Font{g_PopupHelpTextFont}, m_TooltipFont{g_TooltipFont};
};
