/*
 * Keeps a linked list of language records, picks one by three-letter code, and loads the cliloc
 * texts and string tables that go with it. LoadLanguages runs the steps in a fixed order (built-in
 * record, list file, choice, tables), and they pass their results on through the globals below.
 * The chosen code and the chosen record are held apart: the code is a copy that survives
 * FreeLanguages, while the record pointer refers into the list and is cleared before the list
 * goes.
 */
#include "base/languages.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/cliloc.h"
#include "base/file_manager.h"
#include "base/iff_reader.h"
#include "base/path_names.h"
#include "base/string_tables.h"

std::unique_ptr<CLanguage> g_LanguageList;

namespace {

constexpr const char* kDefaultCode = "enu";
// ReadCodeChunk's buffer is one byte larger than this, so a string that fills the largest accepted
// chunk still fits with its terminator.
constexpr size_t kMaxCodeChunkBytes = 1024;

// A zero first character means that no language has been chosen, which is what ChooseLanguage
// tests.
char g_LanguageCode[4] = {};
// Borrowed from g_LanguageList, which owns the record.
const CLanguage* g_CurrentLanguage = nullptr;
bool g_LanguagesInitialised = false;

// The built-in record, kept for when the list is gone.
const CLanguage& DefaultLanguage() {
    // Built on the first call and never freed, so pointers into it stay valid after the list has
    // been emptied.
    static const CLanguage s_Default = [] {
        CLanguage language;
        std::memcpy(language.code, "enu", 4);
        language.id = 101;
        language.name = "English";
        language.region = "United States";
        return language;
    }();
    return s_Default;
}

// Lowers at most three characters and fills the rest with zeros: "DEUTSCH" becomes "deu". The cast
// to unsigned char is needed because tolower is undefined for negative character values.
void SetCode(char (&target)[4], std::string_view code) {
    for (size_t i = 0; i < 3; ++i)
        target[i] =
            i < code.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(code[i]))) : 0;
    target[3] = 0;
}

// Puts the record at the head. FindLanguage searches from there, so of two records with the same
// code the later one is found.
void AddLanguage(std::unique_ptr<CLanguage> language) {
    language->next = std::move(g_LanguageList);
    g_LanguageList = std::move(language);
}

const CLanguage* FindLanguage(std::string_view code) {
    for (const CLanguage* language = g_LanguageList.get(); language; language = language->next.get())
        if (EqualsIgnoreCase(language->code, code)) return language;
    return nullptr;
}

// A code names files ("cliloc.deu", "chat.deu"): only three letters are taken.
bool IsLanguageCode(std::string_view code) {
    // Longer text passes when its first three characters are letters, since SetCode cuts it to
    // three.
    if (code.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!std::isalpha(static_cast<unsigned char>(code[i]))) return false;
    return true;
}

// The fields must be read in the order they are stored: code, number, name, region. One buffer
// serves all three strings, so each is copied out before the next read.
void ReadCodeChunk(CIffReader& reader) {
    auto language = std::make_unique<CLanguage>();
    char text[kMaxCodeChunkBytes + 1];
    reader.ReadString(text);
    SetCode(language->code, text);
    // Only the low byte of the little-endian number is kept: 0x0165 gives 0x65, which is 101.
    const uint8_t id = static_cast<uint8_t>(reader.ReadInt32(false) & 0xFF);
    language->id = id == '?' ? 0 : id;
    reader.ReadString(text);
    language->name = text;
    reader.ReadString(text);
    language->region = text;
    AddLanguage(std::move(language));
}

struct CLocaleCode {
    const char* locale; // language, or language_TERRITORY
    const char* code;
};
// The system locale's language (and territory where it changes the code).
constexpr CLocaleCode kLocaleCodes[] = {
    {"en_GB", "eng"}, {"en_AU", "ena"}, {"en_CA", "enc"}, {"en", "enu"},    {"de_AT", "dea"},
    {"de_CH", "des"}, {"de", "deu"},    {"fr_CA", "frc"}, {"fr_BE", "frb"}, {"fr_CH", "frs"},
    {"fr", "fra"},    {"es_MX", "esm"}, {"es", "esp"},    {"it", "ita"},    {"pt_BR", "ptb"},
    {"pt", "ptg"},    {"nl", "nld"},    {"sv", "sve"},    {"da", "dan"},    {"nb", "nor"},
    {"nn", "non"},    {"no", "nor"},    {"fi", "fin"},    {"pl", "plk"},    {"cs", "csy"},
    {"sk", "sky"},    {"hu", "hun"},    {"ru", "rus"},    {"uk", "ukr"},    {"tr", "trk"},
    {"el", "ell"},    {"ja", "jpn"},    {"ko", "kor"},    {"zh_TW", "cht"}, {"zh_HK", "zhh"},
    {"zh", "chs"},
};

} // namespace

// For example, "de_AT.UTF-8" is cut to the name "de_AT" and gives "dea"; "de_DE" has no row of its
// own and falls to the plain "de" row, "deu".
std::string GetSystemLanguageCode() {
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return kDefaultCode;
    const std::string_view text(locale);
    const std::string_view name = text.substr(0, text.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    // The first match wins, so rows with a territory must stand before the plain row of their
    // language; otherwise "en" would take "en_GB" as well.
    for (const CLocaleCode& entry : kLocaleCodes) {
        const std::string_view wanted(entry.locale);
        const bool withTerritory = wanted.find('_') != std::string_view::npos;
        if ((withTerritory && name == wanted) || (!withTerritory && language == wanted)) return entry.code;
    }
    return kDefaultCode;
}

// A file that was read but lacks the expected forms still returns true and adds no records.
bool LoadLanguageList() {
    std::vector<uint8_t> image;
    if (ReadWholeFile("language\\langcode.iff", image) == 0 && ReadWholeFile("langcode.iff", image) == 0)
        return false;
    CIffReader reader(image);
    if (!reader.EnterForm(IffTag("DATA")) || !reader.EnterForm(IffTag("LANG")) ||
        !reader.EnterForm(IffTag("WIN3")))
        return true;
    while (!reader.AtBlockEnd()) {
        const uint32_t tag = reader.PeekTag();
        if (tag == 0) break;
        if (reader.IsForm(0)) {
            if (!reader.EnterChunk(IffTag("FORM"))) break;
        } else {
            if (!reader.EnterChunk(tag)) break;
            // A larger CODE chunk is passed over; ExitChunk below leaves it like any other.
            if (tag == IffTag("CODE") && reader.GetRemaining() <= kMaxCodeChunkBytes) ReadCodeChunk(reader);
        }
        reader.ExitChunk(tag);
    }
    return true;
}

// Leaves a code that is already set alone unless it has no record. In that case the code itself is
// overwritten too, so that it and the record agree.
void ChooseLanguage() {
    if (!g_LanguageCode[0]) SetCode(g_LanguageCode, GetSystemLanguageCode());
    g_CurrentLanguage = FindLanguage(g_LanguageCode);
    if (!g_CurrentLanguage) {
        SetCode(g_LanguageCode, kDefaultCode);
        g_CurrentLanguage = FindLanguage(g_LanguageCode);
    }
}

// The "enu" texts are loaded whatever the language is; another language's file then goes into the
// same table after them.
void LoadStringTables() {
    g_ClilocTable = std::make_unique<CClilocTable>();
    g_ClilocTable->Load("cliloc.enu");
    const char* code = g_CurrentLanguage ? g_CurrentLanguage->code : kDefaultCode;
    if (!EqualsIgnoreCase(std::string_view(code).substr(0, 3), kDefaultCode)) {
        const std::string name = std::string("cliloc.") + code;
        g_ClilocTable->Load(name.c_str());
    }
    static constexpr const char* kStandardTables[] = {"intro",   "gt_0000", "gt_1010", "gt_2000", "gt_2310",
                                                      "gt_2400", "gt_5000", "gt_5400", "chat",    "optnqmaf"};
    for (const char* table : kStandardTables)
        OpenStringTable(table, code, table, false, false, false);
}

// Does nothing once loaded, so a different code takes effect only after FreeLanguages.
void LoadLanguages(std::string_view configuredCode) {
    if (g_LanguagesInitialised) return;
    auto builtIn = std::make_unique<CLanguage>();
    const CLanguage& source = DefaultLanguage();
    // The record owns its successor through a unique_ptr and cannot be copied whole, so the fields
    // are copied one by one.
    std::memcpy(builtIn->code, source.code, 4);
    builtIn->id = source.id;
    builtIn->name = source.name;
    builtIn->region = source.region;
    AddLanguage(std::move(builtIn));
    LoadLanguageList();
    ChooseLanguage();
    // Replaces the system's choice made just above. A well-formed code without a record ends at
    // "enu", not at the system's language: with a system code "deu" and a configured "xyz", the
    // result is "enu".
    if (IsLanguageCode(configuredCode)) {
        SetCode(g_LanguageCode, configuredCode);
        ChooseLanguage();
    }
    LoadStringTables();
    g_LanguagesInitialised = true;
}

bool AreLanguagesLoaded() {
    return g_LanguagesInitialised;
}

void FreeLanguages() {
    if (!g_LanguagesInitialised) return;
    DestroyStringTables();
    g_CurrentLanguage = nullptr;
    // Frees one record per step. Dropping the head alone would destroy the chain through nested
    // destructors, one level deep for each record.
    while (g_LanguageList)
        g_LanguageList = std::move(g_LanguageList->next);
    g_LanguagesInitialised = false;
}

const CLanguage* GetCurrentLanguage() {
    return g_CurrentLanguage;
}
const char* GetLanguageCode() {
    return g_LanguageCode;
}
const char* GetDefaultLanguageCode() {
    return DefaultLanguage().code;
}

// An unknown code gives the built-in id, 101, rather than 0.
uint8_t GetLanguageId(const char* code) {
    if (!code) return g_CurrentLanguage ? g_CurrentLanguage->id : 0;
    const CLanguage* language = FindLanguage(code);
    return language ? language->id : DefaultLanguage().id;
}

// Looks the code up afresh instead of using g_CurrentLanguage, so it still returns a name when the
// list is empty.
const char* GetCurrentLanguageName() {
    const CLanguage* language = FindLanguage(g_LanguageCode);
    return language ? language->name.c_str() : DefaultLanguage().name.c_str();
}

void ResetLanguageChoice() {
    g_LanguageCode[0] = 0;
    g_CurrentLanguage = nullptr;
}

void ResetLanguages() {
    FreeLanguages();
    ResetLanguageChoice();
    g_ClilocTable.reset();
    // FreeLanguages returns early when LoadLanguages has not completed, so tables opened by a
    // direct LoadStringTables call are destroyed here.
    DestroyStringTables();
}
