// The HTML texts built from cached property lists.
#include <string>

#include "base/ascii_case.h"
#include "base/cliloc.h"
#include "base/text_utf16.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

// The name line's id whose first argument (the amount) a shop leaves in and the rest leave out.
constexpr uint32_t kAmountNameId = 1050039;
// A property line "strength requirement ~1_val~".
constexpr uint32_t kStrengthRequirementId = 1061170;

bool IsSpaceChar(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// At text[i] == '<': true when the tag is an anchor, "<a ...>" or "</a>" in any case.
bool IsAnchorTag(const std::u16string& text, size_t i) {
    size_t j = i + 1;
    while (j < text.size() && IsSpaceChar(text[j]))
        ++j;
    if (j < text.size() && text[j] == u'/') ++j;
    while (j < text.size() && IsSpaceChar(text[j]))
        ++j;
    if (j >= text.size() || ToLowerAscii(text[j]) != u'a') return false;
    ++j;
    return j >= text.size() || text[j] == u'>' || text[j] == u'/' || IsSpaceChar(text[j]);
}

// Argument texts come from the server and often from other players (item names): an anchor
// in them would turn the window's text into a link. Other tags stay; servers colour with them.
std::u16string WithoutAnchorTags(const std::u16string& arguments) {
    if (arguments.find(u'<') == std::u16string::npos) return arguments;
    std::u16string out;
    out.reserve(arguments.size());
    for (size_t i = 0; i < arguments.size();) {
        if (arguments[i] == u'<' && IsAnchorTag(arguments, i)) {
            const size_t close = arguments.find(u'>', i);
            if (close == std::u16string::npos) break; // an unclosed anchor takes the rest
            i = close + 1;
            continue;
        }
        out.push_back(arguments[i++]);
    }
    return out;
}

} // namespace

CWideString FormatPropertyEntry(uint32_t clilocId, const std::u16string& arguments) {
    CWideString text = GetLocalizedString(static_cast<int32_t>(clilocId), 0, 0);
    if (!arguments.empty()) {
        const std::u16string safe = WithoutAnchorTags(arguments);
        FormatLocalizedString(text, safe.c_str(), static_cast<int32_t>(clilocId), false);
    }
    text.CapitalizeWords();
    return text;
}

void BuildObjectNameHtml(uint32_t serial, CWideString& output, bool centred, bool keepFirstArgument) {
    output.Assign(u"");
    if (centred) output += u"<CENTER>";
    const PropertyList* list = FindPropertyList(serial);
    if (list && !list->entries.empty()) {
        const PropertyEntry& name = list->entries.front();
        const bool dropAmount = !keepFirstArgument && name.clilocId == kAmountNameId;
        std::u16string arguments = name.arguments;
        if (dropAmount) {
            const size_t tab = arguments.find(u'\t');
            arguments = tab == std::u16string::npos ? std::u16string() : arguments.substr(tab);
        }
        CWideString text = FormatPropertyEntry(name.clilocId, arguments);
        const char16_t* shown = text.GetText();
        if (dropAmount && shown && shown[0] == u' ') ++shown;
        output += shown;
    } else if (const CItem* object = FindObjectBySerial(serial); object && !object->IsMobile()) {
        CWideString text = object->GetLocalizedName();
        text.CapitalizeWords();
        output += text;
    }
    if (centred) output += u"</CENTER>";
}

void BuildPropertiesHtml(uint32_t serial, CWideString& output, bool centred, bool noPlaceholderText) {
    output.Assign(u"");
    const PropertyList* list = FindPropertyList(serial);
    if (list && list->entries.size() >= 2) {
        const int32_t strength = g_Player ? g_Player->m_LastStrength : -1;
        if (centred) output += u"<CENTER>";
        bool first = true;
        for (auto it = std::next(list->entries.begin()); it != list->entries.end(); ++it) {
            if (!first) output += u"<BR>";
            first = false;
            const CWideString text = FormatPropertyEntry(it->clilocId, it->arguments);
            if (it->clilocId == kStrengthRequirementId && ParseWideInt(it->arguments.c_str()) > strength) {
                output += u"<BASEFONT COLOR=#FF0000>";
                output += text;
                output += u"<BASEFONT COLOR=#FFFFFF>";
            } else {
                output += text;
            }
        }
        if (centred) output += u"</CENTER>";
    } else if (!noPlaceholderText) {
        if (centred) output += u"<CENTER>";
        output += u"No significant properties...";
        if (centred) output += u"</CENTER>";
    }
}
