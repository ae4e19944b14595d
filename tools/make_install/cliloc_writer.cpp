// The cliloc files: localized texts by number, English and German.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

std::vector<uint8_t> EncodeCliloc(std::span<const ClilocEntry> entries) {
    CByteWriter out;
    out.U32(2).U16(1); // header values the client does not read
    for (const ClilocEntry& entry : entries) {
        out.S32(entry.id).U8(0).U16(static_cast<uint16_t>(entry.text.size()));
        out.Bytes(std::span(reinterpret_cast<const uint8_t*>(entry.text.data()), entry.text.size()));
    }
    return out.Take();
}

bool WriteClilocFiles(const std::filesystem::path& dir) {
    const ClilocEntry kEnglish[] = {
        {500000, "Quellmoor"},
        {1000000, "You see ~1_NAME~."},
        {1000001, "~1_WHO~ gives you ~2_WHAT~."},
        {1042971, "~1_NOTHING~"},
        {3000000, "Welcome to Quellmoor!"},
        {3000001, "Lanterns of the Moor \xE2\x80\x94 the guild hall"},
        {3000129, "Journal"},
        {3000130, "Skills"},
        {3000131, "Chat"},
        {3000134, "Help"},
        {3000430, "Map"},
        {3000431, "Inventory"},
        {3001020, "Paperdoll"},
    };
    const ClilocEntry kGerman[] = {
        {3000000, "Willkommen in Quellmoor!"},
        {1000000, "Du siehst ~1_NAME~."},
    };
    return WriteFileBytes(dir / "cliloc.enu", EncodeCliloc(kEnglish)) &&
           WriteFileBytes(dir / "cliloc.deu", EncodeCliloc(kGerman));
}
