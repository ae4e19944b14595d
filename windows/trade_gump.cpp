#include "windows/trade_gump.h"

#include "net/message_builders.h"
#include "windows/window_func.h"

namespace {
constexpr uint8_t kTradeActionCancel = 1;
}

CTradeGump::CTradeGump(CSceneObject* partner, uint32_t containerSerial, uint32_t partnerContainerSerial,
                       const char* name)
    : m_ContainerSerial(containerSerial), m_PartnerContainerSerial(partnerContainerSerial),
      m_PartnerName(name ? name : "") {
    m_TypeName = "trade gump";
    m_Object = partner;
    // stand-in: the trade window opens its two container panes and acceptance boxes
}

void CTradeGump::SetAcceptance(bool mine, bool partners) {
    m_MyAcceptance = mine ? 1 : 0;
    m_PartnerAcceptance = partners ? 1 : 0;
    // stand-in: the two acceptance boxes redraw (CToggleControlGump::Redraw)
}

void CancelTradeGump(CGump* trade) {
    if (!trade || !IsValidObject(trade) || !trade->IsTradeGump()) return;
    auto* window = static_cast<CTradeGump*>(trade);
    uint8_t message[17];
    SendTradeAction(message, kTradeActionCancel, window->m_ContainerSerial, 0);
    SendBuiltMessage(message);
    window->m_Object = nullptr;
    delete window;
}
