/*
 * Plays a login server and a game server on the loopback address, with UDP echoes for pings, and
 * answers clients from a scenario. After Start, nothing moves unless Pump or PumpUntil is called:
 * Pump polls the sockets, accepts connections, reads, writes and runs what is due. Received bytes
 * pass from Read through TakeBytes, which undoes the ciphers, to CutMessages, which cuts and
 * records messages and gives them to the onMessage hook or to Answer. Replies go through Send,
 * which records them in plain form and then codes them as the connection needs. The scenario is
 * shared by the connections, so what one client changes, the next one meets. Clients are named by
 * their index in m_Clients, where closed ones keep their place.
 */
#include "tools/testserver/scripted_server.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/tick.h"
#include "net/transport/message_table.h"
#include "platform/net.h"
#include "tools/testserver/huffman_encoder.h"
#include "tools/testserver/message_writer.h"

namespace {

constexpr size_t kSeedSize = 4;
// The whole 0x91 message: id, four bytes of key, then name and password of 30 bytes each, 1 + 4 +
// 30 + 30 = 65.
constexpr size_t kGameLoginSize = 65;
constexpr size_t kNameField = 30;
constexpr int kMinimumCharacterEntries = 5;
constexpr uint8_t kRefusedBadPassword = 3;

// Reads a fixed-width text that ends at its first zero, or at the field's or the message's end if
// there is none. An offset past the message gives an empty text, so short messages need no check
// by the caller.
std::string FieldText(const ServerBytes& message, size_t offset, size_t width) {
    if (offset >= message.size()) return {};
    const char* text = reinterpret_cast<const char*>(message.data() + offset);
    return std::string(text, strnlen(text, std::min(width, message.size() - offset)));
}

// Reads four bytes, highest first. A field that doesn't fit in the message reads as 0, so callers
// can't tell it from a real 0.
uint32_t Dword(const ServerBytes& message, size_t offset) {
    if (offset + 4 > message.size()) return 0;
    return (uint32_t{message[offset]} << 24) | (uint32_t{message[offset + 1]} << 16) |
           (uint32_t{message[offset + 2]} << 8) | message[offset + 3];
}

// Fills the list up to five entries with blank ones: two characters give two named entries and
// three blank, seven give seven. No account gives five blank ones.
void WriteCharacters(CMessageWriter& writer, const ScenarioAccount* account) {
    const size_t count = account ? account->characters.size() : 0;
    for (size_t i = 0; i < std::max<size_t>(count, kMinimumCharacterEntries); ++i) {
        const ScenarioCharacter* character = i < count ? &account->characters[i] : nullptr;
        writer.Text(character ? character->name : "", kNameField);
        writer.Text(character ? character->password : "", kNameField);
    }
}

// The byte before each place is its index, counted from 0 in scenario order.
void WritePlaces(CMessageWriter& writer, const Scenario& scenario) {
    writer.Byte(static_cast<uint8_t>(scenario.places.size()));
    for (size_t i = 0; i < scenario.places.size(); ++i) {
        writer.Byte(static_cast<uint8_t>(i));
        writer.Text(scenario.places[i].city, 31);
        writer.Text(scenario.places[i].area, 31);
    }
}

} // namespace

CScriptedServer::CScriptedServer(Scenario scenario) : m_Scenario(std::move(scenario)) {}

CScriptedServer::~CScriptedServer() {
    for (auto& client : m_Clients)
        platform::CloseSocket(client->socket);
    platform::CloseSocket(m_LoginListener);
    platform::CloseSocket(m_GameListener);
}

// A direct scenario has no separate game server, so m_GameListener stays unopened and Pump leaves
// it out of the poll. Otherwise both listeners must open; m_GamePort is the port the relay message
// names later.
bool CScriptedServer::Start(uint16_t loginPort, uint16_t gamePort) {
    m_LoginListener = platform::ListenTcpLoopback(loginPort, &m_LoginPort);
    if (m_LoginListener < 0) return false;
    if (m_Scenario.direct) return true;
    m_GameListener = platform::ListenTcpLoopback(gamePort, &m_GamePort);
    return m_GameListener >= 0;
}

uint32_t CScriptedServer::Address() const {
    return platform::kLoopbackAddress;
}

// Walks from the newest connection back and also finds clients that have closed already; -1 means
// there was none with this role.
int32_t CScriptedServer::LastClient(Role role) const {
    for (size_t i = m_Clients.size(); i-- > 0;)
        if (m_Clients[i]->role == role) return static_cast<int32_t>(i);
    return -1;
}

std::vector<uint8_t> CScriptedServer::ReceivedIds() const {
    std::vector<uint8_t> ids;
    for (const Received& received : m_Received)
        ids.push_back(received.message[0]);
    return ids;
}

// Takes connections until AcceptSocket has no more to give, since several may be waiting after one
// poll.
void CScriptedServer::Accept(int listener, Role role) {
    for (;;) {
        const int socket = platform::AcceptSocket(listener);
        if (socket < 0) return;
        // Read receives until the socket would block; on a blocking socket that last receive would
        // hang the whole server.
        platform::SetSocketBlocking(socket, false);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->role = m_Scenario.direct ? Role::Direct : role;
        m_Clients.push_back(std::move(client));
    }
}

// Opens one echo for each server of the scenario, each on its own address but all on one port. If
// one fails to open, all are dropped and the caller gets false.
bool CScriptedServer::StartEchoes(uint16_t port) {
    m_Echoes.clear();
    for (size_t place = 0; place < m_Scenario.servers.size(); ++place) {
        auto echo = std::make_unique<CUdpEcho>();
        if (!echo->Open(m_Scenario.ServerAddress(place), port)) {
            m_Echoes.clear();
            return false;
        }
        // The first takes the port the others share.
        port = echo->Port();
        echo->SetLoss(m_Scenario.servers[place].pingLoss);
        echo->SetDelay(m_Scenario.servers[place].pingDelay);
        m_Echoes.push_back(std::move(echo));
    }
    m_EchoPort = port;
    return true;
}

void CScriptedServer::Pump(uint32_t timeoutMs) {
    // Both calls do the work that is due and return how long until the next, so the poll sleeps no
    // longer than the nearest of them.
    uint32_t wait = std::min({timeoutMs, RunMobiles(), SendLaterMessages()});
    for (const auto& echo : m_Echoes)
        wait = std::min(wait, echo->UntilDue());
    std::vector<platform::PollEntry> entries;
    // The order of the entries is fixed: echoes, login listener, game listener if there is one,
    // then open clients. The code after the poll finds its entries by position, so a new kind of
    // socket must change those offsets too.
    for (const auto& echo : m_Echoes)
        entries.push_back({echo->Socket(), true, false});
    const size_t listeners = entries.size();
    entries.push_back({m_LoginListener, true, false});
    if (m_GameListener >= 0) entries.push_back({m_GameListener, true, false});
    std::vector<size_t> polled;
    for (size_t i = 0; i < m_Clients.size(); ++i) {
        Client& client = *m_Clients[i];
        if (client.closed) continue;
        // Sends what it can first, then asks for writability only if something is left. A socket
        // with nothing to send is nearly always writable and would end each poll at once.
        Flush(client);
        entries.push_back({client.socket, true, !client.output.empty()});
        // Closed clients have no poll entry, so this list leads from an entry back to the client's
        // index.
        polled.push_back(i);
    }
    const int ready = platform::PollSockets(entries, static_cast<int>(wait));
    // Runs whether or not a socket was ready, because a delayed echo can fall due with no new
    // datagram.
    for (const auto& echo : m_Echoes)
        echo->Pump(0);
    // The wait may have brought a timer or a later message due, so both run again before the early
    // return.
    RunMobiles();
    SendLaterMessages();
    if (ready <= 0) return;
    if (entries[listeners].readable) Accept(m_LoginListener, Role::Login);
    if (m_GameListener >= 0 && entries[listeners + 1].readable) Accept(m_GameListener, Role::Game);
    // With two echoes and both listeners the clients start at entry 4; connections accepted just
    // above come after the polled ones and wait for the next pump.
    const size_t first = listeners + (m_GameListener >= 0 ? 2 : 1);
    for (size_t k = 0; k < polled.size(); ++k) {
        const platform::PollEntry& entry = entries[first + k];
        Client& client = *m_Clients[polled[k]];
        if (entry.writable) Flush(client);
        // A failed socket is read as well: the receive then reports the failure, and Read closes
        // the client.
        if (entry.readable || entry.failed) Read(polled[k]);
    }
}

// Pumps in slices of up to 10 ms and tests the condition before each one, so a condition already
// met pumps nothing. The last test counts what the final slice brought, even past the deadline.
bool CScriptedServer::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        Pump(10);
    return done();
}

void CScriptedServer::Read(size_t index) {
    uint8_t buffer[65536];
    for (;;) {
        // Fetched and tested anew each round, because a message handled by CutMessages may have
        // closed this client.
        Client& client = *m_Clients[index];
        if (client.closed) return;
        const platform::IoResult r = platform::ReceiveSocket(client.socket, buffer);
        if (r.status == platform::IoStatus::WouldBlock) return;
        if (r.status != platform::IoStatus::Ok) {
            CloseClient(index);
            return;
        }
        TakeBytes(client, std::span(buffer, r.count));
        CutMessages(index);
    }
}

// Takes the connection's seed from its first four bytes and turns the rest into plain bytes for
// CutMessages. It goes byte by byte, since one read may hold both the end of the seed and the
// start of a message. Direct clients send no seed and no cipher.
void CScriptedServer::TakeBytes(Client& client, std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
        if (client.role != Role::Direct && client.seed.size() < kSeedSize) {
            client.seed.push_back(byte);
            // The seed may come in pieces over several reads; the keys are set once its fourth
            // byte is in, highest byte first.
            if (client.seed.size() == kSeedSize) {
                const uint32_t seed = (uint32_t{client.seed[0]} << 24) | (uint32_t{client.seed[1]} << 16) |
                                      (uint32_t{client.seed[2]} << 8) | client.seed[3];
                client.scrambler.Seed(seed);
                // A game server's key is the seed itself, a login server's the masked seed.
                client.keystream.Seed(KeystreamKeyForSeed(seed, client.role == Role::Game));
                // Made from the freshly seeded keystream, before that has decoded a single byte.
                // Send XORs the pad over the coded output, and its counter starts at 0 here.
                client.pad = MakeReceivePad(client.keystream);
                client.padCounter = 0;
                // A connection to the game port uses the game form both ways from the start; a
                // login connection stays with the scrambler in and plain bytes out.
                if (client.role == Role::Game) client.inboundKeystream = client.outboundGameForm = true;
            }
            continue;
        }
        uint8_t plain = byte;
        if (client.role != Role::Direct) {
            if (client.inboundKeystream) {
                // The keystream comes off first and the scrambler second. After a relay on the
                // same connection the first 65 bytes carry both layers, and from byte 66 on there
                // is the keystream alone.
                client.keystream.Apply(std::span(&plain, 1));
                if (client.scrambledUnderKeystream > 0) {
                    plain = client.scrambler.Apply(plain);
                    --client.scrambledUnderKeystream;
                }
            } else {
                plain = client.scrambler.Apply(plain);
            }
        }
        client.plain.push_back(plain);
    }
}

// Cuts as many whole messages as have arrived; an unfinished one stays in client.plain until a
// later read completes it.
void CScriptedServer::CutMessages(size_t index) {
    for (;;) {
        Client& client = *m_Clients[index];
        if (client.closed || client.plain.empty()) return;
        const uint8_t id = client.plain[0];
        // An id that isn't known is taken as a message of one byte, so the cutter moves on by a
        // byte instead of waiting forever.
        size_t length = 1;
        if (IsVariableLengthId(id)) {
            if (client.plain.size() < 3) return;
            // The length counts the three header bytes: 0x00 0x0C is a message of 12 bytes in all.
            // A smaller claim than 3 is raised to 3, so the header is always consumed and the loop
            // moves on.
            length = std::max<size_t>(3, (size_t{client.plain[1]} << 8) | client.plain[2]);
        } else if (IsKnownMessageId(id)) {
            length = GetFixedMessageLength(id);
        }
        if (client.plain.size() < length) return;
        // The message is copied out and removed from the buffer before it is handled, so the
        // handler works on its own bytes.
        ServerBytes message(client.plain.begin(), client.plain.begin() + static_cast<ptrdiff_t>(length));
        client.plain.erase(client.plain.begin(), client.plain.begin() + static_cast<ptrdiff_t>(length));
        // Recorded before the hook and the answer, so tests find it even when nothing replies to
        // it.
        m_Received.push_back({index, message});
        // A hook that returns true has dealt with the message, and the built-in answer is skipped.
        if (onMessage && onMessage(index, message)) continue;
        Answer(index, message);
    }
}

// Messages that end a session are tried first; the rest go by id to the handler that checks their
// fields.
void CScriptedServer::Answer(size_t index, const ServerBytes& message) {
    if (AnswerLeaving(index, message)) return;
    switch (message[0]) {
    case 0x80:
    case 0xCF:
        AnswerAccountLogin(index, message);
        break;
    case 0xA0:
        AnswerSelectServer(index, message);
        break;
    case 0x91:
        AnswerGameLogin(index, message);
        break;
    case 0x5D:
        AnswerPlay(index, message);
        break;
    case 0x00:
        AnswerCreate(index, message);
        break;
    case 0x83:
        AnswerDelete(index, message);
        break;
    case 0x73:
        Send(index, message); // the keep-alive comes back as it went
        break;
    case 0x34:
        AnswerStatusRequest(index, message);
        break;
    case 0x06:
        AnswerDoubleClick(index, message);
        break;
    case 0x07:
        AnswerPickUp(index, message);
        break;
    case 0x56:
        AnswerMapPin(index, message);
        break;
    case 0x08:
        AnswerDrop(index, message);
        break;
    case 0x6F:
        AnswerTrade(index, message);
        break;
    case 0x13:
        AnswerEquip(index, message);
        break;
    case 0x72:
        if (m_Scenario.answerWarMode) Send(index, message); // war or peace: the server agrees
        break;
    case 0x02:
        AnswerWalk(index, message);
        break;
    case 0xB1:
        AnswerGumpReply(index, message);
        break;
    case 0x98:
        AnswerNameRequest(index, message);
        break;
    case 0x3B:
    case 0x9F:
        AnswerShopRequest(index, message);
        break;
    case 0x09:
        AnswerSingleClick(index, message);
        break;
    case 0x03:
        AnswerSpeech(index, message);
        break;
    case 0xAD:
        AnswerUnicodeSpeech(index, message);
        break;
    case 0x71:
        AnswerBoard(index, message);
        break;
    case 0x66:
        AnswerBookPages(index, message);
        break;
    case 0xBF:
        // Several features share this id, so they are asked in turn and the first to return true
        // ends the search; AnswerParty gets what the others leave.
        if (!AnswerDesignRequest(index, message) && !AnswerWorldRequest(index, message))
            AnswerParty(index, message);
        break;
    case 0xD7:
        if (!AnswerGuildRequest(index, message)) AnswerDesignCommand(index, message);
        break;
    case 0x9B:
        AnswerHelpRequest(index);
        break;
    case 0xDA:
        AnswerMahjong(index, message);
        break;
    case 0xB5:
        AnswerOpenChat(index, message);
        break;
    case 0xB3:
        AnswerChatCommand(index, message);
        break;
    case 0x7D:
    case 0xAC:
    case 0x95:
        AnswerDialogReply(index, message);
        break;
    case 0xB8:
        AnswerProfile(index, message);
        break;
    case 0xA7:
        AnswerTipRequest(index, message);
        break;
    case 0x6C:
        AnswerTarget(index, message);
        break;
    // An id without a case gets no reply, but it is already in m_Received.
    default:
        break;
    }
}

// The name lies at byte 1 and the password at 31, right behind its 30 bytes. An unknown name and a
// wrong password get the same refusal, and the connection stays open for another try.
void CScriptedServer::AnswerAccountLogin(size_t index, const ServerBytes& message) {
    Client& client = *m_Clients[index];
    const std::string name = FieldText(message, 1, kNameField);
    const ScenarioAccount* account = m_Scenario.FindAccount(name);
    if (!account || account->password != FieldText(message, 31, kNameField)) {
        Send(index, CMessageWriter(0x82).Byte(kRefusedBadPassword).Done());
        return;
    }
    // The character list, creation and deletion look the account up by this name later, so it must
    // be set before the list is sent.
    client.account = name;
    // These scenarios skip the choice of a server and go straight to the old form of the character
    // list.
    if (m_Scenario.direct || m_Scenario.oldLoginList) {
        SendCharacterList(index, true);
        return;
    }
    CMessageWriter list(0xA8);
    list.Byte(m_Scenario.nextLoginKey).Word(static_cast<uint16_t>(m_Scenario.servers.size()));
    for (size_t place = 0; place < m_Scenario.servers.size(); ++place) {
        const ScenarioServer& server = m_Scenario.servers[place];
        // Where its ping echo answers; the relay names the game port's address.
        const uint32_t address = m_Scenario.ServerAddress(place);
        list.Word(server.id)
            .Text(server.name, 32)
            .Byte(server.load)
            .Byte(static_cast<uint8_t>(server.timeZone));
        // Last octet first.
        list.Byte(static_cast<uint8_t>(address)).Byte(static_cast<uint8_t>(address >> 8));
        list.Byte(static_cast<uint8_t>(address >> 16)).Byte(static_cast<uint8_t>(address >> 24));
    }
    Send(index, list.Done());
}

// An id that no server has ends the connection. Otherwise the client is sent to the one game port,
// whichever server it chose, with the key that its game login must bring back.
void CScriptedServer::AnswerSelectServer(size_t index, const ServerBytes& message) {
    const uint16_t id = static_cast<uint16_t>((message[1] << 8) | message[2]);
    const ScenarioServer* server = m_Scenario.FindServer(id);
    if (!server) {
        CloseClient(index);
        return;
    }
    // First octet first.
    Send(index, CMessageWriter(0x8C).Dword(Address()).Word(m_GamePort).Dword(m_Scenario.relayKey).Done());
    // Outgoing messages stay plain for now: AnswerGameLogin turns the game form on when the login
    // arrives. The role changes after the relay message is sent, so that one still goes in login
    // form.
    if (server->relayToClient) {
        // The client keeps this connection: its game login comes scrambled, then every
        // byte under the keystream of its login connect.
        Client& client = *m_Clients[index];
        client.role = Role::Game;
        client.inboundKeystream = true;
        client.scrambledUnderKeystream = kGameLoginSize;
    }
}

void CScriptedServer::AnswerGameLogin(size_t index, const ServerBytes& message) {
    Client& client = *m_Clients[index];
    // Set before the checks, so that a refusal is coded too. On a connection to the game port it
    // is already on.
    client.outboundGameForm = true;
    const std::string name = FieldText(message, 5, kNameField);
    const ScenarioAccount* account = m_Scenario.FindAccount(name);
    // The key from the relay message, the account and its password must all match; a message too
    // short for the key reads as key 0.
    if (Dword(message, 1) != m_Scenario.relayKey || !account ||
        account->password != FieldText(message, 35, kNameField)) {
        Send(index, CMessageWriter(0x82).Byte(kRefusedBadPassword).Done());
        return;
    }
    client.account = name;
    SendCharacterList(index, m_Scenario.oldGameList);
    for (const std::vector<uint8_t>& session : m_Scenario.igrSessions)
        Send(index, session);
}

void CScriptedServer::SendCharacterList(size_t index, bool old) {
    const ScenarioAccount* account = m_Scenario.FindAccount(m_Clients[index]->account);
    // The count names the real characters, while WriteCharacters may add blank entries behind
    // them: with two characters the byte says 2 and five entries follow.
    const uint8_t count = static_cast<uint8_t>(account ? account->characters.size() : 0);
    // The old form puts the servers, with ids cut to one byte and names of 16, between characters
    // and places. The new one leaves them out and ends with the list flags.
    if (old) {
        CMessageWriter list(0x81);
        list.Byte(count).Byte(m_Scenario.nextLoginKey);
        WriteCharacters(list, account);
        list.Byte(static_cast<uint8_t>(m_Scenario.servers.size()));
        for (const ScenarioServer& server : m_Scenario.servers)
            list.Byte(static_cast<uint8_t>(server.id)).Text(server.name, 16);
        WritePlaces(list, m_Scenario);
        Send(index, list.Done());
        return;
    }
    CMessageWriter list(0xA9);
    list.Byte(count);
    WriteCharacters(list, account);
    WritePlaces(list, m_Scenario);
    list.Dword(m_Scenario.listFlags);
    Send(index, list.Done());
}

void CScriptedServer::SendWorld(size_t index, uint32_t) {
    Scenario& s = m_Scenario;
    // A login starts where the scenario puts the player, not where the last one went: a
    // saying that took the player away must not keep every later login there.
    if (!s.startKnown) {
        // The first login remembers the starting place; later ones put the player back there
        // unless the scenario keeps the place.
        s.startKnown = true;
        s.startX = s.playerX;
        s.startY = s.playerY;
        s.startZ = s.playerZ;
        s.startDirection = s.playerDirection;
    } else if (!s.keepPlace) {
        s.playerX = s.startX;
        s.playerY = s.startY;
        s.playerZ = s.startZ;
        s.playerDirection = s.startDirection;
    }
    CMessageWriter confirm(0x1B);
    confirm.Dword(s.playerSerial).Dword(0).Word(s.playerBody).Word(s.playerX).Word(s.playerY);
    // A height below 0 goes as a 16-bit two's complement, so -5 is sent as 0xFFFB.
    confirm.Word(static_cast<uint16_t>(s.playerZ)).Byte(s.playerDirection).Byte(0).Dword(0);
    for (uint16_t value : s.area)
        confirm.Word(value);
    confirm.Word(0).Dword(0);
    Send(index, confirm.Done());
    // The scenario's own messages come after the confirmation, which gives the client its player,
    // and before the items, houses and mobiles.
    for (const ServerBytes& message : s.world)
        Send(index, message);
    SendItemsAtLogin(index);
    SendHousesAtLogin(index);
    SendMobilesAtLogin(index);
    // The player's status, as game servers send it once the player is in the world: whatever
    // shows the player's gold, hits or stats has it before any status window is opened.
    SendStatus(index, s.playerSerial);
    Send(index, CMessageWriter(0x55).Done());
    // The client counts as being in the world only after the closing 0x55, and the timers start
    // after that, so nothing they send can fall into the login sequence.
    m_Clients[index]->inWorld = true;
    StartMobileTimers();
    StartLaterMessages();
}

// The type byte at 5 tells a skills request from a status request, whose serial follows at byte 6.
void CScriptedServer::AnswerStatusRequest(size_t index, const ServerBytes& message) {
    constexpr size_t kTypeField = 5;
    constexpr uint8_t kSkillsRequest = 5;
    if (message.size() > kTypeField && message[kTypeField] == kSkillsRequest) {
        AnswerSkillsRequest(index);
        return;
    }
    SendStatus(index, Dword(message, 6));
}

void CScriptedServer::SendStatus(size_t index, uint32_t serial) {
    // The basic status of the serial: its name and hit points.
    const ScenarioMobile* mobile = m_Scenario.FindMobile(serial);
    // The player's name comes from the login, a mobile's from the scenario; for an unknown serial
    // the name is left empty.
    const std::string name = serial == m_Scenario.playerSerial ? m_Scenario.playerName
                             : mobile                          ? mobile->name
                                                               : "";
    // A status statement in the scenario wins over the basic answer, which has level 0 and shows
    // 50 of 50 hits.
    if (const auto full = FullStatusMessages(m_Scenario, serial, name); !full.empty()) {
        for (const ServerBytes& answer : full)
            Send(index, answer);
        return;
    }
    Send(index,
         CMessageWriter(0x11).Dword(serial).Text(name, kNameField).Word(50).Word(50).Byte(0).Byte(0).Done());
}

// The name the client plays under becomes the scenario's player name, which SendStatus shows; it
// has to be set before SendWorld sends the first status.
void CScriptedServer::AnswerPlay(size_t index, const ServerBytes& message) {
    m_Scenario.playerName = FieldText(message, 5, kNameField);
    SendWorld(index, Dword(message, 65));
}

// Adds the new character to the account and enters the world with it at once. Its stored password
// is empty, so a later deletion has to send an empty one. Without an account the world is sent,
// but nothing is stored.
void CScriptedServer::AnswerCreate(size_t index, const ServerBytes& message) {
    const std::string name = FieldText(message, 10, kNameField);
    ScenarioAccount* account = m_Scenario.FindAccount(m_Clients[index]->account);
    // A name the account already uses is refused (the login error "character exists").
    if (account)
        for (const auto& character : account->characters)
            if (character.name == name) {
                Send(index, CMessageWriter(0x53).Byte(2).Done());
                return;
            }
    m_Scenario.playerName = name;
    if (account) account->characters.push_back({m_Scenario.playerName, ""});
    SendWorld(index, Dword(message, 92));
}

void CScriptedServer::AnswerDelete(size_t index, const ServerBytes& message) {
    ScenarioAccount* account = m_Scenario.FindAccount(m_Clients[index]->account);
    const uint32_t slot = Dword(message, 31);
    if (!account || slot >= account->characters.size() ||
        account->characters[slot].password != FieldText(message, 1, kNameField)) {
        // Reason 0 is a wrong password for a slot that exists; reason 1 is a slot past the end or
        // no account.
        Send(index, CMessageWriter(0x85).Byte(account && slot < account->characters.size() ? 0 : 1).Done());
        return;
    }
    // The characters behind the deleted one move up a slot, so the client needs the new list:
    // after slot 0 of three goes, the old slot 1 is slot 0.
    account->characters.erase(account->characters.begin() + slot);
    CMessageWriter list(0x86);
    list.Byte(static_cast<uint8_t>(account->characters.size()));
    WriteCharacters(list, account);
    Send(index, list.Done());
}

// Puts one message into the client's output and sends what the socket takes. Give it plain bytes:
// the coding happens here, and m_Sent keeps the plain form for tests. For a closed client nothing
// is sent or recorded.
void CScriptedServer::Send(size_t index, std::span<const uint8_t> message) {
    Client& client = *m_Clients[index];
    if (client.closed) return;
    m_Sent.push_back({index, ServerBytes(message.begin(), message.end())});
    if (client.outboundGameForm) {
        // Each message is coded by itself and the pad goes over the coded bytes. The pad's counter
        // runs on across messages, the 17th byte meeting pad byte 0 again, so coded bytes must
        // leave in the order they were padded. Direct clients get the coding without the pad.
        std::vector<uint8_t> coded = HuffmanEncodeMessage(message);
        if (client.role != Role::Direct)
            for (uint8_t& byte : coded)
                byte ^= client.pad[client.padCounter++ % kMd5DigestSize];
        client.output.insert(client.output.end(), coded.begin(), coded.end());
    } else {
        client.output.insert(client.output.end(), message.begin(), message.end());
    }
    Flush(client);
}

// Sends until the output is empty or the socket takes no more. A partial send removes just the
// bytes that went, so the next call goes on with the first unsent one.
void CScriptedServer::Flush(Client& client) {
    while (!client.closed && !client.output.empty()) {
        const platform::IoResult r = platform::SendSocket(client.socket, client.output);
        if (r.status != platform::IoStatus::Ok) return; // the rest goes with a later pump
        client.output.erase(client.output.begin(), client.output.begin() + static_cast<ptrdiff_t>(r.count));
    }
}

// ---- leaving ---------------------------------------------------------------------------

bool CScriptedServer::AnswerLeaving(size_t index, const ServerBytes& message) {
    // True tells Answer that nothing is left to do, which matters after a goodbye, when the client
    // is already closed.
    switch (message[0]) {
    case 0xD1:
        // The settings are stored: the logout may go on.
        Send(index, CMessageWriter(0xD1).Byte(1).Done());
        return true;
    case 0x01:
        // The client says goodbye: its connection ends here.
        CloseClient(index);
        return true;
    default:
        return false;
    }
}

// Closes the socket but leaves the entry in m_Clients, because m_Received, m_Sent and a running
// Pump refer to clients by index. Output not yet sent is lost, and a second call does nothing.
void CScriptedServer::CloseClient(size_t index) {
    Client& client = *m_Clients[index];
    if (client.closed) return;
    platform::CloseSocket(client.socket);
    client.socket = -1;
    client.closed = true;
}

// ---- UDP echo -------------------------------------------------------------------------

CUdpEcho::~CUdpEcho() {
    platform::CloseSocket(m_Socket);
}

bool CUdpEcho::Open(uint16_t port) {
    return Open(platform::kLoopbackAddress, port);
}

bool CUdpEcho::Open(uint32_t address, uint16_t port) {
    m_Socket = platform::OpenUdpSocket(address, port);
    if (m_Socket < 0) return false;
    m_Address = address;
    // With port 0 the system picks one, so the real port is read back; StartEchoes hands it to the
    // next echo.
    m_Port = platform::GetBoundPort(m_Socket);
    return true;
}

// Gives the time until the next delayed answer, 0 if one is overdue and kNothingHeld if none
// waits.
uint32_t CUdpEcho::UntilDue() const {
    uint32_t until = kNothingHeld;
    const uint32_t now = g_TickSource();
    for (const Held& held : m_Held) {
        // The signed difference holds across the wrap of the tick counter: due 0x10 at now
        // 0xFFFFFFF0 leaves 0x20, or 32. A plain comparison would call it long overdue.
        const auto left = static_cast<int32_t>(held.due - now);
        until = std::min(until, left > 0 ? static_cast<uint32_t>(left) : 0u);
    }
    return until;
}

void CUdpEcho::Answer(std::span<const uint8_t> datagram, uint32_t address, uint16_t port) {
    if (platform::SendDatagram(m_Socket, datagram, address, port).status == platform::IoStatus::Ok)
        ++m_Answered;
}

// Sends the held answers that are due, in order of arrival. After an erase the index stays, as the
// next answer has moved into its place.
void CUdpEcho::SendDue() {
    const uint32_t now = g_TickSource();
    for (size_t i = 0; i < m_Held.size();) {
        if (static_cast<int32_t>(m_Held[i].due - now) > 0) {
            ++i;
            continue;
        }
        Answer(m_Held[i].datagram, m_Held[i].address, m_Held[i].port);
        m_Held.erase(m_Held.begin() + static_cast<ptrdiff_t>(i));
    }
}

// Waits for datagrams, but no longer than until the next held answer is due, and then reads all
// that have come. The result counts datagrams read, including those that get no answer.
int CUdpEcho::Pump(uint32_t timeoutMs) {
    if (m_Socket < 0) return 0;
    platform::PollEntry entry{m_Socket, true, false};
    const int ready =
        platform::PollSockets(std::span(&entry, 1), static_cast<int>(std::min(timeoutMs, UntilDue())));
    int read = 0;
    uint8_t datagram[2048];
    while (ready > 0) {
        uint32_t address = 0;
        uint16_t port = 0;
        const platform::IoResult r = platform::ReceiveDatagram(m_Socket, datagram, address, port);
        if (r.status != platform::IoStatus::Ok) break;
        ++read;
        ++m_Received;
        // Dropped datagrams still count as received, and they leave the loss credit as it was.
        if (m_Dropping) continue;
        // Spreads the loss evenly instead of by chance, so tests repeat exactly. With a loss of 30
        // the credit runs 30, 60, 90, 120: the fourth datagram is lost and 20 carried over, and
        // the seventh and tenth follow, 3 in 10.
        m_LossCredit += m_Loss;
        if (m_LossCredit >= 100) {
            m_LossCredit -= 100;
            continue;
        }
        // A delayed answer keeps its own copy of the bytes, because the buffer is used again for
        // the next datagram.
        if (m_Delay == 0)
            Answer(std::span(datagram, r.count), address, port);
        else
            m_Held.push_back({g_TickSource() + m_Delay, {datagram, datagram + r.count}, address, port});
    }
    // Runs even when nothing was read, since the poll may have ended just because a held answer
    // fell due.
    SendDue();
    return read;
}
