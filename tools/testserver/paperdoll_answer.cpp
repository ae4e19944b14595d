// The paperdoll request: a double click with bit 31 set on the player's serial is answered
// with the player's paperdoll (0x88), titled with the character's name, the worn items free to
// be taken off.
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint32_t kPaperdollBit = 0x80000000;
constexpr size_t kTitleField = 60;
// Bit 1 of the paperdoll's flags: the player may drag items off it.
constexpr uint8_t kItemsMovable = 0x02;

} // namespace

bool CScriptedServer::AnswerPaperdoll(size_t index, uint32_t serial) {
    if (!(serial & kPaperdollBit) || (serial & ~kPaperdollBit) != m_Scenario.playerSerial) return false;
    Send(index, CMessageWriter(0x88)
                    .Dword(m_Scenario.playerSerial)
                    .Text(m_Scenario.playerName, kTitleField)
                    .Byte(kItemsMovable)
                    .Done());
    return true;
}
