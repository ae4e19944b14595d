/*
 * Turns the text of a scenario file into a Scenario, one line at a time. LoadScenarioFile reads
 * the file and ParseScenario strips comments and blanks; ParseLine then picks a parser by the
 * line's first word. Each parser takes its words from the same string stream and adds to the
 * Scenario, or returns false, which ends the reading with an error that quotes the line. Order in
 * the file matters: a line that refers to an account, item or mobile finds it only if that was
 * declared further up.
 */
#include "tools/testserver/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// The whole text must be a number. Base 0 lets the prefix choose: "0x1F" is 31, "31" is 31 and
// "010" is octal 8. The empty text needs its own test, since strtoll would stop at its end at once
// and it would pass as 0.
bool ParseNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == 0;
}

namespace {

// Dropping the carriage return lets files with Windows line ends read the same. A text of blanks
// alone returns early because substr would throw on the npos position.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Takes all that is left of the line, so the bytes must be its last part: "1B 00" gives 27 and 0.
// A line without any byte fails, so a stored message has at least its first byte.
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
    // Filled in on the side and added to the scenario only at the end, so a bad line leaves no
    // half-read item behind.
    ScenarioItem item;
    item.serial = static_cast<uint32_t>(a);
    item.graphic = static_cast<uint16_t>(b);
    std::string t1, t2, t3;
    if (place == "worn") {
        if (!(in >> t1) || !ParseNumber(t1, a) || a < 1 || a > 29) return false;
        item.layer = static_cast<uint8_t>(a);
    } else if (place == "on") {
        // "on MOBILE LAYER" dresses a mobile, where "worn LAYER" names no wearer.
        if (!(in >> t1 >> t2) || !ParseNumber(t1, a) || !ParseNumber(t2, b) || b < 1 || b > 29) return false;
        if (!s.FindMobile(static_cast<uint32_t>(a))) return false; // mobiles come first
        item.wearer = static_cast<uint32_t>(a);
        item.layer = static_cast<uint8_t>(b);
    } else if (place == "in") {
        if (!(in >> t1 >> t2 >> t3) || !ParseNumber(t1, a) || !ParseNumber(t2, b) || !ParseNumber(t3, c))
            return false;
        if (!s.FindItem(static_cast<uint32_t>(a))) return false; // containers come first
        // Only an item from an earlier line can be the parent, so an item cannot hold itself and
        // containers cannot form a loop.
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
    // Options may come in any order. Each is a word and a number, except "name", which takes a
    // single word and so cannot contain blanks.
    while (in >> t1) {
        if (t1 == "name") {
            if (!(in >> item.shopName) || item.shopName.size() > 255) return false;
            continue;
        }
        if (!(in >> t2) || !ParseNumber(t2, a)) return false;
        // The range is part of the condition: a price of -1 matches no later branch either and
        // ends in the final return false. "refuse" works the same way.
        if (t1 == "price" && a >= 0 && a <= 0xFFFFFFFFLL)
            item.price = static_cast<uint32_t>(a);
        else if (t1 == "art")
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
    // Serials must be unique because FindItem returns the first match, and a second item with the
    // same serial could not be reached.
    if (item.serial == 0 || s.FindItem(item.serial)) return false;
    s.items.push_back(item);
    return true;
}

// A dotted IPv4 address, host order.
bool ParseAddress(const std::string& text, uint32_t& out) {
    std::istringstream in(text);
    uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        std::string octet;
        if (!std::getline(in, octet, '.') || octet.empty() ||
            octet.find_first_not_of("0123456789") != std::string::npos || octet.size() > 3)
            return false;
        const long value = std::strtol(octet.c_str(), nullptr, 10);
        if (value > 255) return false;
        address = address << 8 | static_cast<uint32_t>(value);
    }
    std::string rest;
    // Text after the fourth part, as in 1.2.3.4.5, makes the address invalid.
    if (std::getline(in, rest)) return false;
    out = address;
    return true;
}

// The id and a one-word name come first, then options in any order. "relay-to-client" stands alone
// and "address" takes a dotted address, so both are handled before the branch that expects a
// number.
bool ParseServer(std::istringstream& in, Scenario& s) {
    std::string t1, t2, t3, t4;
    long long a = 0, b = 0;
    if (!(in >> t1 >> t2) || !ParseNumber(t1, a)) return false;
    ScenarioServer server;
    server.id = static_cast<uint16_t>(a);
    server.name = t2;
    while (in >> t3) {
        if (t3 == "relay-to-client") {
            server.relayToClient = true;
        } else if (t3 == "address") {
            if (!(in >> t4) || !ParseAddress(t4, server.address)) return false;
        } else if (in >> t4 && ParseNumber(t4, b)) {
            if (t3 == "load")
                server.load = static_cast<uint8_t>(b);
            else if (t3 == "zone")
                server.timeZone = static_cast<int8_t>(b);
            else if (t3 == "ping-loss" && b >= 0 && b <= 100)
                server.pingLoss = static_cast<uint8_t>(b);
            else if (t3 == "ping-delay" && b >= 0 && b <= 60000)
                server.pingDelay = static_cast<uint16_t>(b);
            else
                return false;
        } else {
            return false;
        }
    }
    // The position in this list counts: ServerAddress derives the address of a server without its
    // own from it.
    s.servers.push_back(server);
    return true;
}

// The rest of the line after the blank that follows the last word read.
std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    return Trim(rest);
}

// mobile SERIAL BODY X Y Z DIRECTION [options] name NAME...
bool ParseMobile(std::istringstream& in, Scenario& s) {
    long long v[6] = {};
    // All six numbers are required and read in the order of the line, before any option.
    for (long long& value : v) {
        std::string token;
        if (!(in >> token) || !ParseNumber(token, value)) return false;
    }
    ScenarioMobile mobile;
    mobile.serial = static_cast<uint32_t>(v[0]);
    mobile.body = static_cast<uint16_t>(v[1]);
    mobile.x = static_cast<uint16_t>(v[2]);
    mobile.y = static_cast<uint16_t>(v[3]);
    mobile.z = static_cast<int8_t>(v[4]);
    if (v[5] < 0 || v[5] > 7) return false;
    mobile.direction = static_cast<uint8_t>(v[5]);
    std::string option, value;
    long long number = 0;
    while (in >> option) {
        // The name takes the rest of the line, blanks included, so it must come last: an option
        // written after it would become part of the name.
        if (option == "name") {
            mobile.name = RestOfLine(in);
            break;
        }
        // Every option before the name has a number of zero or more. "step" and "talk" also refuse
        // 0, which falls through to the return false.
        if (!(in >> value) || !ParseNumber(value, number) || number < 0) return false;
        if (option == "hue")
            mobile.hue = static_cast<uint16_t>(number);
        else if (option == "notoriety" && number <= 255)
            mobile.notoriety = static_cast<uint8_t>(number);
        else if (option == "step" && number > 0)
            mobile.stepMs = static_cast<uint32_t>(number);
        else if (option == "talk" && number > 0)
            mobile.talkMs = static_cast<uint32_t>(number);
        else if (option == "paperdoll" && number <= 255)
            mobile.paperdollFlags = static_cast<uint8_t>(number);
        else
            return false;
    }
    // Serials of mobiles have bit 30 clear; the name is what its speech and paperdoll show.
    if (mobile.serial == 0 || mobile.serial >= 0x40000000 || mobile.name.empty() ||
        mobile.serial == s.playerSerial || s.FindMobile(mobile.serial))
        return false;
    s.mobiles.push_back(mobile);
    return true;
}

// walk | say | answer SERIAL ...: the round or the texts of a mobile named before.
bool ParseMobileBehaviour(const std::string& word, std::istringstream& in, Scenario& s) {
    std::string serial;
    long long number = 0;
    if (!(in >> serial) || !ParseNumber(serial, number)) return false;
    // Points into the scenario's own list, so the additions below change the stored mobile.
    ScenarioMobile* mobile = s.FindMobile(static_cast<uint32_t>(number));
    if (!mobile) return false;
    if (word == "walk") {
        std::string x, y;
        long long px = 0, py = 0;
        // Reads coordinate pairs to the end of the line: "walk 5 10 20 11 20" gives mobile 5 the
        // places (10,20) and (11,20). An odd count fails, and a further walk line for the same
        // mobile extends its round.
        while (in >> x) {
            if (!(in >> y) || !ParseNumber(x, px) || !ParseNumber(y, py) || px < 0 || py < 0 || px > 0xFFFF ||
                py > 0xFFFF)
                return false;
            mobile->round.emplace_back(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
        }
        return !mobile->round.empty();
    }
    const std::string text = RestOfLine(in);
    // Each line adds one text, so a mobile with several needs several lines.
    if (text.empty()) return false;
    (word == "say" ? mobile->lines : mobile->answers).push_back(text);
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
        // The third word is optional; t3 stays empty without it.
        if (!(in >> t1 >> t2)) return false;
        in >> t3;
        ScenarioAccount* account = s.FindAccount(t1);
        if (!account) return false;
        account->characters.push_back({t2, t3});
        return true;
    }
    if (word == "server") return ParseServer(in, s);
    if (word == "place") {
        std::string rest;
        // Both halves may contain blanks: "place Old Town | The Inn" gives "Old Town" and "The
        // Inn". Only the first bar divides.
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
        // "old" is the only accepted form; leaving the line out keeps the default.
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
        // All six numbers are checked before the first is stored, so a bad line leaves the player
        // unchanged.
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
    if (word == "keep-place") {
        s.keepPlace = true;
        return true;
    }
    if (word == "area") {
        // The size of s.area sets how many numbers the line must have.
        for (uint16_t& value : s.area) {
            if (!(in >> t1) || !ParseNumber(t1, a)) return false;
            value = static_cast<uint16_t>(a);
        }
        return true;
    }
    if (word == "item") return ParseItem(in, s);
    if (word == "skill") return ParseScenarioSkill(in, s);
    if (word == "mobile") return ParseMobile(in, s);
    if (word == "walk" || word == "say" || word == "answer") return ParseMobileBehaviour(word, in, s);
    // Tests only the start of the word, so every word beginning with "gump" goes to this parser.
    // "help-gump" does not begin with it and is matched by the next test.
    if (word.rfind("gump", 0) == 0) return ParseScenarioGump(word, in, s);
    if (word == "help-gump" || word == "guild-answer") return ParseScenarioRequestAnswer(word, in, s);
    if (word == "status") return ParseStatus(in, s);
    if (word == "board" || word == "board-message" || word == "book" || word == "book-page")
        return ParseScenarioBoard(word, in, s);
    if (word == "trade") return ParseTrade(in, s);
    if (word == "igr-session") return ParseScenarioIgrSession(in, s);
    if (word == "profile") return ParseProfile(in, s);
    if (word == "tip") return ParseTip(in, s);
    if (word == "house" || word == "house-piece" || word == "house-sign")
        return ParseScenarioHouse(word, in, s);
    if (word == "bank" || word == "context-entry") return ParseScenarioWorld(word, in, s);
    if (word == "mahjong" || word == "mahjong-player") return ParseScenarioMahjong(word, in, s);
    if (word == "vendor") {
        // The mobile must already be declared; only its serial is kept here.
        if (!(in >> t1) || !ParseNumber(t1, a) || !s.FindMobile(static_cast<uint32_t>(a))) return false;
        s.vendors.push_back(static_cast<uint32_t>(a));
        return true;
    }
    if (word == "world") {
        std::vector<uint8_t> message;
        if (!ParseHexBytes(in, message)) return false;
        // Messages stay in file order.
        s.world.push_back(std::move(message));
        return true;
    }
    if (word == "on-say") {
        ScenarioSaying saying;
        if (!(in >> saying.word) || !ParseHexBytes(in, saying.message)) return false;
        s.sayings.push_back(std::move(saying));
        return true;
    }
    if (word == "gm-line") {
        std::string line;
        // Skips the blanks before the text but keeps those inside it. With nothing after the word,
        // line stays empty and is refused.
        std::getline(in >> std::ws, line);
        if (line.empty()) return false;
        s.gmLines.push_back(std::move(line));
        return true;
    }
    if (word == "gm-on-say") {
        ScenarioGMSaying saying;
        if (!(in >> saying.word)) return false;
        // The rest of the line as written, spaces inside it kept ("/i  7 Gwen").
        std::getline(in >> std::ws, saying.line);
        if (saying.line.empty()) return false;
        s.gmSayings.push_back(std::move(saying));
        return true;
    }
    if (word == "later") {
        std::vector<uint8_t> message;
        // The time is in milliseconds, from 0 to one hour.
        if (!(in >> t1) || !ParseNumber(t1, a) || a < 0 || a > 3600000 || !ParseHexBytes(in, message))
            return false;
        // Keeps the list sorted by time, with equal times in file order: lines for 500, 100 and
        // 500 are stored as 100, first 500, second 500. lower_bound would put the later of two
        // equals first.
        const auto at = std::upper_bound(s.later.begin(), s.later.end(), static_cast<uint32_t>(a),
                                         [](uint32_t ms, const auto& entry) { return ms < entry.first; });
        s.later.insert(at, {static_cast<uint32_t>(a), std::move(message)});
        return true;
    }
    // An unknown word is an error and not skipped, so a misspelt line gets reported.
    return false;
}

} // namespace

// The name must match exactly, case included. The result points into the list, which is how a
// "character" line adds to its account.
ScenarioAccount* Scenario::FindAccount(const std::string& name) {
    for (ScenarioAccount& account : accounts)
        if (account.name == name) return &account;
    return nullptr;
}

// The first match wins, as ParseServer accepts repeated ids. An unknown id gives null.
const ScenarioServer* Scenario::FindServer(uint16_t id) const {
    for (const ScenarioServer& server : servers)
        if (server.id == id) return &server;
    return nullptr;
}

// Null also serves as an answer: ParseItem takes it to mean that a serial is still free.
ScenarioItem* Scenario::FindItem(uint32_t serial) {
    for (ScenarioItem& item : items)
        if (item.serial == serial) return &item;
    return nullptr;
}

// "on", "walk", "say", "answer" and "vendor" lines need a match here, while ParseMobile needs
// none.
ScenarioMobile* Scenario::FindMobile(uint32_t serial) {
    for (ScenarioMobile& mobile : mobiles)
        if (mobile.serial == serial) return &mobile;
    return nullptr;
}

// An address of 0 means none was given. The third server (place 2) then gets kFirstServerAddress +
// 2, and a place past the end of the list is answered the same way.
uint32_t Scenario::ServerAddress(size_t place) const {
    if (place < servers.size() && servers[place].address != 0) return servers[place].address;
    return kFirstServerAddress + static_cast<uint32_t>(place);
}

// Adds to what out already holds. On failure the lines before the bad one remain in it, so the
// result is complete only when this returns true.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so the number in the error matches the file.
        ++number;
        const size_t hash = line.find('#');
        // Cuts at the first # wherever it stands, so names and spoken texts cannot contain one.
        // Cutting before Trim makes a line with only a comment empty.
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
    // An empty file inserts nothing, and the empty text then parses as a scenario without lines.
    text << file.rdbuf();
    return ParseScenario(text.str(), out, error);
}
