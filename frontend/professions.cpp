/*
 * Turns the text of "prof.txt" into records in g_Professions and answers lookups over them by
 * name, by number and by skill name. LoadProfessions gathers the whole file into one string,
 * ReadProfessions cuts that into lines and keeps the record being built, and HandleKeyLine fills
 * its fields from the lines between the markers. Reading leaves the children as names, so
 * LinkProfessionParents has to run after the records are in for the parent indexes to be set. The
 * text getters search by a record's number, not by its index in the vector.
 */
#include "frontend/professions.h"

#include "base/cliloc.h"
#include "base/file_manager.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

// Parents are stored as indexes into this vector, so removing or reordering records after linking
// would make them point at the wrong ones.
std::vector<ProfessionInfo> g_Professions;

namespace {

// The position in this table is the skill index stored in a record: "Alchemy" is 0, "Anatomy" 1,
// "Ninjitsu" 53. Reordering it changes what each "Skill" line means. The names hold no blank,
// comma or dot, because the line is split at those before the lookup.
constexpr std::array<std::string_view, kProfessionSkillCount> kSkillNames = {"Alchemy",
                                                                             "Anatomy",
                                                                             "AnimalLore",
                                                                             "ItemID",
                                                                             "ArmsLore",
                                                                             "Parrying",
                                                                             "Begging",
                                                                             "Blacksmith",
                                                                             "Bowcraft",
                                                                             "Peacemaking",
                                                                             "Camping",
                                                                             "Carpentry",
                                                                             "Cartography",
                                                                             "Cooking",
                                                                             "DetectHidden",
                                                                             "Enticement",
                                                                             "EvaluateIntelligence",
                                                                             "Healing",
                                                                             "Fishing",
                                                                             "ForensicEvaluation",
                                                                             "Herding",
                                                                             "Hiding",
                                                                             "Provocation",
                                                                             "Inscription",
                                                                             "Lockpicking",
                                                                             "Magery",
                                                                             "ResistingSpells",
                                                                             "Tactics",
                                                                             "Snooping",
                                                                             "Musicianship",
                                                                             "Poisoning",
                                                                             "Archery",
                                                                             "SpiritSpeak",
                                                                             "Stealing",
                                                                             "Tailoring",
                                                                             "AnimalTaming",
                                                                             "TasteIdentification",
                                                                             "Tinkering",
                                                                             "Tracking",
                                                                             "Veterinary",
                                                                             "Swordsmanship",
                                                                             "MaceFighting",
                                                                             "Fencing",
                                                                             "Wrestling",
                                                                             "Lumberjacking",
                                                                             "Mining",
                                                                             "Meditation",
                                                                             "Stealth",
                                                                             "Disarm",
                                                                             "Necromancy",
                                                                             "Focus",
                                                                             "Chivalry",
                                                                             "Bushido",
                                                                             "Ninjitsu"};

// The quote is not among these, so a quoted word keeps its quotes as part of the word.
constexpr std::string_view kKeySeparators = " \t\r\n";
// With the quote as a separator, a quoted word comes out bare, but it still ends at the first
// blank.
constexpr std::string_view kWordSeparators = " \t\r\n\"";
constexpr std::string_view kListSeparators = " ,.\t\r\n\"";
constexpr size_t kMaxNameLength = 127;
// Lines are read in pieces of this many characters.
constexpr int kLinePiece = 254;

// The size test comes first because std::equal takes its length from a alone and would read past a
// shorter b. The casts are needed because tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Word by word through a line, each word with its own separators: the separators before it
// are skipped and the one after it is used up.
class CLineWords {
public:
    // Holds only a view, as do the words it hands out, so the line's characters must outlive both.
    explicit CLineWords(std::string_view line) : m_Line(line) {}
    // Gives nothing once only separators are left. For the line 'Skill Magery, 50' the key
    // separators give "Skill" and use up the blank; the list separators then give "Magery" and use
    // up the comma, and the next call skips the blank and gives "50".
    std::optional<std::string_view> Next(std::string_view separators) {
        size_t start = m_Line.find_first_not_of(separators, m_Pos);
        if (start == std::string_view::npos) {
            m_Pos = m_Line.size();
            return std::nullopt;
        }
        size_t end = m_Line.find_first_of(separators, start);
        if (end == std::string_view::npos) end = m_Line.size();
        m_Pos = std::min(end + 1, m_Line.size());
        return m_Line.substr(start, end - start);
    }

private:
    std::string_view m_Line;
    size_t m_Pos = 0;
};

// An optional sign and decimal digits from the word's start; anything else gives 0.
int32_t LeadingNumber(std::optional<std::string_view> word) {
    if (!word) return 0;
    std::string_view w = *word;
    size_t i = 0;
    bool negative = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) negative = w[i++] == '-';
    int64_t value = 0;
    // Capping after each digit keeps the 64-bit value from overflowing however long the number is,
    // and keeps its negation within 32 bits. "-12abc" gives -12, and "3000000000" gives
    // 2147483647.
    for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (w[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

// Clamps instead of letting the cast wrap: 40000 becomes 32767, not -25536.
int16_t ToShort(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Applies one line to the record; an unknown key or a blank line changes nothing. A key without
// its word leaves a text field as it was but sets a number field to 0, since LeadingNumber gives 0
// for no word. Repeated "Children" and "Skill" lines add to their lists, while other repeated keys
// overwrite.
void HandleKeyLine(ProfessionInfo& record, std::string_view line) {
    CLineWords words(line);
    const std::optional<std::string_view> key = words.Next(kKeySeparators);
    if (!key) return;
    if (EqualNoCase(*key, "Name")) {
        if (auto word = words.Next(kWordSeparators))
            record.name = std::string(word->substr(0, kMaxNameLength));
    } else if (EqualNoCase(*key, "TrueName")) {
        // Splitting at the quote alone keeps the blanks inside the text: 'TrueName "Elder Mage"'
        // gives the whole of Elder Mage, where "Name" would stop after the first word.
        if (auto text = words.Next("\"")) record.trueName = std::string(text->substr(0, kMaxNameLength));
    } else if (EqualNoCase(*key, "Desc")) {
        // This is the number that FindProfessionByNumber searches for, not a text id; the
        // description's text id comes from "DescId".
        record.number = LeadingNumber(words.Next(kWordSeparators));
    } else if (EqualNoCase(*key, "NameId")) {
        record.nameId = LeadingNumber(words.Next(kWordSeparators));
    } else if (EqualNoCase(*key, "DescId")) {
        record.descriptionId = LeadingNumber(words.Next(kWordSeparators));
    } else if (EqualNoCase(*key, "TopLevel")) {
        // Only sets the flag: any other word leaves it as it was.
        if (auto word = words.Next(kWordSeparators); word && EqualNoCase(*word, "true")) record.topLevel = 1;
    } else if (EqualNoCase(*key, "Gump")) {
        // The word keeps its quotes here, so a quoted number would read as 0.
        record.buttonArt = LeadingNumber(words.Next(kKeySeparators));
    } else if (EqualNoCase(*key, "Type")) {
        if (auto word = words.Next(kKeySeparators)) record.category = EqualNoCase(*word, "Category") ? 1 : 0;
    } else if (EqualNoCase(*key, "Children")) {
        // Kept as names because a child's record may come later in the text; LinkProfessionParents
        // looks them up.
        while (auto child = words.Next(kListSeparators))
            record.children.emplace_back(*child);
    } else if (EqualNoCase(*key, "Skill")) {
        // An unknown name still adds an entry, with skill -1, so whoever uses the list must check
        // for that before indexing by it.
        auto name = words.Next(kListSeparators);
        auto value = words.Next(kListSeparators);
        // A line without its value is not a skill.
        if (name && value)
            record.skills.push_back(
                {static_cast<int16_t>(FindSkillIndexByName(*name)), ToShort(LeadingNumber(value))});
    } else if (EqualNoCase(*key, "Stat")) {
        // The value is read before the stat's name is compared, and a line with either word
        // missing changes no stat.
        auto which = words.Next(kListSeparators);
        auto value = words.Next(kListSeparators);
        if (!which || !value) return;
        const int16_t v = ToShort(LeadingNumber(value));
        if (EqualNoCase(*which, "Str"))
            record.strength = v;
        else if (EqualNoCase(*which, "Dex"))
            record.dexterity = v;
        else if (EqualNoCase(*which, "Int"))
            record.intelligence = v;
    }
}

} // namespace

int32_t FindSkillIndexByName(std::string_view name) {
    for (size_t i = 0; i < kSkillNames.size(); ++i)
        if (EqualNoCase(kSkillNames[i], name)) return static_cast<int32_t>(i);
    return -1;
}

// Appends to g_Professions without clearing it. The markers are searched for anywhere in a line,
// with regard to case, and before any key is looked at, so a line that contains one is never read
// as a key line. A record whose "End" does not come is dropped.
void ReadProfessions(std::string_view text) {
    // Lines before the first "Begin" have no record to change.
    std::optional<ProfessionInfo> current;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // The newline is taken along with its line, so even an empty line shortens the text and
        // the loop ends.
        size_t take = end == std::string_view::npos ? text.size() : end + 1;
        // A longer line goes on as the next one: 300 characters are handled as 254 and then 46,
        // and the second piece is read for a marker or key of its own.
        take = std::min<size_t>(take, kLinePiece);
        const std::string_view line = text.substr(0, take);
        text.remove_prefix(take);
        if (line.find("Begin") != std::string_view::npos) {
            // Starts again from the default values, discarding an open record that had no "End".
            current.emplace();
        } else if (line.find("End") != std::string_view::npos) {
            // The record stays current: a repeated "End" appends a copy of it.
            if (current) g_Professions.push_back(*current);
        } else if (current) {
            HandleKeyLine(*current, line);
        }
    }
}

// Does nothing once there are records, so repeated calls add no duplicates. A file that was
// missing or gave no record is tried again on the next call. Parents are not linked here.
void LoadProfessions() {
    if (!g_Professions.empty()) return;
    FILE* file = OpenFileOnSearchPaths("prof.txt", "r");
    if (!file) return;
    std::string text;
    char buffer[4096];
    size_t count;
    // A read error ends the loop just as the file's end does, and what was read until then is
    // still parsed.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    std::fclose(file);
    ReadProfessions(text);
}

// Scans from the front, so of several records with the same name the first is found.
int32_t FindProfessionByName(std::string_view name) {
    for (size_t i = 0; i < g_Professions.size(); ++i)
        if (EqualNoCase(g_Professions[i].name, name)) return static_cast<int32_t>(i);
    return -1;
}

// Needs all the records in place, as it looks each child's name up among them and stores the
// naming record's index. A name that no record has is skipped.
void LinkProfessionParents() {
    for (size_t i = 0; i < g_Professions.size(); ++i) {
        for (const std::string& child : g_Professions[i].children) {
            const int32_t found = FindProfessionByName(child);
            if (found >= 0) g_Professions[static_cast<size_t>(found)].parent = static_cast<int32_t>(i);
        }
    }
}

namespace {
// The pointer goes into the vector's storage, so it must not be kept across a call that may add
// records.
const ProfessionInfo* FindProfessionByNumber(int32_t number) {
    for (const ProfessionInfo& p : g_Professions)
        if (p.number == number) return &p;
    return nullptr;
}
} // namespace

CWideString GetProfessionNameText(int32_t number) {
    // Answered before the search, because a record's "Desc" may itself read as -1 and would then
    // match.
    if (number == -1) return {};
    const ProfessionInfo* p = FindProfessionByNumber(number);
    return p ? GetLocalizedString(p->nameId) : CWideString{};
}

CWideString GetProfessionDescriptionText(int32_t number) {
    if (number == -1) return GetLocalizedString(1061225);
    // Also answered before the search: a record without a "Desc" line keeps the number 0 and would
    // otherwise be found here.
    if (number == 0) return GetLocalizedString(1061226);
    const ProfessionInfo* p = FindProfessionByNumber(number);
    return p ? GetLocalizedString(p->descriptionId) : CWideString{};
}
