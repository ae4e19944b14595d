#include "windows/trade_gump.h"

#include "net/message_builders.h"
#include "windows/window_func.h"

namespace {
constexpr uint8_t kTradeActionCancel = 1;
}

void CancelTradeGump(CGump* trade) {
    if (!trade || !trade->IsTradeGump()) return;
    auto* window = static_cast<CTradeGump*>(trade);
    uint8_t message[17];
    SendTradeAction(message, kTradeActionCancel, window->m_ContainerSerial, 0);
    SendBuiltMessage(message);
    window->m_Object = nullptr;
    delete window;
}
