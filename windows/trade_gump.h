// The trade window.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CTradeGump : public CGump {
public:
    CTradeGump() = default;
    // The trade with the partner: the player's and the partner's trade containers, and the
    // partner's name when the server sent one.
    CTradeGump(CSceneObject* partner, uint32_t containerSerial, uint32_t partnerContainerSerial,
               const char* name);
    bool IsTradeGump() const override { return true; }
    // The two acceptance boxes take the server's state and redraw.
    void SetAcceptance(bool mine, bool partners);

    // The serial of the trade's container.
    uint32_t m_ContainerSerial = 0;
    uint32_t m_PartnerContainerSerial = 0;
    std::string m_PartnerName;
    uint8_t m_MyAcceptance = 0;
    uint8_t m_PartnerAcceptance = 0;
    // The player's own pane: the only one that takes drops and gives items.
    CGump* m_OwnPane = nullptr;
};
