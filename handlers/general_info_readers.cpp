/*
 * Decodes five sub-commands of the general information message and passes their values to the
 * context menu, help, spellbook and damage number code. A handler builds its own reader at the
 * caller's cursor, reads the fields into locals, and writes the advanced cursor back before it
 * makes the final call.
 */
#include "handlers/general_info_readers.h"

#include <array>
#include <utility>
#include <vector>

#include "community/help.h"
#include "net/field_reader.h"
#include "windows/context_menu.h"
#include "windows/damage_numbers.h"
#include "world/spells.h"

// Complete entries are shown even when a later one is cut off, and an empty list is passed on as
// well.
void HandleContextMenuEntries(const uint8_t* message, int32_t& cursor) {
    FieldReader in{message, cursor};
    in.Word(); // the menu's kind
    const uint32_t serial = in.Dword();
    const uint8_t count = in.Byte();
    std::vector<ContextMenuEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
        // An entry cut off by the message's end is not shown.
        if (!in.Has(6)) break;
        ContextMenuEntry entry;
        entry.tag = in.Word();
        // The message carries an offset from the base, not the full text number.
        entry.clilocId = kContextMenuClilocBase + in.Word();
        entry.flags = in.Word();
        // Only the low byte of the flags says which optional words follow.
        const uint8_t low = static_cast<uint8_t>(entry.flags);
        // Bits 0x80 and 0x04 share one word, so both together add 2 bytes, not 4. Flags 0x60 add
        // 4, which makes the entry 10 bytes long.
        const size_t optional = ((low & 0x84) ? 2 : 0) + ((low & 0x40) ? 2 : 0) + ((low & 0x20) ? 2 : 0);
        if (!in.Has(optional)) break;
        // The optional words come in this order, which is not the order of the bits' values in the
        // entry.
        if (low & 0x84) entry.extra2 = in.Word();
        if (low & 0x40) entry.extra1 = in.Word();
        if (low & 0x20) entry.colour = in.Word();
        entries.push_back(entry);
    }
    cursor = in.cursor;
    ShowContextMenuEntries(serial, std::move(entries));
}

// The first byte picks the action and decides what follows; for an unknown action nothing more is
// consumed.
void HandleHelpRequest(const uint8_t* message, int32_t& cursor) {
    FieldReader in{message, cursor};
    switch (in.Byte()) {
    case 1: {
        const uint32_t topic = in.Dword();
        const uint8_t create = in.Byte();
        cursor = in.cursor;
        OpenHelpTopic(static_cast<int32_t>(topic), create != 0);
        return;
    }
    case 2:
        cursor = in.cursor;
        StopHelpButtonHighlight();
        return;
    case 3: {
        const uint8_t position = in.Byte();
        cursor = in.cursor;
        PlaceContextHelp(position);
        return;
    }
    case 4: {
        const uint8_t value = in.Byte();
        cursor = in.cursor;
        // Here 0 switches the property on, the opposite of action 5 below.
        SetContextHelpMovable(value == 0);
        return;
    }
    case 5: {
        const uint8_t value = in.Byte();
        cursor = in.cursor;
        SetContextHelpKeptOnRightClick(value != 0);
        return;
    }
    default:
        cursor = in.cursor;
        return;
    }
}

void HandleSpellbookContent(const uint8_t* message, int32_t& cursor) {
    FieldReader in{message, cursor};
    in.Word(); // not used
    const uint32_t serial = in.Dword();
    in.Word(); // the book's graphic
    const uint16_t first = in.Word();
    // The eight bytes keep their message order; their bits are left to SetSpellbookContent.
    std::array<uint8_t, 8> flags{};
    for (uint8_t& flag : flags)
        flag = in.Byte();
    cursor = in.cursor;
    SetSpellbookContent(serial, first, flags);
}

void HandleExtendedDamage(const uint8_t* message, int32_t& cursor) {
    FieldReader in{message, cursor};
    in.Byte(); // not used
    const uint32_t serial = in.Dword();
    // A single byte, so the number shown is at most 255.
    const uint8_t damage = in.Byte();
    cursor = in.cursor;
    ShowDamageNumber(serial, damage);
}

void HandleSpellHighlight(const uint8_t* message, int32_t& cursor) {
    FieldReader in{message, cursor};
    const uint16_t id = in.Word();
    const uint8_t on = in.Byte();
    cursor = in.cursor;
    SetSpellHighlight(id, on != 0);
}
