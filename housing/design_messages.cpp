#include "housing/design_messages.h"

#include <iterator>

#include "housing/design_grid.h"
#include "housing/house_designer.h"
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

void SendDesignCommand(uint16_t subCommand, std::span<const TypedCommandField> fields) {
    if (!g_GameConnection) return;
    // Design commands carry 32-bit values only, at most four: the buffer holds eight.
    TypedCommandField values[8];
    size_t count = 0;
    for (const TypedCommandField& field : fields)
        if (field.kind == 0 && count < std::size(values)) values[count++] = field;
    uint8_t message[64];
    SendTypedCommand(message, g_PlayerSerial, subCommand, std::span(values, count));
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
    const CDesignGrid* grid = g_HouseDesigner ? g_HouseDesigner->m_Grid.get() : nullptr;
    if (grid && !grid->IsLegal()) {
        ShowSystemMessage(946, 1, "House not legal, not committing!");
        return;
    }
    SendDesignCommand(kCommit);
}
