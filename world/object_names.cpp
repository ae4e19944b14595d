/*
 * Turns tile data and localized strings into the names shown for statics and land, and tests
 * graphics against fixed flesh and blood ranges. FormatTiledataName resolves articles and plural
 * marks for GetTiledataName, while GetLocalizedName looks a string up by graphic and adds the
 * amount of a stack. ShowStaticName and ShowLandName set g_BarkPrefixMode just before the call
 * that shows the text.
 */
#include "world/object_names.h"

#include <cstring>
#include <string_view>

#include "base/languages.h"
#include "windows/window_func.h"
#include "world/journal.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kStaticNameHue = 995;
constexpr uint16_t kStaticNameFont = 3;

// Both ends belong to the range, so a lone graphic is written with equal ends, as 3616 is.
struct GraphicRange {
    int32_t first;
    int32_t last;
};

constexpr GraphicRange kFleshGraphics[] = {{6941, 6942}, {7389, 7408}, {7583, 7588}, {7597, 7602}};
constexpr GraphicRange kBloodGraphics[] = {{3616, 3616}, {3618, 3619}, {4379, 4385}, {4622, 4630},
                                           {4650, 4656}, {4677, 4685}, {4702, 4705}, {4719, 4722},
                                           {4728, 4731}, {7367, 7388}, {7409, 7442}, {7570, 7582}};

template <size_t N> bool InRanges(const GraphicRange (&ranges)[N], int32_t graphic) {
    for (const GraphicRange& range : ranges)
        if (graphic >= range.first && graphic <= range.last) return true;
    return false;
}

const char* Article(uint32_t flags) {
    switch (flags & kTileFlagArticleMask) {
    case kTileFlagArticleA:
        return "a ";
    case kTileFlagArticleAn:
        return "an ";
    case kTileFlagArticleThe:
        return "the ";
    default:
        return "";
    }
}

} // namespace

// Text outside a pair of '%' is copied as it stands. Inside, the part before '/' is the plural
// ending and the part after it the singular: "loa%ves/f%" gives "loaves" or "loaf". Without a '/',
// as in "arrow%s%", the singular adds nothing.
std::string FormatTiledataName(int32_t graphic, bool plural) {
    const StaticTiledata& tile = GetStaticTiledata(graphic);
    // The length is bounded because a name may fill its field with no terminating null.
    std::string_view name(tile.name, strnlen(tile.name, kTileNameLength));
    std::string out = plural ? "" : Article(tile.flags);
    size_t i = 0;
    while (i < name.size()) {
        if (name[i] != '%') {
            out += name[i++];
            continue;
        }
        ++i; // the opening '%'
        if (plural) {
            while (i < name.size() && name[i] != '/' && name[i] != '%')
                out += name[i++];
        } else {
            while (i < name.size() && name[i] != '/' && name[i] != '%')
                ++i;
            if (i < name.size() && name[i] == '/')
                for (++i; i < name.size() && name[i] != '%'; ++i)
                    out += name[i];
        }
        // In the plural this passes over the singular ending; in the singular the loops above
        // already stopped here.
        while (i < name.size() && name[i] != '%')
            ++i;
        if (i >= name.size()) break; // no closing '%': the name ends
        ++i;
    }
    return out;
}

bool IsFleshGraphic(int32_t graphic) {
    return InRanges(kFleshGraphics, graphic);
}
bool IsBloodGraphic(int32_t graphic) {
    return InRanges(kBloodGraphics, graphic);
}

// ---- names of objects -----------------------------------------------------------------

std::string CStaticObject::GetTiledataName() const {
    bool plural = (GetStaticTileFlags(GetTileGraphic()) & kTileFlagStackable) && m_Amount > 1;
    return FormatTiledataName(GetTileGraphic(), plural);
}

CWideString CStaticObject::GetLocalizedName() const {
    // The string id comes from m_Graphic, 3821 giving 1023821, while the stackable flag is read
    // through GetTileGraphic().
    CWideString name = GetLocalizedString(kFirstGraphicNameId + m_Graphic, 0, 0);
    if ((GetStaticTileFlags(GetTileGraphic()) & kTileFlagStackable) && m_Amount > 1) {
        name += u" : ";
        name.AppendNumber(m_Amount);
    }
    return name;
}

void ShowStaticName(CStaticObject* object) {
    if (!object || object->IsDynamic() || object->m_OverheadTexts) return;
    const CWideString name = object->GetLocalizedName();
    g_BarkPrefixMode = 3;
    object->AddUnicodeOverheadText(name.GetText() ? name.GetText() : u"", kStaticNameHue, kStaticNameFont,
                                   GetLanguageCode(), nullptr);
}

void ShowLandName(const CSceneObject* land) {
    if (!land || !land->IsLand()) return;
    // Each land class has its own m_LandId, so the cast must match the kind.
    const uint32_t landId = land->IsStretchedLand() ? static_cast<const CStretchedLand*>(land)->m_LandId
                                                    : static_cast<const CLandTile*>(land)->m_LandId;
    const LandTiledata& tile = GetLandTiledata(static_cast<int32_t>(landId & kGraphicMask));
    const size_t length = strnlen(tile.name, kTileNameLength);
    if (length == 0) return;
    // The tile data's names are 8-bit text; each byte stands for its own code point.
    std::u16string name;
    // Going through uint8_t stops sign extension where char is signed: byte 0xE9 becomes U+00E9,
    // not U+FFE9.
    for (size_t i = 0; i < length; ++i)
        name += static_cast<char16_t>(static_cast<uint8_t>(tile.name[i]));
    g_BarkPrefixMode = 3;
    ShowUnicodeSystemBark(name.c_str(), kStaticNameHue, kStaticNameFont, GetLanguageCode());
}

bool CStaticObject::IsFleshGraphic() const {
    // The leading :: is needed, as the plain name would find this member, which takes no argument.
    return ::IsFleshGraphic(GetTileGraphic());
}
bool CStaticObject::IsBloodGraphic() const {
    return ::IsBloodGraphic(GetTileGraphic());
}
