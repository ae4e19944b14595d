// A scriptable login and game server on loopback, written from the protocol's
// description: it answers the login flow of a scenario (account login, server list or
// the older character list, server choice and relay, game login, character list, play,
// create and delete, the world) and can send any message a test gives it.
//
// Single-threaded and non-blocking: a test pumps it between client polls; the program
// qm_testserver pumps it in a loop. Several clients may be connected at once (the login
// connection, the game connection, further shard connections).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/transport/md5.h"
#include "net/transport/traffic_cipher.h"
#include "tools/testserver/scenario.h"

using ServerBytes = std::vector<uint8_t>;

// Echoes UDP probes back to their sender from a loopback address, as a game server's
// pinger echo does; it can leave some unanswered and hold its answers back a while.
class CUdpEcho {
public:
    CUdpEcho() = default;
    ~CUdpEcho();
    CUdpEcho(const CUdpEcho&) = delete;
    CUdpEcho& operator=(const CUdpEcho&) = delete;

    // On 127.0.0.1, or on the given loopback address; port 0 takes a free one.
    bool Open(uint16_t port = 0);
    bool Open(uint32_t address, uint16_t port);
    uint16_t Port() const { return m_Port; }
    uint32_t Address() const { return m_Address; }
    int Socket() const { return m_Socket; }
    // Waits up to timeoutMs for datagrams (or a held answer's time) and answers, holds or
    // drops each; sends the held answers that are due. The number of datagrams read.
    int Pump(uint32_t timeoutMs);
    // While set, probes are read and not answered.
    void SetDropping(bool dropping) { m_Dropping = dropping; }
    // Leaves this share of the probes unanswered, evenly spread (50: every second one).
    void SetLoss(uint8_t percent) { m_Loss = percent; }
    // Each answer goes this many ms (of the tick source) after its probe came.
    void SetDelay(uint32_t ms) { m_Delay = ms; }
    // Ms until the next held answer is due; kNothingHeld when none is held.
    static constexpr uint32_t kNothingHeld = 0xFFFFFFFF;
    uint32_t UntilDue() const;
    uint32_t Received() const { return m_Received; }
    uint32_t Answered() const { return m_Answered; }

private:
    struct Held {
        uint32_t due;
        std::vector<uint8_t> datagram;
        uint32_t address;
        uint16_t port;
    };
    void Answer(std::span<const uint8_t> datagram, uint32_t address, uint16_t port);
    void SendDue();

    int m_Socket = -1;
    uint32_t m_Address = 0;
    uint16_t m_Port = 0;
    bool m_Dropping = false;
    uint8_t m_Loss = 0;
    uint32_t m_LossCredit = 0;
    uint32_t m_Delay = 0;
    std::vector<Held> m_Held;
    uint32_t m_Received = 0;
    uint32_t m_Answered = 0;
};

// A system line (0x1C from the system) with the text.
std::vector<uint8_t> SystemLine(const std::string& text);
// A label over the item (0x1C type 6), in the hue servers give names.
std::vector<uint8_t> ItemLabel(const ScenarioItem& item, const std::string& text);
// What a single click on the item tells: the scenario's name for it or its tile data name, with
// the amount of a stack before the plural ("12 coins"); empty for an item without a name.
std::string ItemName(const ScenarioItem& item);

class CScriptedServer {
public:
    enum class Role : uint8_t {
        Login, // accepted on the login port: seed, then the login scrambler
        Game,  // accepted on the game port: seed (the relay key), then the keystream
        Direct // a direct game server: no seed, nothing transformed
    };

    struct Client {
        Role role = Role::Login;
        int socket = -1;
        bool closed = false;
        std::vector<uint8_t> seed;
        CLoginScrambler scrambler;
        CStreamCipher keystream;
        Md5Digest pad{};
        uint32_t padCounter = 0;
        bool inboundKeystream = false;
        // Bytes still to descramble after the keystream: the game login of a client that
        // keeps its login connection was queued before its game mode began.
        size_t scrambledUnderKeystream = 0;
        bool outboundGameForm = false; // Huffman-coded (under the pad unless direct)
        std::vector<uint8_t> plain;    // received, transforms undone, not yet whole messages
        std::vector<uint8_t> output;   // waiting for the socket
        std::string account;
        bool inWorld = false; // the world was sent: the scenario's people are shown to it
    };

    struct Received {
        size_t client;
        ServerBytes message; // length word big-endian, as sent
    };

    explicit CScriptedServer(Scenario scenario);
    ~CScriptedServer();
    CScriptedServer(const CScriptedServer&) = delete;
    CScriptedServer& operator=(const CScriptedServer&) = delete;

    // Listens on loopback; port 0 takes a free one. A direct server has only its login
    // port, which the client's "EditServer" names.
    bool Start(uint16_t loginPort = 0, uint16_t gamePort = 0);
    uint16_t LoginPort() const { return m_LoginPort; }
    uint16_t GamePort() const { return m_GamePort; }
    uint32_t Address() const;

    // Opens a ping echo for every game server of the list at its address (127.0.0.2, ...),
    // all on one port; port 0 takes a free one. False (and none open) when one cannot open.
    bool StartEchoes(uint16_t port);
    uint16_t EchoPort() const { return m_EchoPort; }
    size_t EchoCount() const { return m_Echoes.size(); }
    CUdpEcho& Echo(size_t place) { return *m_Echoes[place]; }

    // Accepts, reads, answers and flushes, answers pings and moves the scenario's people
    // when their time has come, waiting up to timeoutMs for something to happen.
    void Pump(uint32_t timeoutMs);
    // Pumps until done() holds or the time is up; the result is done().
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs);

    // Sends a whole message (length word big-endian) to a client in the form it reads now.
    void Send(size_t client, std::span<const uint8_t> message);
    void CloseClient(size_t client);

    size_t ClientCount() const { return m_Clients.size(); }
    const Client& GetClient(size_t client) const { return *m_Clients[client]; }
    // The newest client of a role, or -1.
    int32_t LastClient(Role role) const;
    const std::vector<Received>& ReceivedMessages() const { return m_Received; }
    // The ids received so far, in order.
    std::vector<uint8_t> ReceivedIds() const;
    // The messages sent to clients, in order (plain, length words big-endian).
    const std::vector<Received>& SentMessages() const { return m_Sent; }

    // Sees every whole message first; returning true leaves the scripted answer out.
    std::function<bool(size_t client, const ServerBytes& message)> onMessage;

    Scenario& GetScenario() { return m_Scenario; }
    // The table's seating as the server now keeps it (0xDA 2), to the client seated at it: a test
    // changes a status in GetScenario() and tells the table, as another player's doing would.
    void SendMahjongSeating(uint32_t table);
    // What the server noted of the client's doings ("design-open 0x40000900", each design
    // command), in order.
    const std::vector<std::string>& Notes() const { return m_Notes; }
    // The GM-service lines the player's sayings called up since the last call, oldest first
    // (the scenario's "gm-on-say"): whoever runs the GM service beside this server sends them.
    std::vector<std::string> TakeGMServiceLines();

private:
    // The world's items, answered as a game server would (in scenario_items.cpp).
    void SendItemsAtLogin(size_t index);
    void SendItemPlace(size_t index, const ScenarioItem& item);
    void AnswerDoubleClick(size_t index, const ServerBytes& message);
    // A map item's course map (0x90) with three pins; a request to edit it (0x56 action 6)
    // is granted or ended in turn (action 7), and the player's own pin changes are taken.
    bool AnswerCourseMap(size_t index, uint32_t serial);
    void AnswerMapPin(size_t index, const ServerBytes& message);
    void AnswerPickUp(size_t index, const ServerBytes& message);
    void AnswerDrop(size_t index, const ServerBytes& message);
    // A single click on an item: its name over it (false: no such item, or it has no name).
    bool AnswerItemClick(size_t index, uint32_t serial);
    // The secure trades (in scenario_trade.cpp): a drop on a trading mobile opens its trade and
    // puts the item into the player's container (true: the drop is answered); the player's
    // accept changes and cancels (0x6F) are answered.
    bool AnswerDropForTrade(size_t index, ScenarioItem& item, uint32_t target);
    void AnswerTrade(size_t index, const ServerBytes& message);
    // The player's offer (true) or the partner's, into the backpack; the trade closes.
    void EndTrade(size_t index, ScenarioTrade& trade, bool exchanged);
    // 0x13: the held item is worn by the player at the layer asked for (0x2E), else put back.
    void AnswerEquip(size_t index, const ServerBytes& message);
    // The world's people and the player's own doings (in scenario_people.cpp).
    void SendMobilesAtLogin(size_t index);
    // A double click on the player or a person (bit 31 or not): the paperdoll (0x88), and true.
    bool AnswerPaperdoll(size_t index, uint32_t serial);
    // A vendor's goods, prices and buy window (scenario_shops.cpp); false when the serial sells nothing.
    bool AnswerVendor(size_t index, uint32_t serial);
    // 0x3B and 0x9F: a system line, then the refresh or the close.
    void AnswerShopRequest(size_t index, const ServerBytes& message);
    void AnswerSingleClick(size_t index, const ServerBytes& message);
    void AnswerSpeech(size_t index, const ServerBytes& message);
    void AnswerUnicodeSpeech(size_t index, const ServerBytes& message);
    void AnswerWalk(size_t index, const ServerBytes& message);
    void MobilesAnswer();
    // The answers to the server's dialogs, each acknowledged with a system line (in
    // scenario_dialogs.cpp).
    void AnswerDialogReply(size_t index, const ServerBytes& message);
    // The messages the scenario sends when the player says a word (in scenario_dialogs.cpp).
    void AnswerSaying(size_t index, const std::string& text);
    // The server-described gumps (in scenario_gumps.cpp): a gump opens when the player says its
    // word, and its answer (0xB1) is told back as a system message.
    void OpenGumpsAskedFor(size_t index, const std::u16string& said);
    void AnswerGumpReply(size_t index, const ServerBytes& message);
    // The help request (0x9B) opens the scenario's help gump.
    void AnswerHelpRequest(size_t index);
    // A guild request (0xD7 sub-command 0x28) gets the scenario's answer; false for another
    // command.
    bool AnswerGuildRequest(size_t index, const ServerBytes& message);
    // Profiles (0xB8) and tips (0xA7) (in scenario_profiles.cpp).
    void AnswerProfile(size_t index, const ServerBytes& message);
    void AnswerTipRequest(size_t index, const ServerBytes& message);
    // A name asked for by serial (0x98) is told (in scenario_names.cpp).
    void AnswerNameRequest(size_t index, const ServerBytes& message);
    // Boards and books (in scenario_boards.cpp): a double click on one opens it (true).
    bool AnswerBoardOrBookOpen(size_t index, uint32_t serial);
    void AnswerBoard(size_t index, const ServerBytes& message);
    void AnswerBookPages(size_t index, const ServerBytes& message);
    // The party's requests, 0xBF 0x06 (in scenario_party.cpp).
    void AnswerParty(size_t index, const ServerBytes& message);
    // Custom houses and their designs (in scenario_houses.cpp).
    void SendHousesAtLogin(size_t index);
    // 0xBF 0x1E: the whole design; false for another 0xBF.
    bool AnswerDesignRequest(size_t index, const ServerBytes& message);
    void AnswerHouseWords(size_t index, const std::string& text);
    // A single click on a house's sign: its text over it; false for anything else.
    bool AnswerHouseSignClick(size_t index, uint32_t serial);
    // scenario_world.cpp: the bank box the player's words open, context menus and their
    // choices, targets and accepted party invitations.
    void AnswerWorldWords(size_t index, const std::string& text);
    bool AnswerWorldRequest(size_t index, const ServerBytes& message);
    void AnswerTarget(size_t index, const ServerBytes& message);
    void AnswerDesignCommand(size_t index, const ServerBytes& message);
    // 0x20: the player where the scenario has them now.
    void SendPlayerPlace(size_t index, uint8_t direction);
    void Note(const std::string& line);
    static std::string Hex(uint32_t value);
    // The chat room's requests, 0xB5 and 0xB3 (in scenario_chat.cpp).
    void AnswerOpenChat(size_t index, const ServerBytes& message);
    void AnswerChatCommand(size_t index, const ServerBytes& message);
    void JoinChatConference(size_t index, const std::u16string& conference);
    // Mahjong tables (in scenario_mahjong.cpp): a double click on one seats the player and sends
    // the table (true); the client's moves (0xDA) are noted, applied and sent back.
    bool AnswerMahjongOpen(size_t index, uint32_t serial);
    void AnswerMahjong(size_t index, const ServerBytes& message);
    // Sends a message to every client in the world.
    void SendToWorld(std::span<const uint8_t> message);
    // Takes the steps and says the lines whose time has come; the ms until the next is due.
    uint32_t RunMobiles();
    void StartMobileTimers();
    // The scenario's later messages (in scenario_later.cpp): their clock starts at the first
    // entry into the world; sends those whose time has come, the ms until the next.
    void StartLaterMessages();
    uint32_t SendLaterMessages();
    void Accept(int listener, Role role);
    void Read(size_t index);
    void TakeBytes(Client& client, std::span<const uint8_t> bytes);
    void CutMessages(size_t index);
    void Answer(size_t index, const ServerBytes& message);
    void AnswerAccountLogin(size_t index, const ServerBytes& message);
    void AnswerSelectServer(size_t index, const ServerBytes& message);
    void AnswerGameLogin(size_t index, const ServerBytes& message);
    void AnswerStatusRequest(size_t index, const ServerBytes& message);
    // The status of the serial: the full one (with its locks) where the scenario holds it, else
    // its name and hits.
    void SendStatus(size_t index, uint32_t serial);
    // The full skill list (0x3A type 2) of the scenario's skills.
    void AnswerSkillsRequest(size_t index);
    void AnswerPlay(size_t index, const ServerBytes& message);
    void AnswerCreate(size_t index, const ServerBytes& message);
    void AnswerDelete(size_t index, const ServerBytes& message);
    void SendCharacterList(size_t index, bool old);
    void SendWorld(size_t index, uint32_t slot);
    // The logout request (0xD1) is answered in kind; the goodbye (0x01) closes the client.
    bool AnswerLeaving(size_t index, const ServerBytes& message);
    void Flush(Client& client);

    Scenario m_Scenario;
    int m_LoginListener = -1;
    int m_GameListener = -1;
    uint16_t m_LoginPort = 0;
    uint16_t m_GamePort = 0;
    std::vector<std::unique_ptr<Client>> m_Clients;
    std::vector<Received> m_Received;
    std::vector<Received> m_Sent;
    uint32_t m_HeldSerial = 0; // the item the player picked up; 0: none
    bool m_MapEditing = false;
    std::vector<std::unique_ptr<CUdpEcho>> m_Echoes;
    uint16_t m_EchoPort = 0;
    bool m_MobileTimers = false;     // the people's clocks run from the first entry into the world
    std::vector<uint32_t> m_StepDue; // per mobile, in the scenario's order
    std::vector<uint32_t> m_TalkDue;
    bool m_LaterStarted = false;
    uint32_t m_LaterStart = 0;            // tick of the first entry into the world
    size_t m_LaterSent = 0;               // later messages sent so far
    std::vector<uint32_t> m_PartyMembers; // the party the player is in, leader first
    std::vector<std::string> m_Notes;
    std::vector<std::string> m_GMServiceLines;
    std::u16string m_ChatName;       // the player's chat name once told
    std::u16string m_ChatConference; // the conference the player is in, or empty
    bool m_ChatPasserByHere = false;
};
