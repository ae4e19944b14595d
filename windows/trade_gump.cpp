#include "windows/trade_gump.h"

#include "net/object_messages.h"
#include "windows/window_func.h"

namespace {
constexpr uint8_t kTradeActionCancel = 1;
}

void CancelTradeGump(CGump* trade) {
    if (!trade || !trade->IsTradeGump()) return;
    auto* window = static_cast<CTradeGump*>(trade);
    SendTradeAction(kTradeActionCancel, window->m_ContainerSerial, 0, 0);
    window->m_Object = nullptr;
    delete window;
}
