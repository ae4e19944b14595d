// The player's skills: the scenario's "skill" lines, sent as the full list with caps when the
// client asks for the skills (0x34 type 5).
#include <sstream>
#include <string>

#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint8_t kFullListWithCaps = 2;
constexpr uint16_t kSkillSlots = 54;

bool ReadNumber(std::istream& in, long long low, long long high, long long& out) {
    std::string token;
    if (!(in >> token)) return false;
    char* end = nullptr;
    out = std::strtoll(token.c_str(), &end, 0);
    return end && *end == 0 && out >= low && out <= high;
}

} // namespace

bool ParseScenarioSkill(std::istream& in, Scenario& s) {
    long long index = 0, value = 0;
    if (!ReadNumber(in, 0, kSkillSlots - 1, index) || !ReadNumber(in, 0, 0xFFFF, value)) return false;
    ScenarioSkill skill;
    skill.index = static_cast<uint16_t>(index);
    skill.value = skill.base = static_cast<uint16_t>(value);
    long long more = 0;
    if (ReadNumber(in, 0, 0xFFFF, more)) {
        skill.base = static_cast<uint16_t>(more);
        if (ReadNumber(in, 0, 2, more)) {
            skill.lock = static_cast<uint8_t>(more);
            if (ReadNumber(in, 0, 0xFFFF, more)) skill.cap = static_cast<uint16_t>(more);
        }
    }
    s.skills.push_back(skill);
    return true;
}

void CScriptedServer::AnswerSkillsRequest(size_t index) {
    CMessageWriter list(0x3A);
    list.Byte(kFullListWithCaps);
    // Numbers are 1-based on the wire; 0 ends the list.
    for (const ScenarioSkill& skill : m_Scenario.skills)
        list.Word(static_cast<uint16_t>(skill.index + 1))
            .Word(skill.value)
            .Word(skill.base)
            .Byte(skill.lock)
            .Word(skill.cap);
    list.Word(0);
    Send(index, list.Done());
}
