// Internet-game-room sessions as a game server hands them over: message 0xCE with the room
// service's port, heartbeat interval, room id, context id, service number, host and path,
// sent after the game server's character list.
#include <string>

#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"

bool ParseScenarioIgrSession(std::istream& in, Scenario& s) {
    std::string port, interval, id, context, service, host, path;
    long long portValue = 0, intervalValue = 0, serviceValue = 0;
    if (!(in >> port >> interval >> id >> context >> service >> host >> path) ||
        !ParseNumber(port, portValue) || !ParseNumber(interval, intervalValue) ||
        !ParseNumber(service, serviceValue))
        return false;
    CMessageWriter message(0xCE);
    message.Dword(static_cast<uint32_t>(portValue)).Dword(static_cast<uint32_t>(intervalValue));
    message.Text(id, 16).Text(context, 36).Dword(static_cast<uint32_t>(serviceValue));
    message.Text(host, host.size() + 1).Text(path, path.size() + 1);
    s.igrSessions.push_back(message.Done());
    return true;
}
