// The cliloc files: localized texts by number, English and German.
#include <algorithm>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

namespace {

std::vector<ClilocEntry> Entries(std::span<const CNumberedText> texts) {
    std::vector<ClilocEntry> entries;
    for (const CNumberedText& text : texts)
        entries.push_back({text.id, std::string(text.text)});
    return entries;
}

} // namespace

// Resolves the %plural/singular% parts of a tile name and copies everything else: "loa%ves/f%"
// gives "loaves" or "loaf", while "coin%s%", having no slash, gives "coins" or "coin".
std::string synthetic::TileNameForm(const std::string& name, bool plural) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            out += name[i];
            continue;
        }
        const size_t close = name.find('%', i + 1);
        // An unpaired percent sign ends the result here, dropping the rest of the name.
        if (close == std::string::npos) break;
        // The slash found may lie past the closing sign, in a later part, so both branches below
        // compare the two positions.
        const size_t slash = name.find('/', i + 1);
        if (plural)
            out.append(name, i + 1, std::min(slash, close) - i - 1);
        else if (slash < close)
            out.append(name, slash + 1, close - slash - 1);
        i = close;
    }
    return out;
}

std::vector<uint8_t> EncodeCliloc(std::span<const ClilocEntry> entries) {
    CByteWriter out;
    out.U32(2).U16(1); // header values the client does not read
    for (const ClilocEntry& entry : entries) {
        // The length counts bytes, not characters, and no terminator follows the text.
        out.S32(entry.id).U8(0).U16(static_cast<uint16_t>(entry.text.size()));
        out.Bytes(std::span(reinterpret_cast<const uint8_t*>(entry.text.data()), entry.text.size()));
    }
    return out.Take();
}

std::vector<ClilocEntry> SyntheticEnglishCliloc() {
    std::vector<ClilocEntry> entries = Entries(SyntheticClilocTexts("enu"));
    const std::vector<StaticTileInfo> tiles = synthetic::StaticTiles();
    // Unnamed tiles get no entry but still count, so each id stays the base plus the graphic
    // number.
    for (size_t graphic = 0; graphic < tiles.size(); ++graphic)
        if (!tiles[graphic].name.empty())
            entries.push_back({kClilocGraphicNames + static_cast<int32_t>(graphic),
                               synthetic::TileNameForm(tiles[graphic].name, false)});
    // Stable, so on equal ids a numbered text stays ahead of a tile name.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ClilocEntry& a, const ClilocEntry& b) { return a.id < b.id; });
    return entries;
}

bool WriteClilocFiles(const std::filesystem::path& dir) {
    // If the English file fails, the German one is not attempted; it gets no tile names.
    return WriteFileBytes(dir / "cliloc.enu", EncodeCliloc(SyntheticEnglishCliloc())) &&
           WriteFileBytes(dir / "cliloc.deu", EncodeCliloc(Entries(SyntheticClilocTexts("deu"))));
}
