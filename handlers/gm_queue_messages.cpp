/*
 * Passes on the GM queue's messages: a call as one raw block, empty if nothing follows the header,
 * and the count found after a skipped word.
 */
#include "handlers/gm_queue_messages.h"

#include <span>

#include "community/gm_calls.h"
#include "net/field_reader.h"

void HandleGlobalQueueCall(const uint8_t* message) {
    FieldReader in{message};
    const size_t size = in.Remaining();
    const uint8_t* payload = size ? in.Block(size) : nullptr;
    ShowGMCall(payload ? std::span<const uint8_t>(payload, size) : std::span<const uint8_t>());
}

void HandleGlobalQueueCount(const uint8_t* message) {
    FieldReader in{message};
    in.Word();
    ShowGMQueueCount(in.Dword());
}
