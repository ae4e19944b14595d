// What the scripted login and game server knows: accounts with their characters, the
// game servers it lists, the starting places, the world it sends a player into, and
// which of the protocol's roads it takes. Read from a small text file (one statement
// per line, '#' starts a comment):
//
//   account NAME PASSWORD
//   character ACCOUNT NAME [PASSWORD]
//   server ID NAME [load N] [zone N] [relay-to-client]
//   place CITY | AREA
//   relay-key 0x1234ABCD
//   next-login-key N
//   list-flags 0x0000
//   login-list old          the login server answers 0x80 with 0x81 instead of 0xA8
//   game-list old           the game server answers 0x91 with 0x81 instead of 0xA9
//   direct                  a direct game server: no seed, no transforms, 0x81 at login
//   player SERIAL BODY X Y Z DIRECTION
//   area X Y WIDTH HEIGHT
//   world HEX...            one more message, whole, sent after the login confirmation
//   accept-walks            every walk request (0x02) is accepted (0x22) with its sequence
//   item SERIAL GRAPHIC PLACE [art N] [amount N] [hue N] [refuse N]
//                           an item of the world; PLACE is one of
//                             worn LAYER        the player wears it (0x2E after the login)
//                             in CONTAINER X Y  inside a container (sent when it is opened)
//                             at X Y Z          on the ground (0x1A after the login)
//                           art: a container, opened by a double click with that window art;
//                           refuse: a pick-up is refused (0x27) with that reason.
//                           A drop lands on the ground within 2 tiles of the player's place
//                           above, in a container, or on the player (into the backpack, layer
//                           21); anything else goes back where it came from.
#pragma once

#include <cstdint>
#include <string>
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
};

struct ScenarioPlace {
    std::string city;
    std::string area;
};

// An item of the scenario's world, as the server keeps it.
struct ScenarioItem {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t amount = 1;
    uint16_t hue = 0;
    uint16_t art = 0;    // a container's window art; 0: not a container
    uint32_t parent = 0; // the container it lies in; 0: worn or on the ground
    uint8_t layer = 0;   // the player wears it at this layer; 0: not worn
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    int16_t refusal = -1; // the reason a pick-up is refused with; -1: taken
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
    uint32_t playerSerial = 0x00001234;
    std::string playerName; // the character played
    uint16_t playerBody = 291;
    uint16_t playerX = 1000;
    uint16_t playerY = 1000;
    int16_t playerZ = 0;
    uint8_t playerDirection = 0;
    uint16_t area[4] = {0, 0, 6144, 4096};
    // Whole messages (length words big-endian) sent after the login confirmation.
    std::vector<std::vector<uint8_t>> world;
    std::vector<ScenarioItem> items;

    ScenarioAccount* FindAccount(const std::string& name);
    const ScenarioServer* FindServer(uint16_t id) const;
    ScenarioItem* FindItem(uint32_t serial);
};

// Reads a scenario; false (with the line's number and text in error) on a line it cannot take.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error);
bool LoadScenarioFile(const std::string& path, Scenario& out, std::string& error);
