/*
 * Unpacks two server messages and hands them on: a type byte with whatever bytes follow it, or a
 * bare logout confirmation.
 */
#include "handlers/server_config_messages.h"

#include <span>

#include "frontend/server_config_files.h"
#include "net/field_reader.h"

void HandleServerConfigFile(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t type = in.Byte();
    const size_t size = in.Remaining();
    // With nothing behind the type byte, the receiver still runs, on an empty span.
    const uint8_t* body = size ? in.Block(size) : nullptr;
    ReceiveServerConfigFile(type, body ? std::span<const uint8_t>(body, size) : std::span<const uint8_t>());
}

void HandleLogoutConfirm(const uint8_t* message) {
    FieldReader in{message};
    in.Byte(); // not used
    ConfirmLogout();
}
