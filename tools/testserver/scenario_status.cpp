// The full status of a scenario's serial: the "status" statement and the messages that answer
// a status request with it.
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"

namespace {

// The values a level carries after the level byte (each level adds to the one before).
constexpr size_t kValuesOfLevel[5] = {0, 11, 12, 14, 22};
// The widths of the values in message order: 1 a byte, 4 a double word, else a word.
constexpr int kWidths[22] = {1, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 4};

} // namespace

bool ParseStatus(std::istringstream& in, Scenario& s) {
    ScenarioStatus status;
    long long head[4] = {};
    for (long long& value : head) {
        std::string token;
        if (!(in >> token) || !ParseNumber(token, value)) return false;
    }
    if (head[0] <= 0 || head[0] > 0xFFFFFFFF || head[3] < 0 || head[3] > 4) return false;
    status.serial = static_cast<uint32_t>(head[0]);
    status.hits = static_cast<uint16_t>(head[1]);
    status.maxHits = static_cast<uint16_t>(head[2]);
    status.level = static_cast<uint8_t>(head[3]);
    std::string token;
    while (in >> token) {
        long long value = 0;
        if (token == "locks") {
            if (!(in >> token) || !ParseNumber(token, value) || value < 0 || value > 0xFF) return false;
            status.locks = static_cast<int16_t>(value);
            continue;
        }
        if (!ParseNumber(token, value)) return false;
        status.values.push_back(value);
    }
    if (status.values.size() != kValuesOfLevel[status.level]) return false;
    for (const ScenarioStatus& other : s.statuses)
        if (other.serial == status.serial) return false;
    s.statuses.push_back(status);
    return true;
}

std::vector<std::vector<uint8_t>> FullStatusMessages(const Scenario& s, uint32_t serial,
                                                     const std::string& name) {
    const ScenarioStatus* status = nullptr;
    for (const ScenarioStatus& candidate : s.statuses)
        if (candidate.serial == serial) status = &candidate;
    if (!status) return {};
    CMessageWriter full(0x11);
    full.Dword(serial).Text(name, 30).Word(status->hits).Word(status->maxHits).Byte(0).Byte(status->level);
    for (size_t i = 0; i < status->values.size(); ++i) {
        const auto value = static_cast<uint64_t>(status->values[i]);
        if (kWidths[i] == 1)
            full.Byte(static_cast<uint8_t>(value));
        else if (kWidths[i] == 4)
            full.Dword(static_cast<uint32_t>(value));
        else
            full.Word(static_cast<uint16_t>(value)); // resistances and luck below 0 go as 16 bits
    }
    std::vector<std::vector<uint8_t>> messages{full.Done()};
    if (status->locks >= 0)
        messages.push_back(CMessageWriter(0xBF)
                               .Word(0x19)
                               .Byte(2)
                               .Dword(serial)
                               .Byte(0)
                               .Byte(static_cast<uint8_t>(status->locks))
                               .Done());
    return messages;
}
