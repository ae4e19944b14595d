// Names asked for by serial (0x98), answered as a game server would: the name labels of the
// all-names overlay ask for every mobile's name.
#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr size_t kNameRequestSize = 7; // id, length, serial
constexpr size_t kNameField = 30;

} // namespace

void CScriptedServer::AnswerNameRequest(size_t index, const ServerBytes& message) {
    if (message.size() < kNameRequestSize) return;
    const uint32_t serial = LoadU32BE(&message[3]);
    std::string name;
    if (serial == m_Scenario.playerSerial)
        name = m_Scenario.playerName;
    else if (const ScenarioMobile* mobile = m_Scenario.FindMobile(serial))
        name = mobile->name;
    else
        return;
    Send(index, CMessageWriter(0x98).Dword(serial).Text(name, kNameField).Done());
}
