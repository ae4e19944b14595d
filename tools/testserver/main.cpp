// qm_testserver SCENARIO [--login-port N] [--game-port N] [--echo-port N | --no-echo] [--gm-port N]
//
// Runs the scripted login and game server of a scenario file on loopback until it is
// stopped. Every game server of its list answers the server pinger's probes at its own
// loopback address (127.0.0.2, 127.0.0.3, ...) on the echo port, 12000 unless told
// otherwise, the port the client's pinger sends to. Point the client's "login.cfg" at
// 127.0.0.1 and the printed login port (or its "EditServer" at it for a scenario with
// "direct"). With --gm-port a GM service listens there too (0: a free port), sends the
// scenario's "gm-line" lines to each client as it connects and its "gm-on-say" lines when the
// player says their word, and logs every line a client sends; the client connects to it with
// "GMServiceAddress=127.0.0.1,PORT" and a "MessengerAccount" of 0 or more in its "qm.cfg".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/testserver/gm_listener.h"
#include "tools/testserver/gm_mailbox.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

// The port every game server's ping echo listens on: the one the client's pinger probes.
constexpr uint16_t kPingEchoPort = 12000;

volatile std::sig_atomic_t g_Stop = 0;

void OnSignal(int) {
    g_Stop = 1;
}

bool ParsePort(const char* text, uint16_t& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != 0 || value < 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: qm_testserver SCENARIO [--login-port N] [--game-port N] [--echo-port N | --no-echo] "
                 "[--gm-port N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    uint16_t loginPort = 0, gamePort = 0, echoPort = kPingEchoPort, gmPort = 0;
    bool echo = true, gm = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-echo") == 0) {
            echo = false;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        uint16_t* port = std::strcmp(argv[i], "--login-port") == 0  ? &loginPort
                         : std::strcmp(argv[i], "--game-port") == 0 ? &gamePort
                         : std::strcmp(argv[i], "--echo-port") == 0 ? &echoPort
                         : std::strcmp(argv[i], "--gm-port") == 0   ? (gm = true, &gmPort)
                                                                    : nullptr;
        if (!port || !ParsePort(argv[++i], *port)) return Usage();
    }

    Scenario scenario;
    std::string error;
    if (!LoadScenarioFile(argv[1], scenario, error)) {
        std::fprintf(stderr, "qm_testserver: %s\n", error.c_str());
        return 1;
    }
    CScriptedServer server(scenario);
    if (!server.Start(loginPort, gamePort)) {
        std::fprintf(stderr, "qm_testserver: cannot listen on the ports asked for\n");
        return 1;
    }
    std::printf("login port %u\n", server.LoginPort());
    if (server.GamePort()) std::printf("game port %u\n", server.GamePort());
    // Without its echoes the server still serves; the server list then shows no ping.
    if (echo && !server.StartEchoes(echoPort))
        std::printf("no ping echo: UDP port %u is taken at the servers' addresses\n", echoPort);
    for (size_t place = 0; place < server.EchoCount(); ++place) {
        const uint32_t address = server.Echo(place).Address();
        std::printf("ping echo of %s at %u.%u.%u.%u port %u\n", scenario.servers[place].name.c_str(),
                    address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF,
                    server.EchoPort());
    }
    CGMServiceListener gmService;
    testserver::CGMMailbox mailbox(1);
    testserver::CGMChatScript gmChat;
    if (gm) {
        if (!gmService.Start(gmPort)) {
            std::fprintf(stderr, "qm_testserver: cannot listen for the GM service on port %u\n", gmPort);
            return 1;
        }
        for (const std::string& line : scenario.gmLines)
            gmService.ScriptOnConnect(WidenGMServiceText(line));
        // The messenger's lines go to a mailbox of the scenario's first account number; GM chat
        // lines to the test server's GM.
        testserver::PlugGMService(gmService, mailbox, gmChat);
        std::printf("gm service port %u\n", gmService.Port());
    }
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    size_t logged = 0, noted = 0, gmLogged = 0;
    while (!g_Stop) {
        server.Pump(gm ? 25 : 50);
        // What the player's sayings asked of the GM service (without one, nothing is sent).
        for (const std::string& line : server.TakeGMServiceLines())
            if (gm) gmService.SendToAll(WidenGMServiceText(line));
        if (gm) gmService.Pump(25);
        for (; gmLogged < gmService.ClientLines().size(); ++gmLogged) {
            std::string shown;
            for (char16_t c : gmService.ClientLines()[gmLogged].line)
                shown += c == u'\r'   ? std::string("\\r")
                         : c == u'\n' ? std::string("\\n")
                         : c < 0x80   ? std::string(1, static_cast<char>(c))
                                      : std::string("?");
            std::printf("gm client %zu sent %s\n", gmService.ClientLines()[gmLogged].client, shown.c_str());
        }
        for (; logged < server.ReceivedMessages().size(); ++logged) {
            const auto& received = server.ReceivedMessages()[logged];
            std::printf("client %zu sent 0x%02X (%zu bytes)\n", received.client, received.message[0],
                        received.message.size());
        }
        for (; noted < server.Notes().size(); ++noted)
            std::printf("%s\n", server.Notes()[noted].c_str());
        std::fflush(stdout);
    }
    return 0;
}
