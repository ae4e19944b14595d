// The scenario's vendors: a double click on one sends the goods of the containers it wears on
// layers 26 and 27 with their prices and names and the player's status, then opens the buy window
// (a sell list the scenario sends comes after the status too); the requests that
// come back are acknowledged with a system line and answered with a refresh (buying) or a close
// (selling). The received requests stay in the server's list for tests to read back.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint8_t kStockLayer = 26;
constexpr uint8_t kResaleLayer = 27;
constexpr uint16_t kBuyWindowArt = 48;
constexpr size_t kRequestHeader = 7; // id, length, vendor serial
constexpr uint8_t kRefresh = 1;
constexpr uint8_t kClose = 0;

} // namespace

bool CScriptedServer::AnswerVendor(size_t index, uint32_t serial) {
    if (std::find(m_Scenario.vendors.begin(), m_Scenario.vendors.end(), serial) == m_Scenario.vendors.end())
        return false;
    for (const ScenarioItem& box : m_Scenario.items) {
        if (box.wearer != serial || (box.layer != kStockLayer && box.layer != kResaleLayer)) continue;
        // The client keeps a vendor's goods in the order of their x positions, and reads the
        // prices in that order.
        std::vector<const ScenarioItem*> goods;
        for (const ScenarioItem& item : m_Scenario.items)
            if (item.parent == box.serial) goods.push_back(&item);
        std::stable_sort(goods.begin(), goods.end(),
                         [](const ScenarioItem* a, const ScenarioItem* b) { return a->x < b->x; });
        CMessageWriter contents(0x3C);
        contents.Word(static_cast<uint16_t>(goods.size()));
        for (const ScenarioItem* item : goods)
            contents.Dword(item->serial)
                .Word(item->graphic)
                .Byte(0)
                .Word(item->amount)
                .Word(item->x)
                .Word(item->y)
                .Dword(box.serial)
                .Word(item->hue);
        Send(index, contents.Done());
        CMessageWriter prices(0x74);
        prices.Dword(box.serial).Byte(static_cast<uint8_t>(std::min<size_t>(goods.size(), 255)));
        for (size_t i = 0; i < goods.size() && i < 255; ++i) {
            const std::string& name = goods[i]->shopName;
            prices.Dword(goods[i]->price).Byte(static_cast<uint8_t>(name.size())).Text(name, name.size());
        }
        Send(index, prices.Done());
    }
    // The bill shows the gold of the player's status: game servers send it as a shop opens.
    SendStatus(index, m_Scenario.playerSerial);
    Send(index, CMessageWriter(0x24).Dword(serial).Word(kBuyWindowArt).Done());
    return true;
}

void CScriptedServer::AnswerShopRequest(size_t index, const ServerBytes& message) {
    if (message.size() < kRequestHeader) return;
    const uint32_t vendor = LoadU32BE(&message[3]);
    const bool buying = message[0] == 0x3B;
    const size_t entrySize = buying ? 7 : 6;
    const size_t header = buying ? 8 : 9;
    const size_t entries = message.size() > header ? (message.size() - header) / entrySize : 0;
    char line[96];
    std::snprintf(line, sizeof line, "You %s %zu kind%s of goods.", buying ? "bought" : "sold", entries,
                  entries == 1 ? "" : "s");
    Send(index, SystemLine(line));
    Send(index, CMessageWriter(0x3B).Dword(vendor).Byte(buying ? kRefresh : kClose).Done());
}
