// What the scripted login and game server knows: accounts with their characters, the
// game servers it lists, the starting places, the world it sends a player into, and
// which of the protocol's roads it takes. Read from a small text file (one statement
// per line, '#' starts a comment):
//
//   account NAME PASSWORD
//   character ACCOUNT NAME [PASSWORD]
//   server ID NAME [load N] [zone N] [relay-to-client] [address A.B.C.D] [ping-loss PERCENT]
//          [ping-delay MS]
//                           a game server of the list; its address (by default 127.0.0.2 for the
//                           first server, 127.0.0.3 for the next, ...) is where its ping echo
//                           answers, losing that share of the probes or answering that late
//   place CITY | AREA
//   relay-key 0x1234ABCD
//   next-login-key N
//   list-flags 0x0000
//   login-list old          the login server answers 0x80 with 0x81 instead of 0xA8
//   game-list old           the game server answers 0x91 with 0x81 instead of 0xA9
//   igr-session PORT INTERVAL ID CONTEXT SERVICE HOST PATH
//                           a room session (0xCE) the game server starts after its character list
//   direct                  a direct game server: no seed, no transforms, 0x81 at login
//   player SERIAL BODY X Y Z DIRECTION
//                           where every login of a character starts, and where saying
//                           "hamlet" or "home" takes the player back to
//   keep-place              a login starts where the last one left the player instead
//   area X Y WIDTH HEIGHT
//   world HEX...            one more message, whole, sent after the login confirmation
//   later MS HEX...         a whole message sent MS ms after the first entry into the world, to
//                           every client in the world then
//   gm-line TEXT...         a line the GM service (qm_testserver --gm-port) sends to each
//                           client as it connects, e.g. "/K Welcome." (a notice)
//   gm-on-say WORD TEXT...  a line the GM service sends to every client connected to it each
//                           time the player says WORD (the whole line, in any letter case),
//                           e.g. "/i  7 Gwen" (the GM's request for a chat)
//   accept-walks            every walk request (0x02) is accepted (0x22) with its sequence
//   item SERIAL GRAPHIC PLACE [art N] [amount N] [hue N] [refuse N]
//                           an item of the world; PLACE is one of
//                             worn LAYER        the player wears it (0x2E after the login)
//                             on MOBILE LAYER   a mobile of the scenario (named before) wears
//                                               it (in its 0x78)
//                             in CONTAINER X Y  inside a container (sent when it is opened)
//                             at X Y Z          on the ground (0x1A after the login)
//                           art: a container, opened by a double click with that window art;
//                           refuse: a pick-up is refused (0x27) with that reason; price and
//                           name WORD: what a vendor asks for it and calls it (0x74).
//                           A pick-up of part of a stack lifts the amount asked for: the rest
//                           stays where it lay as an item of its own under a new serial, sent
//                           at once (0x25 or 0x1A). A drop lands on the ground within 2 tiles
//                           of where the player stands, in a container, or on the player (into
//                           the backpack, layer 21); anything else goes back where it came from.
//   mobile SERIAL BODY X Y Z DIRECTION [hue N] [notoriety N] [step MS] [talk MS] [paperdoll FLAGS] name
//   NAME...
//                           a person of the world (0x78 after the login), named by the rest of
//                           the line; it takes a step of its round every `step` ms (1000) and
//                           says its next line every `talk` ms (8000); `paperdoll` is the flags
//                           byte of its paperdoll message (bit 1: its items may be taken off)
//   walk SERIAL X Y [X Y]...  the mobile's round: it walks to each point in turn (0x77), then
//                           starts over
//   say SERIAL TEXT...      a line the mobile says in its turn (8-bit speech, 0x1C)
//   answer SERIAL TEXT...   what the mobile says (Unicode speech, 0xAE) whenever the player
//                           speaks within 12 tiles of it
//   on-say WORD HEX...      one more message, whole, sent to the player each time they say
//                           WORD (the whole line, in any letter case): the server's dialogs;
//                           their answers (0x7D, 0xAC, 0x95) are acknowledged with a system line
//   trade MOBILE OWN PARTNER [accepts]
//                           a held item dropped on the mobile (a person) opens a secure
//                           trade with it (0x6F action 0) on two trade containers: OWN, the
//                           player's, which takes the dropped item and any more dropped into it,
//                           and PARTNER, the mobile's, holding what the scenario puts "in" it
//                           (lines after this one). Each accept change of the player is answered
//                           with both boxes (0x6F action 2); with "accepts" the mobile accepts
//                           whenever the player does, and the offers change hands: the player's
//                           go into the partner's container, the partner's into the backpack,
//                           and the trade closes (0x6F action 1). A cancel sends the player's
//                           offer back into the backpack and closes the trade.
//   vendor SERIAL           the mobile sells: a double click on it sends the contents and prices
//                           of the containers it wears on layers 26 and 27 (0x3C, 0x74; give
//                           them graphic 11000 and their goods x positions in order) and opens
//                           the buy window (0x24 with gump 48); its buy requests (0x3B) are
//                           answered with a refresh (0x3B flag 1), its sell requests (0x9F)
//                           close the windows (0x3B flag 0), each with a system line
//   status SERIAL HITS MAXHITS LEVEL VALUES... [locks BYTE]
//                           the full status a status request (0x34) for the serial is answered
//                           with (0x11 of that level, values in message order after the level
//                           byte; resistances and luck may be negative), followed by the stat
//                           locks (0xBF 0x19) when given; other serials get name and hits only
//
//   profile SERIAL TITLE | FIRST | SECOND
//                           the profile a profile request (0xB8) for the serial is answered with
//                           (the title 8-bit, the texts UTF-8 sent as UTF-16; "\r" in a text is a
//                           line break); the player's update (0xB8 mode 1) replaces the second
//                           text and is acknowledged with a system line
//   tip NUMBER TEXT...      a tip of the day ("\r" a line break); a tip request (0xA7) is answered
//                           with the tip after (or before) the one it names, in the order given,
//                           round the list (0xA6 kind 0)
//   house SERIAL MULTI X Y Z [foundation N] [planes]
//                           a custom house (0x1A after the login, with its design's revision,
//                           0xBF 0x1D); its design starts as the synthetic foundation of N cells
//                           and is sent whole (0xD8) when asked for (0xBF 0x1E, noted): as a
//                           plain list or, with "planes", in compressed planes. A commit raises the
//                           revision: the committer gets the new design asking for an answer
//                           (0xD8 reply flag 1; the answer, 0xD7 sub 15, is noted), everyone
//                           the new revision. Saying "house" takes the
//                           player onto its first floor, "design" opens its design (0xBF 0x20
//                           type 4) and "done" ends it (type 5); the designer's commands (0xD7)
//                           are noted and answered (pieces placed and erased confirmed with
//                           types 1 and 2)
//   house-piece SERIAL GRAPHIC X Y Z
//                           one more piece of the house's design, house-relative
//   house-sign SERIAL ITEM TEXT...
//                           the house's sign, an item on the ground (named before): its TEXT
//                           comes over it (a 0x1C label) when "house" takes the player there and
//                           when it is clicked once
//   bank SERIAL             the player's bank box (an item of the scenario the player wears,
//                           layer 29, with its window art): saying "bank" opens it as a double
//                           click on it would (tools/testserver/scenario_world.cpp)
//   context-entry SERIAL NUMBER ACTION
//                           one more entry of the object's context menu (0xBF 0x14 in answer to
//                           0xBF 0x13; its text is cliloc 3000000 + NUMBER); choosing it (0xBF
//                           0x15) does ACTION: "open" a double click on the object, "paperdoll"
//                           its paperdoll, anything else as if the player had said that word
//   mahjong SERIAL [seat N] [score N]
//                           the item SERIAL (named before) is a mahjong table: a double click
//                           on it seats the player at table seat N (3) with that score (1500)
//                           as the table's leader (status 1) and sends the table (0xDA 25, the
//                           seating, the 136 tiles and the state); each move the client sends
//                           (0xDA) is noted, applied and sent back as the table now stands
//   mahjong-player TABLE SERIAL SEAT STATUS SCORE MARKS NAME...
//                           another player at the table, seated from the start
//
// The game server also answers a target (0x6C) with a system line that names what was
// targeted, and a party invitation the player accepts (0xBF 0x06 action 8) with the party of
// the inviter and the player, the inviter greeting it; a declined one (action 9) with a line.
//
// Besides, the game server echoes the player's speech (0x03 as 0x1C, 0xAD as 0xAE) with the
// player as the named speaker, answers a double click on the player or a mobile with its
// paperdoll (0x88) and a single click on a mobile or an item with its name (a 0x1C label; an
// item's is its "name" or its tile data name, with the amount of a stack: "12 coins"), sends the
// player's status (as a status request would be answered) at each login and before a shop or a
// sell list (an "on-say" 0x9E) opens, and, with "accept-walks", follows the player's steps (drops
// within reach count from where they stand).
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct ScenarioCharacter {
    std::string name;
    std::string password;
};

struct ScenarioAccount {
    std::string name;
    std::string password;
    std::vector<ScenarioCharacter> characters;
};

struct ScenarioServer {
    uint16_t id = 0;
    std::string name;
    uint8_t load = 0;
    int8_t timeZone = 0;
    // The relay names the client's own address: the login connection goes on as the
    // game connection.
    bool relayToClient = false;
    uint32_t address = 0;   // host order; 0: the next loopback address by the server's place
    uint8_t pingLoss = 0;   // percent of the ping probes left unanswered
    uint16_t pingDelay = 0; // ms each ping answer waits
};

struct ScenarioPlace {
    std::string city;
    std::string area;
};

// A message the player's words call up.
struct ScenarioSaying {
    std::string word;
    std::vector<uint8_t> message;
};
// A GM-service line a saying calls up.
struct ScenarioGMSaying {
    std::string word;
    std::string line;
};

// An item of the scenario's world, as the server keeps it.
struct ScenarioItem {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t amount = 1;
    uint16_t hue = 0;
    uint16_t art = 0;    // a container's window art; 0: not a container
    uint32_t parent = 0; // the container it lies in; 0: worn or on the ground
    uint8_t layer = 0;   // worn at this layer; 0: not worn
    uint32_t wearer = 0; // the mobile that wears it; 0: the player (when worn)
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    int16_t refusal = -1; // the reason a pick-up is refused with; -1: taken
    uint32_t price = 0;   // a vendor's price (0x74)
    std::string shopName; // a vendor's name for it (0x74)
};

// Where the first game server of a list answers pings unless the scenario gives an address:
// 127.0.0.2, the next 127.0.0.3 and so on, never the client's own 127.0.0.1.
inline constexpr uint32_t kFirstServerAddress = 0x7F000002;

// A person of the scenario's world, as the server keeps it: where it stands and what it says.
struct ScenarioMobile {
    uint32_t serial = 0;
    uint16_t body = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    uint8_t direction = 0;
    uint16_t hue = 0;
    uint8_t notoriety = 1;
    std::string name;
    uint32_t stepMs = 1000;
    uint32_t talkMs = 8000;
    // The flags byte of its paperdoll message (0x88): bit 0 war, bit 1 items may be taken off.
    uint8_t paperdollFlags = 0;
    std::vector<std::pair<uint16_t, uint16_t>> round; // the points it walks to in turn
    std::vector<std::string> lines;                   // said in turn
    std::vector<std::string> answers;                 // said in turn when the player speaks
    // Where it is in its round and its lines.
    size_t nextPoint = 0;
    size_t nextLine = 0;
    size_t nextAnswer = 0;
};

// One of the player's skills as the skills list (0x3A) sends it: 0-based index, values in
// tenths, lock 0 up, 1 down, 2 locked.
struct ScenarioSkill {
    uint16_t index = 0;
    uint16_t value = 0;
    uint16_t base = 0;
    uint8_t lock = 0;
    uint16_t cap = 1000;
};

// A server-described gump the player opens by saying its word (scenario_gumps.cpp).
struct ScenarioGump {
    std::string word;    // said by the player (any letter case) it opens the gump
    uint32_t serial = 0; // the object the gump belongs to: its answers come back with it
    uint32_t gumpId = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string layout;
    std::vector<std::string> texts; // UTF-8, one a line
};

// The full status the server answers a status request (0x34) for a serial with: the hits, the
// level (0 to 4) and the level's values in message order after the level byte (sex, the
// three stats, stamina, mana and their maxima, gold, armour, weight; the stat cap; the
// followers and their limit; the four resistances, luck, the damage range and the tithing
// points), and the stat lock byte a 0xBF 0x19 after it carries (-1: none).
struct ScenarioStatus {
    uint32_t serial = 0;
    uint16_t hits = 0;
    uint16_t maxHits = 0;
    uint8_t level = 0;
    std::vector<int64_t> values;
    int16_t locks = -1;
};

// A bulletin board (an item of the scenario) and its messages; a book with its pages.
struct ScenarioBoard {
    uint32_t serial = 0;
    std::string name;
};
struct ScenarioBoardMessage {
    uint32_t serial = 0;
    uint32_t board = 0;
    uint32_t parent = 0; // the message it answers; 0: a new thread
    std::string author;
    std::string subject;
    std::string time;
    std::vector<std::string> lines;
};
struct ScenarioBook {
    uint32_t serial = 0;
    uint16_t pageCount = 0;
    bool writable = false;
    std::string title;
    std::string author;
    std::map<uint16_t, std::vector<std::string>> pages;
};
// A secure trade the scenario offers with one of its people (scenario_trade.cpp), and where it
// stands.
struct ScenarioTrade {
    uint32_t mobile = 0;
    uint32_t own = 0;     // the player's trade container
    uint32_t partner = 0; // the mobile's trade container
    bool accepts = false; // the mobile accepts whenever the player does
    bool open = false;
    bool ownAccepted = false;
};
// A character's profile as the server keeps it.
struct ScenarioProfile {
    uint32_t serial = 0;
    std::string title;
    std::string first;  // UTF-8
    std::string second; // UTF-8; the player's own editable text
};

struct ScenarioTip {
    uint16_t number = 0;
    std::string text;
};

// A custom house (scenario_houses.cpp): its item and the pieces of its design, house-relative.
struct ScenarioHousePiece {
    uint16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};
struct ScenarioHouse {
    uint32_t serial = 0;
    uint16_t multi = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    uint32_t revision = 1;
    std::vector<ScenarioHousePiece> pieces;
    std::vector<ScenarioHousePiece> foundation; // what "Clear" leaves
    std::vector<ScenarioHousePiece> committed;  // what "Revert" goes back to
    std::vector<ScenarioHousePiece> backup;     // what "Restore" goes back to
    bool designing = false;
    int32_t floor = 1;    // the designer's floor the player is on, 1-4
    int32_t frontRow = 0; // the row south of the foundation, where single stairs go
    bool planes = false;  // whole designs go out in planes (0xD8 encoding 3), else as a plain list
    // An item of the world that tells the way out: its text comes over it when the player
    // arrives and whenever it is clicked once; 0 for none.
    uint32_t sign = 0;
    std::string signText;
};

// An entry of an object's context menu (scenario_world.cpp).
struct ScenarioContextEntry {
    uint32_t serial = 0;
    uint16_t number = 0; // cliloc 3000000 + number
    std::string action;  // "open", "paperdoll" or a word the player might say
};

// A mahjong table (scenario_mahjong.cpp): its players and pieces in the table's own frame, as the
// server keeps them; the scenario gives the start, the client's moves change it.
struct ScenarioMahjongPlayer {
    uint32_t serial = 0;
    uint8_t status = 2; // 1 leads the table, 2 sits at it
    uint8_t seat = 0;
    uint32_t score = 0;
    uint32_t flags = 0; // bit 0: the player shows the own score
    std::string name;
    uint8_t marks = 0;       // bit 0: the name is shown in brackets
    uint32_t startScore = 0; // what resetting the scores goes back to
};
struct ScenarioMahjongTile {
    uint8_t face = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t level = 0;
    uint8_t orientation = 0;
    uint8_t flags = 0; // 0x10: face up
};
struct ScenarioMahjong {
    static constexpr size_t kTileCount = 136;
    uint32_t serial = 0;
    uint8_t ownSeat = 3;
    uint32_t ownScore = 1500;
    uint32_t ownStartScore = 1500;
    std::vector<ScenarioMahjongPlayer> players; // the own player joins when seated
    std::vector<ScenarioMahjongTile> tiles;
    uint32_t options = 0;
    uint8_t dice[2] = {1, 1};
    uint32_t rolls = 0; // the dice follow a fixed sequence, so a test knows what comes
    uint8_t dealer = 3;
    uint16_t dealerX = 0;
    uint16_t dealerY = 0;
    uint8_t dealerDirection = 0;
    uint16_t breakX = 0;
    uint16_t breakY = 0;
    int32_t client = -1; // the client seated at it; -1: nobody
};

struct Scenario {
    std::vector<ScenarioAccount> accounts;
    std::vector<ScenarioServer> servers;
    std::vector<ScenarioPlace> places;
    uint32_t relayKey = 0x51E5A11D;
    uint8_t nextLoginKey = 1;
    uint32_t listFlags = 0;
    bool oldLoginList = false;
    bool oldGameList = false;
    bool direct = false;
    bool acceptWalks = false;
    // A war-mode request (0x72) comes back as it went, the server agreeing.
    bool answerWarMode = true;
    uint32_t playerSerial = 0x00001234;
    std::string playerName; // the character played
    uint16_t playerBody = 291;
    uint16_t playerX = 1000;
    uint16_t playerY = 1000;
    int16_t playerZ = 0;
    uint8_t playerDirection = 0;
    // Where the first login put the player (the "player" statement's place): every later login
    // starts there too, whatever the last one did, unless "keep-place" asks to go on where the
    // player was.
    bool startKnown = false;
    uint16_t startX = 0;
    uint16_t startY = 0;
    int16_t startZ = 0;
    uint8_t startDirection = 0;
    bool keepPlace = false;
    uint16_t area[4] = {0, 0, 6144, 4096};
    // Whole messages (length words big-endian) sent after the login confirmation.
    std::vector<std::vector<uint8_t>> world;
    // Whole messages sent that many ms after the first entry into the world, in time order.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> later;
    std::vector<ScenarioItem> items;
    std::vector<ScenarioMobile> mobiles;
    std::vector<ScenarioSaying> sayings;
    std::vector<ScenarioSkill> skills;
    std::vector<ScenarioGump> gumps;
    // The gump (by its word) that the help request (0x9B) opens, and the system message that
    // answers the guild request (0xD7 sub-command 0x28) of a player in no guild; empty: none.
    std::string helpGump;
    std::string guildAnswer;
    std::vector<ScenarioStatus> statuses;
    std::vector<ScenarioBoard> boards;
    std::vector<ScenarioBoardMessage> boardMessages;
    std::vector<ScenarioBook> books;
    // Messages 0xCE, sent after the game server's character list.
    std::vector<std::vector<uint8_t>> igrSessions;
    std::vector<ScenarioTrade> trades;
    std::vector<ScenarioProfile> profiles;
    std::vector<ScenarioTip> tips;
    std::vector<uint32_t> vendors;
    std::vector<ScenarioHouse> houses;
    std::vector<ScenarioMahjong> mahjongTables;
    // Lines the GM service (qm_testserver --gm-port) sends to each client as it connects.
    std::vector<std::string> gmLines;
    std::vector<ScenarioGMSaying> gmSayings;
    std::vector<uint32_t> banks; // the bank boxes saying "bank" opens
    std::vector<ScenarioContextEntry> contextEntries;

    ScenarioAccount* FindAccount(const std::string& name);
    const ScenarioServer* FindServer(uint16_t id) const;
    ScenarioItem* FindItem(uint32_t serial);
    ScenarioHouse* FindHouse(uint32_t serial);
    ScenarioMahjong* FindMahjong(uint32_t serial);
    ScenarioMobile* FindMobile(uint32_t serial);
    // The trade offered with the mobile, or the one whose own container this is; null for none.
    ScenarioTrade* FindTradeWith(uint32_t mobile);
    ScenarioTrade* FindTradeOf(uint32_t ownContainer);
    // An item serial that nothing of the scenario names yet (tools/testserver/scenario_items.cpp).
    uint32_t FreshItemSerial();
    // Where the server at this place of the list answers pings: its own address, or
    // 127.0.0.2 + place.
    uint32_t ServerAddress(size_t place) const;
};

// skill INDEX VALUE [BASE [LOCK [CAP]]] (values in tenths); false on a line it cannot take.
bool ParseScenarioSkill(std::istream& in, Scenario& s);
// A whole number of a statement (decimal, 0x hexadecimal or 0 octal, with its sign).
bool ParseNumber(const std::string& text, long long& out);
// trade MOBILE OWN PARTNER [accepts] (tools/testserver/scenario_trade.cpp): the trade and its two
// containers, as items of the world; false for a line it cannot take.
bool ParseTrade(std::istringstream& in, Scenario& s);
// status SERIAL HITS MAXHITS LEVEL VALUES... [locks BYTE] (tools/testserver/scenario_status.cpp).
bool ParseStatus(std::istringstream& in, Scenario& s);
// The messages that answer a status request for the serial: its full status (0x11) and its
// locks (0xBF 0x19); empty when the scenario holds no status for it.
std::vector<std::vector<uint8_t>> FullStatusMessages(const Scenario& s, uint32_t serial,
                                                     const std::string& name);

// profile SERIAL TITLE | FIRST | SECOND and tip NUMBER TEXT... (tools/testserver/scenario_profiles.cpp).
bool ParseProfile(std::istream& in, Scenario& s);
bool ParseTip(std::istream& in, Scenario& s);
// The profile message (0xB8) of the serial; empty when the scenario holds none.
std::vector<uint8_t> ProfileMessage(const Scenario& s, uint32_t serial);
// The tip (0xA6 kind 0) after (next) or before the numbered one, round the list; empty when the
// scenario holds no tips. An unknown number starts at the first tip.
std::vector<uint8_t> TipMessage(const Scenario& s, uint16_t number, bool next);

// Reads a scenario; false (with the line's number and text in error) on a line it cannot take.
// "gump word serial id x y" starts a gump; "gump-layout text" and "gump-text text" add to the
// last one. False for a line it cannot take.
bool ParseScenarioGump(const std::string& word, std::istream& in, Scenario& s);
// help-gump WORD (a gump defined before) and guild-answer TEXT: how the server answers the
// help and guild buttons; false on a line it cannot take.
bool ParseScenarioRequestAnswer(const std::string& word, std::istream& in, Scenario& s);

// "board SERIAL NAME...", "board-message SERIAL BOARD PARENT AUTHOR|SUBJECT|TIME|LINE|...",
// "book SERIAL PAGES WRITABLE TITLE|AUTHOR" and "book-page SERIAL PAGE LINE|LINE|..."
// (tools/testserver/scenario_boards.cpp); false for a line it cannot take.
bool ParseScenarioBoard(const std::string& word, std::istream& in, Scenario& s);
// "igr-session" (tools/testserver/scenario_igr.cpp); false for a line it cannot take.
bool ParseScenarioIgrSession(std::istream& in, Scenario& s);

// "house SERIAL MULTI X Y Z [foundation N]", "house-piece SERIAL GRAPHIC X Y Z" and
// "house-sign SERIAL ITEM TEXT..." (tools/testserver/scenario_houses.cpp): a custom house, its design
// starting as the synthetic foundation of N cells, and more pieces of it; false for a line it cannot take.
bool ParseScenarioHouse(const std::string& word, std::istream& in, Scenario& s);

// "bank SERIAL" and "context-entry SERIAL NUMBER ACTION" (tools/testserver/scenario_world.cpp);
// false for a line it cannot take.
bool ParseScenarioWorld(const std::string& word, std::istream& in, Scenario& s);
// "mahjong SERIAL [seat N] [score N]" and "mahjong-player TABLE SERIAL SEAT STATUS SCORE MARKS
// NAME..." (tools/testserver/scenario_mahjong.cpp); false for a line it cannot take.
bool ParseScenarioMahjong(const std::string& word, std::istream& in, Scenario& s);

bool ParseScenario(const std::string& text, Scenario& out, std::string& error);
bool LoadScenarioFile(const std::string& path, Scenario& out, std::string& error);
