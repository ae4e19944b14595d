/*
 * Applies the rules behind the creation screens and turns the finished choices into one create
 * request. The skill, slider, slot and city functions only compute answers from their arguments
 * and the shared login state; CreateCharacter is the step that changes that state. It takes the
 * used slots from the open character list, writes the look into g_NewCharacter, updates the
 * settings and only then sends. The request call takes no arguments, so the shared values must be
 * complete before it runs.
 */
#include "frontend/character_creation.h"

#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/professions.h"
#include "net/message_builders.h"
#include "net/transport/traffic_cipher.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/settings_file.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/outgoing_speech.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

constexpr int32_t kStartCityCount = 9;
constexpr uint16_t kNewSpeechHue = 90;
constexpr uint16_t kNewEmoteHue = 549;

// A non-zero address stands in for both extended-feature flags in IsSkillOffered, but not for the
// HasFeature tests there.
bool DirectGameServer() {
    return g_EditServerAddress != 0;
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool IsSkillOffered(int32_t skill) {
    const char* name = GetSkillNameAt(skill);
    // An index without a name is no skill, so it is not offered.
    if (!name) return false;
    const bool extended = g_ExtendedFeatures || DirectGameServer();
    const bool later = g_LaterExtendedFeatures || DirectGameServer();
    const std::string lower = LowerText(name);
    if (lower == "stealth" || lower == "remove trap") return false;
    // Both conditions must hold: the feature bit alone, or the extended flag alone, leaves these
    // two out.
    if (lower == "necromancy" || lower == "chivalry") return HasFeature(0x10) && extended;
    if (lower == "focus") return extended;
    if (lower == "bushido" || lower == "ninjitsu") return HasFeature(0x40) && later;
    return true;
}

int32_t SliderKnobX(int32_t value, int32_t minimum, int32_t maximum, int32_t track) {
    // An empty range or track puts the knob at 0 and keeps the division below away from zero.
    if (maximum <= minimum || track <= 0) return 0;
    value = std::clamp(value, minimum, maximum);
    // Rounded to the nearest pixel, so that SliderValueAt gives the value back.
    const int64_t span = maximum - minimum;
    // Adding half the divisor rounds to nearest. For 33 in 10..60 on a track of 95 this is (95 *
    // 23 * 2 + 50) / 100 = 44, and SliderValueAt(44) gives (50 * 44 * 2 + 95) / 190 = 23, so 33
    // again. The round trip needs at least as many pixels as the range has steps.
    return static_cast<int32_t>((static_cast<int64_t>(track) * (value - minimum) * 2 + span) / (2 * span));
}

int32_t SliderValueAt(int32_t x, int32_t minimum, int32_t maximum, int32_t track) {
    if (maximum <= minimum || track <= 0) return minimum;
    x = std::clamp(x, 0, track);
    const int64_t span = maximum - minimum;
    return minimum + static_cast<int32_t>((span * x * 2 + track) / (2 * static_cast<int64_t>(track)));
}

void BalanceSliders(std::span<int32_t> values, size_t moved, int32_t total, int32_t minimum,
                    int32_t maximum) {
    if (moved >= values.size()) return;
    auto sum = [&] {
        int32_t s = 0;
        for (int32_t v : values)
            s += v;
        return s;
    };
    std::vector<size_t> others;
    for (size_t i = 0; i < values.size(); ++i)
        if (i != moved) others.push_back(i);
    // Two others share the difference evenly until one meets a limit. With total 80, limits 10..60
    // and values 50 (moved), 11 and 25, the excess is 6; 3 each would take 11 below 10, so it
    // gives 1 and the other gives 5, leaving 10 and 20. A negative excess raises them the same
    // way.
    if (others.size() == 2) {
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t s = sum();
            if (s == total) break;
            int32_t& o1 = values[others[0]];
            int32_t& o2 = values[others[1]];
            const int32_t excess = s - total;
            int32_t e = excess / 2;
            int32_t f = excess - e;
            if (o1 - e < minimum) e = o1 - minimum, f = excess - e;
            if (o2 - f < minimum) f = o2 - minimum, e = excess - f;
            if (o1 - e > maximum) e = o1 - maximum, f = excess - e;
            if (o2 - f > maximum) f = o2 - maximum, e = excess - f;
            o1 = std::clamp(o1 - e, minimum, maximum);
            o2 = std::clamp(o2 - f, minimum, maximum);
        }
    }
    // A shortfall goes to the others as far as each has room, in order, so that no total is
    // left short while any slider could still take some of it.
    int32_t shortfall = total - sum();
    // For example, a shortfall of 10 with room for 4 and then 8 adds 4 to the first and 6 to the
    // second.
    for (size_t i : others) {
        if (shortfall <= 0) break;
        const int32_t take = std::min(shortfall, maximum - values[i]);
        if (take <= 0) continue;
        values[i] += take;
        shortfall -= take;
    }
}

// Gaps are filled first: with slots 0 and 2 in use the answer is 1.
int32_t FindFreeCharacterSlot(const std::vector<CLoginGump::Character>& characters, int32_t limit) {
    for (int32_t slot = 0; slot < limit; ++slot) {
        const bool used = std::any_of(characters.begin(), characters.end(),
                                      [slot](const CLoginGump::Character& c) { return c.slot == slot; });
        if (!used) return slot;
    }
    return -1;
}

bool IsStartCityOffered(int32_t city, bool customProfession) {
    if (customProfession) return city >= 0 && city < kStartCityCount;
    return city >= 1 && city <= 4;
}

int32_t ChooseRandomStartCity() {
    return RandomBelow(kStartCityCount);
}

uint8_t StartCityByte(int32_t city) {
    if (g_StartingPlaces.empty()) return 255;
    // A city without a place of its own starts at the first place rather than at none.
    if (city < 0 || static_cast<size_t>(city) >= g_StartingPlaces.size()) city = 0;
    // A negative index is lifted to 0 first; cast directly, -1 would become 255, the value that
    // means no places.
    return static_cast<uint8_t>(std::max(g_StartingPlaces[static_cast<size_t>(city)].index, 0));
}

bool CreateCharacter(const NewCharacterLook& look, const char* name, int32_t city) {
    // With no list open, no slot counts as used.
    const std::vector<CLoginGump::Character> characters =
        g_LoginGump ? g_LoginGump->GetCharacters() : std::vector<CLoginGump::Character>{};
    const int32_t slot = FindFreeCharacterSlot(characters, GetCharacterSlotLimit());
    if (slot < 0) {
        OpenNotice("You already have the maximum number of characters.", nullptr,
                   NoticeStyle{true, false, true});
        return false;
    }
    CreateCharacterRequest& request = g_NewCharacter;
    request.female = look.female;
    request.skinHue = static_cast<uint16_t>(look.skinHue);
    request.hairStyle = static_cast<uint16_t>(look.hairItem);
    request.hairHue = static_cast<uint16_t>(look.hairHue);
    // A female character gets no facial hair item, whatever the screen still holds.
    request.facialHairStyle = look.female ? 0 : static_cast<uint16_t>(look.facialHairItem);
    request.facialHairHue = static_cast<uint16_t>(look.facialHairHue);
    request.shirtHue = static_cast<uint16_t>(look.shirtHue);
    request.trousersHue = static_cast<uint16_t>(look.trousersHue);
    request.cityIndex = StartCityByte(city);
    request.slot = static_cast<uint32_t>(slot);
    g_ConfigDefaultChar = slot;
    g_SpeechHue = kNewSpeechHue;
    g_EmoteHue = kNewEmoteHue;
    CopyTextSetting(g_CharacterName, name ? name : "");
    // Copied from the stored name, so the slot's name and the current one agree.
    CopyTextSetting(g_CharacterSlotNames[slot], g_CharacterName);
    WriteConfigKey(kKeyPlayerName, g_CharacterName);
    WriteConfigKey(kKeyDefaultChar, std::to_string(slot));
    RequestCreateCharacter();
    return true;
}
