/*
 * Decides whether a typed character name is acceptable, by plain ASCII rules and word lists.
 * ValidateCharacterName first checks the characters and their order, then the titles at the start
 * of the name, then the listed words anywhere in it. Both word checks use FindTextNoCase, and
 * StandsAlone separates a whole word from letters inside a longer one. The functions keep no
 * state, so each result depends on the arguments alone.
 */
#include "settings/name_checks.h"

#include <span>

#include "base/ascii_case.h"

namespace {

// A new name may not begin with a title.
constexpr std::string_view kReservedTitles[] = {"Lord", "Lady", "GM", "Counselor", "Seer"};

// Words a name may not hold as a word of its own: skill titles and professions
// with the world's principal personas, the makers and the product, and two lists
// of obscenities.
constexpr std::string_view kTitleWords[] = {
    "Adept",      "Alchemist", "Apprentice", "Archer",  "Assassin", "Bard",      "Beggar",      "Bowyer",
    "Brannoch",   "Carpenter", "Chef",       "Eldreth", "Expert",   "Fisherman", "Grandmaster", "Healer",
    "Journeyman", "Mage",      "Master",     "Medium",  "Merchant", "Morvaine",  "Neophyte",    "Novice",
    "Ranger",     "Rogue",     "Saelith",    "Scholar", "Smith",    "Tailor",    "Tinker",      "Warrior",
};
constexpr std::string_view kMakerWords[] = {"Quellmoor", "Dunmarrowsoft", "Dunmarrow", "Marrowsoft",
                                            "QM",        "Ashfall"};
constexpr std::string_view kObsceneWords1[] = {
    "fuck",  "shit",   "cunt",  "bitch", "bastard", "asshole", "dick",     "cock",
    "pussy", "whore",  "slut",  "fag",   "faggot",  "nigger",  "nigga",    "twat",
    "wank",  "wanker", "prick", "piss",  "damn",    "crap",    "bollocks",
};
constexpr std::string_view kObsceneWords2[] = {
    "ass",   "arse", "tits", "boob",  "penis",  "vagina", "anus",  "rape", "rapist", "nazi", "hitler",
    "dildo", "jizz", "cum",  "spunk", "retard", "spic",   "chink", "kike", "gook",   "homo", "dyke",
};
// Spans let lists of different lengths share one loop. A new list is searched only once it is
// entered here.
constexpr std::span<const std::string_view> kWordLists[] = {kTitleWords, kMakerWords, kObsceneWords1,
                                                            kObsceneWords2};

// ASCII only, whatever the locale, so the bytes of accented letters are rejected in names.
bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The match must lie inside the name. Either end of the name counts as a word boundary, which also
// keeps the two neighbour reads within the text.
bool StandsAlone(std::string_view name, size_t at, size_t length) {
    const bool startsWord = at == 0 || IsNameSeparator(static_cast<uint8_t>(name[at - 1]));
    const bool endsWord =
        at + length == name.size() || IsNameSeparator(static_cast<uint8_t>(name[at + length]));
    return startsWord && endsWord;
}

} // namespace

bool IsNameSeparator(uint8_t c) {
    return c == ' ' || c == '\'' || c == '-' || c == '.';
}

bool IsNameCharacterRejected(uint8_t c) {
    return !IsLetter(c) && !IsNameSeparator(c);
}

int32_t FindTextNoCase(std::string_view pattern, std::string_view text) {
    if (pattern.size() > kMaxNamePatternLength) return -1;
    if (pattern.empty()) return 0;
    if (pattern.size() > text.size()) return -1;
    // The sum on the left avoids a subtraction of unsigned sizes; the last start tried leaves
    // exactly the pattern's length.
    for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < pattern.size() && ToLowerAscii(text[at + i]) == ToLowerAscii(pattern[i]))
            ++i;
        if (i == pattern.size()) return static_cast<int32_t>(at);
    }
    return -1;
}

int ValidateCharacterName(std::string_view name) {
    if (name.empty() || !IsLetter(static_cast<uint8_t>(name[0]))) return 1;
    for (size_t i = 0; i < name.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(name[i]);
        if (IsNameCharacterRejected(c)) return 1;
        // "O'Neil" passes, "O'-Neil" does not. The bound on i + 1 keeps the look-ahead inside the
        // name.
        if (IsNameSeparator(c) && i + 1 < name.size() && IsNameSeparator(static_cast<uint8_t>(name[i + 1])))
            return 1;
    }
    // Only a match at index 0 counts, but it need not be a whole word: "Ladysmith" is rejected for
    // "Lady", while "Anna Lord" passes this loop.
    for (std::string_view title : kReservedTitles)
        if (FindTextNoCase(title, name) == 0) return 1;
    // Every occurrence counts: "Smithy Smith" holds "Smith" standing alone at its second place.
    for (std::span<const std::string_view> list : kWordLists) {
        for (std::string_view word : list) {
            size_t from = 0;
            while (from < name.size()) {
                const int32_t found = FindTextNoCase(word, name.substr(from));
                if (found < 0) break;
                // The search sees only the rest of the name, so its index is moved back to the
                // full name; StandsAlone needs the character before the match. In "Blacksmith",
                // "Smith" is found at 5 after a "k" and does not count.
                const size_t at = from + static_cast<size_t>(found);
                if (StandsAlone(name, at, word.size())) return 1;
                // Moving on by one character, not by the word's length, also finds overlapping
                // matches and always ends the loop.
                from = at + 1;
            }
        }
    }
    return 0;
}
