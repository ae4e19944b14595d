/*
 * Each file operation of the designer becomes one typed command, and all of them pass through
 * SendDesignCommand. The commit alone first asks the design grid whether every floor is carried.
 */
#include "housing/design_messages.h"

#include <iterator>
#include <span>

#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/journal.h"
#include "world/player.h"

namespace {

enum : uint16_t {
    kBackup = 2,
    kRestore = 3,
    kCommit = 4,
    kSynch = 14,
    kClear = 16,
    kRevert = 26,
};

} // namespace

void SendDesignCommand(uint16_t subCommand, std::initializer_list<int32_t> values) {
    if (!g_GameConnection) return;
    TypedCommandField fields[4];
    size_t count = 0;
    // Values past the fourth are dropped silently, which keeps the array from overflowing; without
    // values the span is empty and the sub-command goes out alone.
    for (const int32_t value : values)
        if (count < std::size(fields)) fields[count++].value = static_cast<uint32_t>(value);
    uint8_t message[64];
    SendTypedCommand(message, g_PlayerSerial, subCommand, std::span(fields, count));
    SendGameMessage({message, GetMessageLength(message)});
}

void SendDesignBackup() {
    SendDesignCommand(kBackup);
}
void SendDesignRestore() {
    SendDesignCommand(kRestore);
}
void SendDesignSynch() {
    SendDesignCommand(kSynch);
}
void SendDesignClear() {
    SendDesignCommand(kClear);
}
void SendDesignRevert() {
    SendDesignCommand(kRevert);
}

void SendDesignCommit() {
    // A missing designer counts like a missing grid: both give null here, so the check is skipped
    // and the commit still goes out.
    const CDesignGrid* grid = g_HouseDesigner ? g_HouseDesigner->m_Grid.get() : nullptr;
    if (grid && !grid->IsLegal()) {
        ShowSystemMessage(946, 1, "House not legal, not committing!");
        return;
    }
    SendDesignCommand(kCommit);
}
