// Custom houses as a game server keeps them: each house is sent after the login with the
// revision of its design, and a request for the design is answered with the whole design.
// The player's words: "house" takes the player to the front of the first house (its sign
// tells the way back), "hamlet" or "home" back to where the player started, "design" opens
// its design and "done" ends it. While designing, every typed command (0xD7) is logged
// and taken: a placed piece is added and confirmed (0xBF 0x20 type 1), an erased one removed
// and confirmed (type 2), a staircase laid, a floor chosen (the player moves to it), and the
// backup, restore, clear, revert, synch and commit buttons answered with the design; a commit
// raises the revision and sends the committed design asking for the client's answer.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "base/byte_order.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint16_t kHouseDesignCommand = 0x20;
constexpr uint16_t kRevisionCommand = 0x1D;
constexpr uint16_t kDesignRequestCommand = 0x1E;
constexpr uint8_t kAddPiece = 1, kRemovePiece = 2, kOpenDesign = 4, kEndDesign = 5;
// Sub-commands of 0xD7.
enum DesignSub : uint16_t {
    kBackup = 2,
    kRestore = 3,
    kCommit = 4,
    kErase = 5,
    kPlace = 6,
    kExit = 12,
    kStairs = 13,
    kSynch = 14,
    kClear = 16,
    kFloor = 18,
    kPlaceRoof = 19,
    kEraseRoof = 20,
    kRevert = 26,
};
constexpr size_t kTypedCommandHeader = 9; // id, length, serial, sub-command
constexpr size_t kFieldSize = 5;          // a type byte and a 32-bit value

// The house-relative height of a designer's floor (1-4).
int16_t FloorZ(int32_t floor) {
    return static_cast<int16_t>(7 + 20 * (std::clamp(floor, 1, 4) - 1));
}

bool IsFlatPiece(uint16_t graphic) {
    using namespace synthetic;
    return (graphic >= kFloorFirst && graphic < kFloorFirst + kFloorCount) || graphic == kBaseFloor ||
           (graphic >= kTeleporterFirst && graphic < kTeleporterFirst + kTeleporterCount);
}

std::vector<uint8_t> HouseItem(const ScenarioHouse& house) {
    CMessageWriter item(0x1A);
    item.Dword(house.serial).Word(static_cast<uint16_t>(0x4000 | house.multi)).Word(house.x).Word(house.y);
    item.Byte(static_cast<uint8_t>(house.z));
    return item.Done();
}

std::vector<uint8_t> Revision(const ScenarioHouse& house) {
    CMessageWriter revision(0xBF);
    revision.Word(kRevisionCommand).Dword(house.serial).Dword(house.revision);
    return revision.Done();
}

constexpr uint8_t kPlainList = 0, kPlanes = 3;
// A plane's sizes are 12-bit numbers.
constexpr size_t kPlaneBytes = 4095;

void AppendPiece(std::vector<uint8_t>& out, const ScenarioHousePiece& piece, bool withZ) {
    out.push_back(static_cast<uint8_t>(piece.graphic >> 8));
    out.push_back(static_cast<uint8_t>(piece.graphic));
    out.push_back(static_cast<uint8_t>(piece.x));
    out.push_back(static_cast<uint8_t>(piece.y));
    if (withZ) out.push_back(static_cast<uint8_t>(piece.z));
}

// The floors' heights: a piece standing at one goes into that floor's plane without its z.
int32_t FloorPlaneOf(int16_t z) {
    for (int32_t floor = 1; floor <= 4; ++floor)
        if (z == 7 + 20 * (floor - 1)) return floor;
    return 0;
}

// One plane: its header (kind and index, the expanded and compressed sizes in 12 bits each)
// and its zlib stream.
void AppendPlane(std::vector<uint8_t>& out, uint8_t& planes, uint8_t kind, uint8_t index,
                 const std::vector<uint8_t>& plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> packed(size);
    if (compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())) != Z_OK ||
        size > kPlaneBytes)
        return;
    out.push_back(static_cast<uint8_t>(kind << 4 | index));
    out.push_back(static_cast<uint8_t>(plain.size()));
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>((plain.size() >> 8) << 4 | (size >> 8)));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    ++planes;
}

// The pieces in planes: those on a floor's height as 4-byte records in that floor's plane,
// the rest as 5-byte records; each plane holds what fits into its 12-bit size.
std::vector<uint8_t> DesignPlanes(const std::vector<ScenarioHousePiece>& pieces) {
    std::vector<uint8_t> data{0};
    uint8_t planes = 0;
    for (int32_t floor = 0; floor <= 4; ++floor) {
        const bool withZ = floor == 0;
        const size_t record = withZ ? 5 : 4;
        std::vector<uint8_t> plain;
        for (const ScenarioHousePiece& piece : pieces) {
            if (FloorPlaneOf(piece.z) != floor) continue;
            if (plain.size() + record > kPlaneBytes) {
                AppendPlane(data, planes, withZ ? 0 : 1, static_cast<uint8_t>(floor), plain);
                plain.clear();
            }
            AppendPiece(plain, piece, withZ);
        }
        if (!plain.empty()) AppendPlane(data, planes, withZ ? 0 : 1, static_cast<uint8_t>(floor), plain);
    }
    data[0] = planes;
    return data;
}

// The whole design: graphic, x, y, z of each piece, in a plain list or in planes; with answer
// set the client is to tell that it has it.
std::vector<uint8_t> WholeDesign(const ScenarioHouse& house, bool answer = false) {
    std::vector<uint8_t> data;
    if (house.planes) {
        data = DesignPlanes(house.pieces);
    } else {
        for (const ScenarioHousePiece& piece : house.pieces)
            AppendPiece(data, piece, true);
    }
    CMessageWriter design(0xD8);
    design.Byte(house.planes ? kPlanes : kPlainList)
        .Byte(answer ? 1 : 0)
        .Dword(house.serial)
        .Dword(house.revision);
    design.Word(static_cast<uint16_t>(house.pieces.size())).Word(static_cast<uint16_t>(data.size()));
    for (uint8_t byte : data)
        design.Byte(byte);
    return design.Done();
}

std::vector<uint8_t> PieceChange(const ScenarioHouse& house, uint8_t type, const ScenarioHousePiece& piece) {
    CMessageWriter change(0xBF);
    change.Word(kHouseDesignCommand).Dword(house.serial).Byte(type).Word(piece.graphic);
    change.Word(static_cast<uint16_t>(piece.x))
        .Word(static_cast<uint16_t>(piece.y))
        .Byte(static_cast<uint8_t>(piece.z));
    return change.Done();
}

std::vector<uint8_t> DesignState(const ScenarioHouse& house, uint8_t type) {
    CMessageWriter state(0xBF);
    state.Word(kHouseDesignCommand).Dword(house.serial).Byte(type).Word(0).Word(0).Word(0).Byte(0);
    return state.Done();
}

bool SamePlace(const ScenarioHousePiece& a, const ScenarioHousePiece& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

namespace {

std::vector<ScenarioHousePiece> FoundationPieces(int32_t size) {
    std::vector<ScenarioHousePiece> pieces;
    for (const MultiRecord& record : synthetic::FoundationRecords(size))
        if (record.flags) pieces.push_back({record.graphic, record.x, record.y, record.z});
    return pieces;
}

} // namespace

bool ParseScenarioHouse(const std::string& word, std::istream& in, Scenario& s) {
    std::string t;
    if (word == "house-sign") {
        long long house = 0, item = 0;
        std::string text;
        if (!(in >> t) || !ParseNumber(t, house) || !(in >> t) || !ParseNumber(t, item)) return false;
        ScenarioHouse* found = s.FindHouse(static_cast<uint32_t>(house));
        const ScenarioItem* sign = s.FindItem(static_cast<uint32_t>(item));
        std::getline(in >> std::ws, text);
        // The sign is told on the ground by the house, where the client shows it.
        if (!found || !sign || sign->parent != 0 || sign->layer != 0 || text.empty()) return false;
        found->sign = sign->serial;
        found->signText = text;
        return true;
    }
    long long v[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!(in >> t) || !ParseNumber(t, v[i])) return false;
    if (word == "house") {
        ScenarioHouse house;
        house.serial = static_cast<uint32_t>(v[0]);
        house.multi = static_cast<uint16_t>(v[1] & 0x3FFF);
        house.x = static_cast<uint16_t>(v[2]);
        house.y = static_cast<uint16_t>(v[3]);
        house.z = static_cast<int8_t>(v[4]);
        // With "foundation N" the design starts as the synthetic foundation of N cells; with
        // "planes" it is sent in planes.
        while (in >> t) {
            long long size = 0;
            if (t == "planes") {
                house.planes = true;
                continue;
            }
            if (t != "foundation" || !(in >> t) || !ParseNumber(t, size) || size < 1 || size > 32)
                return false;
            house.pieces = FoundationPieces(static_cast<int32_t>(size));
            house.foundation = house.pieces;
            for (const ScenarioHousePiece& piece : house.foundation)
                house.frontRow = std::max(house.frontRow, static_cast<int32_t>(piece.y + 1));
        }
        house.committed = house.backup = house.pieces;
        s.houses.push_back(std::move(house));
        return true;
    }
    // house-piece SERIAL GRAPHIC X Y Z
    ScenarioHouse* house = s.FindHouse(static_cast<uint32_t>(v[0]));
    if (!house) return false;
    const ScenarioHousePiece piece{static_cast<uint16_t>(v[1]), static_cast<int16_t>(v[2]),
                                   static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4])};
    house->pieces.push_back(piece);
    house->committed = house->backup = house->pieces;
    return true;
}

ScenarioHouse* Scenario::FindHouse(uint32_t serial) {
    for (ScenarioHouse& house : houses)
        if (house.serial == serial) return &house;
    return nullptr;
}

void CScriptedServer::SendHousesAtLogin(size_t index) {
    for (const ScenarioHouse& house : m_Scenario.houses) {
        Send(index, HouseItem(house));
        Send(index, Revision(house));
    }
}

bool CScriptedServer::AnswerDesignRequest(size_t index, const ServerBytes& message) {
    if (message.size() < 9 || LoadU16BE(&message[3]) != kDesignRequestCommand) return false;
    const uint32_t serial = LoadU32BE(&message[5]);
    Note("design-request 0x" + Hex(serial));
    if (const ScenarioHouse* house = m_Scenario.FindHouse(serial)) Send(index, WholeDesign(*house));
    return true;
}

void CScriptedServer::AnswerHouseWords(size_t index, const std::string& text) {
    const auto is = [&text](const char* word) {
        return text.size() == std::char_traits<char>::length(word) &&
               std::equal(text.begin(), text.end(), word,
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if ((is("hamlet") || is("home")) && m_Scenario.startKnown) {
        // Back where the player started. The client forgot what it left behind out of its
        // range on the way out, so the world is sent again, as at a login.
        m_Scenario.playerX = m_Scenario.startX;
        m_Scenario.playerY = m_Scenario.startY;
        m_Scenario.playerZ = m_Scenario.startZ;
        m_Scenario.playerDirection = m_Scenario.startDirection;
        SendPlayerPlace(index, m_Scenario.startDirection);
        SendItemsAtLogin(index);
        SendHousesAtLogin(index);
        SendMobilesAtLogin(index);
        return;
    }
    if (m_Scenario.houses.empty()) return;
    ScenarioHouse& house = m_Scenario.houses.front();
    if (is("house")) {
        // Onto the floor of the house's first storey, south of its middle.
        m_Scenario.playerX = house.x;
        m_Scenario.playerY = static_cast<uint16_t>(house.y + 1);
        m_Scenario.playerZ = static_cast<int16_t>(house.z + FloorZ(1));
        m_Scenario.playerDirection = 0;
        SendPlayerPlace(index, 0);
        Send(index, HouseItem(house));
        Send(index, Revision(house));
        if (const ScenarioItem* sign = m_Scenario.FindItem(house.sign)) {
            SendItemPlace(index, *sign);
            Send(index, ItemLabel(*sign, house.signText));
        }
    } else if (is("design")) {
        house.designing = true;
        house.floor = 1;
        Note("design-open 0x" + Hex(house.serial));
        Send(index, DesignState(house, kOpenDesign));
    } else if (is("done")) {
        house.designing = false;
        Note("design-end 0x" + Hex(house.serial));
        Send(index, DesignState(house, kEndDesign));
    }
}

void CScriptedServer::AnswerDesignCommand(size_t index, const ServerBytes& message) {
    if (message.size() < kTypedCommandHeader) return;
    const uint16_t sub = LoadU16BE(&message[7]);
    std::vector<int32_t> fields;
    for (size_t at = kTypedCommandHeader; at + kFieldSize <= message.size() && fields.size() < 8;
         at += kFieldSize)
        fields.push_back(static_cast<int32_t>(LoadU32BE(&message[at + 1])));
    std::string line = "design-command " + std::to_string(sub);
    for (int32_t field : fields)
        line += " " + std::to_string(field);
    Note(line);

    ScenarioHouse* found = nullptr;
    for (ScenarioHouse& house : m_Scenario.houses)
        if (house.designing) found = &house;
    if (!found) return;
    ScenarioHouse& house = *found;
    const auto field = [&fields](size_t n) { return n < fields.size() ? fields[n] : 0; };
    const auto piece = [&](int32_t z) {
        return ScenarioHousePiece{static_cast<uint16_t>(field(0)), static_cast<int16_t>(field(1)),
                                  static_cast<int16_t>(field(2)), static_cast<int16_t>(z)};
    };
    auto& pieces = house.pieces;
    switch (sub) {
    case kPlace:
    case kPlaceRoof: {
        // A roof piece is placed at its offset above the floor and not confirmed: the
        // designer has put it in place at that height already.
        // A single stair on the row south of the foundation stands on the ground.
        const bool frontStep = field(2) == house.frontRow && field(0) >= synthetic::kStairFirst &&
                               field(0) <= synthetic::kStairLast;
        const ScenarioHousePiece placed =
            piece(frontStep ? 0 : FloorZ(house.floor) + (sub == kPlaceRoof ? field(3) : 0));
        std::erase_if(pieces, [&](const ScenarioHousePiece& p) {
            return SamePlace(p, placed) && IsFlatPiece(p.graphic) == IsFlatPiece(placed.graphic);
        });
        pieces.push_back(placed);
        if (sub == kPlace) Send(index, PieceChange(house, kAddPiece, placed));
        break;
    }
    case kErase:
    case kEraseRoof: {
        const ScenarioHousePiece erased = piece(field(3));
        const size_t before = pieces.size();
        std::erase_if(pieces, [&](const ScenarioHousePiece& p) {
            return p.graphic == erased.graphic && SamePlace(p, erased);
        });
        if (pieces.size() == before) break;
        // An erased floor of the first storey leaves the foundation's floor.
        if (erased.z == FloorZ(1) && IsFlatPiece(erased.graphic) && erased.graphic != synthetic::kBaseFloor)
            pieces.push_back({synthetic::kBaseFloor, erased.x, erased.y, erased.z});
        Send(index, PieceChange(house, kRemovePiece, erased));
        break;
    }
    case kStairs: {
        const int32_t direction = field(0) - synthetic::kMultiStairsFirst + 1;
        if (direction < 1 || direction > 4) break;
        for (const MultiRecord& r : synthetic::StaircaseRecords(direction))
            pieces.push_back({r.graphic, static_cast<int16_t>(field(1) + r.x),
                              static_cast<int16_t>(field(2) + r.y),
                              static_cast<int16_t>(FloorZ(house.floor) + r.z)});
        break;
    }
    case kFloor:
        // The player goes up (or down) to the floor chosen.
        house.floor = std::clamp(field(0), 1, 4);
        m_Scenario.playerZ = static_cast<int16_t>(house.z + FloorZ(house.floor));
        SendPlayerPlace(index, 0);
        break;
    case kExit:
        house.designing = false;
        Note("design-exit 0x" + Hex(house.serial));
        break;
    case kBackup:
        house.backup = pieces;
        break;
    case kRestore:
        pieces = house.backup;
        Send(index, WholeDesign(house));
        break;
    case kClear:
        pieces = house.foundation;
        Send(index, WholeDesign(house));
        break;
    case kRevert:
        pieces = house.committed;
        Send(index, WholeDesign(house));
        break;
    case kSynch:
        Send(index, WholeDesign(house));
        break;
    case kCommit:
        // The committer gets the new design and is to say it has it (0xD7 sub 15); everyone
        // hears of the new revision, which the committer then holds already.
        house.committed = pieces;
        ++house.revision;
        Send(index, WholeDesign(house, true));
        SendToWorld(Revision(house));
        break;
    default:
        break;
    }
}

bool CScriptedServer::AnswerHouseSignClick(size_t index, uint32_t serial) {
    for (const ScenarioHouse& house : m_Scenario.houses)
        if (house.sign != 0 && house.sign == serial)
            if (const ScenarioItem* sign = m_Scenario.FindItem(serial)) {
                Send(index, ItemLabel(*sign, house.signText));
                return true;
            }
    return false;
}

void CScriptedServer::SendPlayerPlace(size_t index, uint8_t direction) {
    CMessageWriter place(0x20);
    place.Dword(m_Scenario.playerSerial).Word(m_Scenario.playerBody).Byte(0).Word(0).Byte(0);
    place.Word(m_Scenario.playerX).Word(m_Scenario.playerY).Word(0).Byte(direction);
    place.Byte(static_cast<uint8_t>(m_Scenario.playerZ));
    Send(index, place.Done());
}

void CScriptedServer::Note(const std::string& line) {
    m_Notes.push_back(line);
}

std::string CScriptedServer::Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}
