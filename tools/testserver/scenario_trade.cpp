// The secure trades of the scenario: a held item dropped on a trading mobile opens the trade on
// two trade containers, the player's accept changes are answered with both boxes, and the trade
// ends by a cancel (the player's offer goes back into the backpack) or, when the mobile accepts
// too, by the exchange of the two offers.
#include <sstream>
#include <vector>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint16_t kTradeContainerGraphic = 0x1E5E;
constexpr uint16_t kTradePaneArt = 82;
constexpr uint8_t kOpen = 0, kClose = 1, kUpdate = 2;
constexpr uint8_t kBackpackLayer = 21;
constexpr size_t kNameField = 30;
// A trade message of the client: id, length word, action, container, value.
constexpr size_t kTradeRequestSize = 12;
// Where an item goes in the pane or the backpack: the client moves it inside the window.
constexpr uint16_t kOfferX = 30, kOfferY = 20;
constexpr uint16_t kBackpackX = 60, kBackpackY = 90;

std::vector<uint8_t> TradeMessage(uint8_t action, uint32_t a, uint32_t b, uint32_t c) {
    return CMessageWriter(0x6F).Byte(action).Dword(a).Dword(b).Dword(c).Byte(0).Done();
}

} // namespace

bool ParseTrade(std::istringstream& in, Scenario& s) {
    long long v[3] = {};
    for (long long& value : v) {
        std::string token;
        if (!(in >> token) || !ParseNumber(token, value) || value <= 0 || value > 0xFFFFFFFF) return false;
    }
    ScenarioTrade trade;
    trade.mobile = static_cast<uint32_t>(v[0]);
    trade.own = static_cast<uint32_t>(v[1]);
    trade.partner = static_cast<uint32_t>(v[2]);
    std::string option;
    while (in >> option) {
        if (option != "accepts") return false;
        trade.accepts = true;
    }
    // The partner is a mobile (bit 30 clear) that need not be a person of this scenario: a
    // scenario without its people keeps the trade's containers and what lies in them.
    if (trade.mobile >= 0x40000000 || trade.own < 0x40000000 || trade.partner < 0x40000000 ||
        s.FindTradeWith(trade.mobile) || trade.own == trade.partner || s.FindItem(trade.own) ||
        s.FindItem(trade.partner))
        return false;
    // Both containers lie in the mobile until the trade opens: nothing sends them before.
    for (uint32_t serial : {trade.own, trade.partner}) {
        ScenarioItem container;
        container.serial = serial;
        container.graphic = kTradeContainerGraphic;
        container.art = kTradePaneArt;
        container.parent = trade.mobile;
        s.items.push_back(container);
    }
    s.trades.push_back(trade);
    return true;
}

ScenarioTrade* Scenario::FindTradeWith(uint32_t mobile) {
    for (ScenarioTrade& trade : trades)
        if (trade.mobile == mobile) return &trade;
    return nullptr;
}

ScenarioTrade* Scenario::FindTradeOf(uint32_t ownContainer) {
    for (ScenarioTrade& trade : trades)
        if (trade.own == ownContainer) return &trade;
    return nullptr;
}

bool CScriptedServer::AnswerDropForTrade(size_t index, ScenarioItem& item, uint32_t target) {
    ScenarioTrade* trade = m_Scenario.FindTradeWith(target);
    if (!trade) return false;
    ScenarioItem* own = m_Scenario.FindItem(trade->own);
    ScenarioItem* partner = m_Scenario.FindItem(trade->partner);
    if (!own || !partner) return false;
    if (!trade->open) {
        trade->open = true;
        trade->ownAccepted = false;
        own->parent = m_Scenario.playerSerial;
        SendItemPlace(index, *own);
        SendItemPlace(index, *partner);
        const ScenarioMobile* mobile = m_Scenario.FindMobile(trade->mobile);
        Send(index, CMessageWriter(0x6F)
                        .Byte(kOpen)
                        .Dword(trade->mobile)
                        .Dword(trade->own)
                        .Dword(trade->partner)
                        .Byte(1)
                        .Text(mobile ? mobile->name : "", kNameField)
                        .Done());
        for (const ScenarioItem& offered : m_Scenario.items)
            if (offered.parent == trade->partner) SendItemPlace(index, offered);
    }
    item.parent = trade->own;
    item.layer = 0;
    item.x = kOfferX;
    item.y = kOfferY;
    item.z = 0;
    SendItemPlace(index, item);
    Send(index, CMessageWriter(0x29).Done());
    return true;
}

void CScriptedServer::AnswerTrade(size_t index, const ServerBytes& message) {
    if (message.size() < kTradeRequestSize) return;
    const uint8_t action = message[3];
    ScenarioTrade* trade = m_Scenario.FindTradeOf(LoadU32BE(&message[4]));
    if (!trade || !trade->open) return;
    if (action == kClose) {
        EndTrade(index, *trade, false);
        return;
    }
    if (action != kUpdate) return;
    trade->ownAccepted = LoadU32BE(&message[8]) != 0;
    const bool partnerAccepted = trade->accepts && trade->ownAccepted;
    Send(index, TradeMessage(kUpdate, trade->own, trade->ownAccepted ? 1 : 0, partnerAccepted ? 1 : 0));
    if (trade->ownAccepted && partnerAccepted) EndTrade(index, *trade, true);
}

void CScriptedServer::EndTrade(size_t index, ScenarioTrade& trade, bool exchanged) {
    uint32_t backpack = 0;
    for (const ScenarioItem& worn : m_Scenario.items)
        if (worn.layer == kBackpackLayer && worn.art != 0 && worn.wearer == 0) backpack = worn.serial;
    std::vector<size_t> offer, received;
    for (size_t i = 0; i < m_Scenario.items.size(); ++i) {
        if (m_Scenario.items[i].parent == trade.own) offer.push_back(i);
        if (exchanged && m_Scenario.items[i].parent == trade.partner) received.push_back(i);
    }
    // What the player gets lands in the backpack (at their feet without one); an offer given
    // away stays with the partner, which offers it in the next trade.
    for (size_t i : exchanged ? received : offer) {
        ScenarioItem& item = m_Scenario.items[i];
        item.parent = backpack;
        item.x = backpack ? kBackpackX : m_Scenario.playerX;
        item.y = backpack ? kBackpackY : m_Scenario.playerY;
        item.z = backpack ? 0 : static_cast<int8_t>(m_Scenario.playerZ);
        SendItemPlace(index, item);
    }
    if (exchanged)
        for (size_t i : offer)
            m_Scenario.items[i].parent = trade.partner;
    Send(index, TradeMessage(kClose, trade.own, 0, 0));
    trade.open = false;
    trade.ownAccepted = false;
    if (ScenarioItem* own = m_Scenario.FindItem(trade.own)) own->parent = trade.mobile;
}
