/*
 * Turns the two object property messages into calls on the property cache. The list handler drops
 * what is stored for the serial, stores the new lines one by one as it reads them, and reports the
 * list complete after the last. The revision handler passes on a serial with its revision number.
 * Both walk the message with one cursor, so the reads must stay in the order of the fields.
 */
#include "handlers/property_messages.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "base/languages.h"
#include "net/field_reader.h"
#include "net/transport/message_codec.h"
#include "settings/config_values.h"
#include "world/journal.h"
#include "world/property_cache.h"

namespace {

void ShowDebugLine(uint32_t clilocId, const std::u16string& arguments) {
    CWideString text = GetLocalizedString(static_cast<int32_t>(clilocId));
    if (!arguments.empty())
        FormatLocalizedString(text, arguments.c_str(), static_cast<int32_t>(clilocId), false);
    ShowUnicodeSystemMessage(33, 3, text.GetText(), GetLanguageCode());
}

} // namespace

void HandlePropertyList(const uint8_t* message) {
    int32_t cursor = 0;
    uint16_t kind = 0;
    ReadMessageWord(message, cursor, kind);
    // A kind above 1 leaves before the cache is touched, so the stored list stays.
    if (kind > 1) return;
    uint32_t serial = 0, revision = 0;
    uint16_t ignored = 0;
    ReadMessageDword(message, cursor, serial);
    ReadMessageWord(message, cursor, ignored);
    ReadMessageDword(message, cursor, revision);
    // Done once ahead of the loop; inside it, each line would remove the one stored before.
    RemovePropertyList(serial);
    for (;;) {
        uint32_t clilocId = 0;
        ReadMessageDword(message, cursor, clilocId);
        if (clilocId == 0) break; // also a message cut short
        uint16_t byteCount = 0;
        ReadMessageWord(message, cursor, byteCount);
        const std::u16string arguments =
            ReadPropertyArguments(message, cursor, byteCount, kMaxPropertyArgumentChars);
        if (g_ConfigRuntimeDebugMsg) ShowDebugLine(clilocId, arguments);
        StorePropertyList(serial, static_cast<int32_t>(revision), clilocId, arguments.c_str());
    }
    OnPropertyListReceived(serial);
}

void HandlePropertyRevision(const uint8_t* message) {
    g_BatchPropertyRequests = 1;
    int32_t cursor = 0;
    uint32_t serial = 0, revision = 0;
    ReadMessageDword(message, cursor, serial);
    ReadMessageDword(message, cursor, revision);
    OnPropertyRevision(serial, static_cast<int32_t>(revision));
}
