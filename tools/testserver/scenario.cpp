#include "tools/testserver/scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool ParseNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == 0;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ParseHexBytes(std::istringstream& in, std::vector<uint8_t>& out) {
    std::string token;
    while (in >> token) {
        if (token.size() != 2) return false;
        char* end = nullptr;
        const long value = std::strtol(token.c_str(), &end, 16);
        if (!end || *end != 0) return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return !out.empty();
}

// item SERIAL GRAPHIC worn LAYER | in CONTAINER X Y | at X Y Z, then its options.
bool ParseItem(std::istringstream& in, Scenario& s) {
    std::string serial, graphic, place;
    long long a = 0, b = 0, c = 0;
    if (!(in >> serial >> graphic >> place) || !ParseNumber(serial, a) || !ParseNumber(graphic, b))
        return false;
    ScenarioItem item;
    item.serial = static_cast<uint32_t>(a);
    item.graphic = static_cast<uint16_t>(b);
    std::string t1, t2, t3;
    if (place == "worn") {
        if (!(in >> t1) || !ParseNumber(t1, a) || a < 1 || a > 29) return false;
        item.layer = static_cast<uint8_t>(a);
    } else if (place == "in") {
        if (!(in >> t1 >> t2 >> t3) || !ParseNumber(t1, a) || !ParseNumber(t2, b) || !ParseNumber(t3, c))
            return false;
        if (!s.FindItem(static_cast<uint32_t>(a))) return false; // containers come first
        item.parent = static_cast<uint32_t>(a);
        item.x = static_cast<uint16_t>(b);
        item.y = static_cast<uint16_t>(c);
    } else if (place == "at") {
        if (!(in >> t1 >> t2 >> t3) || !ParseNumber(t1, a) || !ParseNumber(t2, b) || !ParseNumber(t3, c))
            return false;
        item.x = static_cast<uint16_t>(a);
        item.y = static_cast<uint16_t>(b);
        item.z = static_cast<int8_t>(c);
    } else {
        return false;
    }
    while (in >> t1) {
        if (!(in >> t2) || !ParseNumber(t2, a)) return false;
        if (t1 == "art")
            item.art = static_cast<uint16_t>(a);
        else if (t1 == "amount")
            item.amount = static_cast<uint16_t>(a);
        else if (t1 == "hue")
            item.hue = static_cast<uint16_t>(a);
        else if (t1 == "refuse" && a >= 0 && a <= 255)
            item.refusal = static_cast<int16_t>(a);
        else
            return false;
    }
    if (item.serial == 0 || s.FindItem(item.serial)) return false;
    s.items.push_back(item);
    return true;
}

bool ParseLine(const std::string& line, Scenario& s) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    long long a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    std::string t1, t2, t3, t4, t5, t6;
    if (word == "account") {
        if (!(in >> t1 >> t2)) return false;
        s.accounts.push_back({t1, t2, {}});
        return true;
    }
    if (word == "character") {
        if (!(in >> t1 >> t2)) return false;
        in >> t3;
        ScenarioAccount* account = s.FindAccount(t1);
        if (!account) return false;
        account->characters.push_back({t2, t3});
        return true;
    }
    if (word == "server") {
        if (!(in >> t1 >> t2) || !ParseNumber(t1, a)) return false;
        ScenarioServer server;
        server.id = static_cast<uint16_t>(a);
        server.name = t2;
        while (in >> t3) {
            if (t3 == "relay-to-client") {
                server.relayToClient = true;
            } else if ((t3 == "load" || t3 == "zone") && in >> t4 && ParseNumber(t4, b)) {
                if (t3 == "load")
                    server.load = static_cast<uint8_t>(b);
                else
                    server.timeZone = static_cast<int8_t>(b);
            } else {
                return false;
            }
        }
        s.servers.push_back(server);
        return true;
    }
    if (word == "place") {
        std::string rest;
        std::getline(in, rest);
        const size_t bar = rest.find('|');
        if (bar == std::string::npos) return false;
        s.places.push_back({Trim(rest.substr(0, bar)), Trim(rest.substr(bar + 1))});
        return true;
    }
    if (word == "relay-key" || word == "next-login-key" || word == "list-flags") {
        if (!(in >> t1) || !ParseNumber(t1, a)) return false;
        if (word == "relay-key")
            s.relayKey = static_cast<uint32_t>(a);
        else if (word == "next-login-key")
            s.nextLoginKey = static_cast<uint8_t>(a);
        else
            s.listFlags = static_cast<uint32_t>(a);
        return true;
    }
    if (word == "login-list" || word == "game-list") {
        if (!(in >> t1) || t1 != "old") return false;
        (word == "login-list" ? s.oldLoginList : s.oldGameList) = true;
        return true;
    }
    if (word == "direct") {
        s.direct = true;
        return true;
    }
    if (word == "accept-walks") {
        s.acceptWalks = true;
        return true;
    }
    if (word == "player") {
        if (!(in >> t1 >> t2 >> t3 >> t4 >> t5 >> t6) || !ParseNumber(t1, a) || !ParseNumber(t2, b) ||
            !ParseNumber(t3, c) || !ParseNumber(t4, d) || !ParseNumber(t5, e) || !ParseNumber(t6, f))
            return false;
        s.playerSerial = static_cast<uint32_t>(a);
        s.playerBody = static_cast<uint16_t>(b);
        s.playerX = static_cast<uint16_t>(c);
        s.playerY = static_cast<uint16_t>(d);
        s.playerZ = static_cast<int16_t>(e);
        s.playerDirection = static_cast<uint8_t>(f);
        return true;
    }
    if (word == "area") {
        for (uint16_t& value : s.area) {
            if (!(in >> t1) || !ParseNumber(t1, a)) return false;
            value = static_cast<uint16_t>(a);
        }
        return true;
    }
    if (word == "item") return ParseItem(in, s);
    if (word == "world") {
        std::vector<uint8_t> message;
        if (!ParseHexBytes(in, message)) return false;
        s.world.push_back(std::move(message));
        return true;
    }
    return false;
}

} // namespace

ScenarioAccount* Scenario::FindAccount(const std::string& name) {
    for (ScenarioAccount& account : accounts)
        if (account.name == name) return &account;
    return nullptr;
}

const ScenarioServer* Scenario::FindServer(uint16_t id) const {
    for (const ScenarioServer& server : servers)
        if (server.id == id) return &server;
    return nullptr;
}

ScenarioItem* Scenario::FindItem(uint32_t serial) {
    for (ScenarioItem& item : items)
        if (item.serial == serial) return &item;
    return nullptr;
}

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (!ParseLine(line, out)) {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}

bool LoadScenarioFile(const std::string& path, Scenario& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseScenario(text.str(), out, error);
}
