// The languages' start-up steps: the settings file's language over the system's, the
// translation client told of it, and the texts a started client loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/languages.h"
#include "base/reports.h"
#include "base/string_tables.h"
#include "frontend/client_start.h"
#include "settings/client_state.h"
#include "settings/languages_setup.h"
#include "settings/login_servers.h"
#include "support/fatal_trap.h"
#include "support/settings_folder.h"
#include "tools/make_install/install_writer.h"

namespace {

// A CWideString that holds no text pointer becomes an empty string, because building a
// std::u16string from null is undefined. A comparison with u"" therefore accepts both an empty and
// an unset text.
std::u16string Text(const CWideString& s) {
    return s.GetText() ? std::u16string(s.GetText()) : std::u16string();
}

// Here a null entry or a null text becomes "(null)", so a missing table string fails its
// comparison readably and is not mistaken for an empty one.
std::u16string Text(const CWideString* s) {
    return s && s->GetText() ? std::u16string(s->GetText()) : u"(null)";
}

} // namespace

TEST(Languages, TheSystemLanguageLoadsItsTextsOverTheEnglishOnes) {
    // The locale has to be in place before InitLanguages, which picks the language from it when
    // the settings name none.
    CLocaleScope locale("de_DE.UTF-8");
    CSettingsTestFolder folder;
    ASSERT_TRUE(folder.UseSyntheticInstallation());
    InitLanguages();
    EXPECT_STREQ(GetLanguageCode(), "deu");
    EXPECT_STREQ(GetCurrentLanguageName(), "German");
    ASSERT_NE(GetCurrentLanguage(), nullptr);
    // A null code asks for the current language, here deu with 7. A code the list does not know
    // gives 101, the same number the English-only test gets for enu.
    EXPECT_EQ(GetLanguageId(nullptr), 7);
    EXPECT_EQ(GetLanguageId("FRA"), 12);
    EXPECT_EQ(GetLanguageId("xyz"), 101);
    EXPECT_EQ(Text(GetLocalizedString(3000000)), u"Willkommen in Quellmoor!");
    EXPECT_EQ(Text(GetLocalizedString(500000)), u"Quellmoor");
    // The English text is expected although German is current: an entry the German texts do not
    // replace keeps its English wording.
    EXPECT_EQ(Text(GetLocalizedString(3000001)), u"Lanterns of the Moor \u2014 the guild hall");
    CStringTable* chat = FindStringTable("chat", "deu", "chat", true);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(Text(*chat->GetString(0)), u"Neue Konferenz...");
    // No German intro: the English one stands in.
    ASSERT_NE(FindStringTable("intro", "deu", "intro", false), nullptr);
    EXPECT_EQ(FindStringTable("intro", "deu", "intro", true), nullptr);

    // The translation client's code is a separate global, set by this call and emptied again by
    // ShutdownLanguages along with the tables and the language list.
    SetClientLanguageCode(GetLanguageCode());
    EXPECT_STREQ(g_ClientLanguageCode, "deu");
    ShutdownLanguages();
    EXPECT_EQ(g_StringTables, nullptr);
    EXPECT_EQ(g_LanguageList, nullptr);
    EXPECT_STREQ(g_ClientLanguageCode, "");
}

TEST(Languages, TheSettingOverridesTheSystemAndUnknownCodesFallBack) {
    // A known setting beats the system and is lowered in case, FRA to fra. XYZ has the form of a
    // code but is unknown, so it gives enu and not the system's deu. "../" is no code at all and
    // counts as unset, which leaves deu. With no setting, a system language that is not available
    // ends at enu.
    struct Case {
        const char* setting;
        const char* locale;
        const char* code;
    } cases[] = {
        {"UserLanguageCodeString=FRA\r\n", "de_DE", "fra"},
        {"UserLanguageCodeString=XYZ\r\n", "de_DE", "enu"},
        {"UserLanguageCodeString=../\r\n", "de_DE", "deu"},
        {"", "ja_JP", "enu"},
        {"", nullptr, "enu"},
    };
    for (const Case& c : cases) {
        CLocaleScope locale(c.locale);
        CSettingsTestFolder folder;
        ASSERT_TRUE(folder.UseSyntheticInstallation());
        folder.WriteUser("qm.cfg", c.setting);
        SetReportSink([](const ReportRecord&) {}); // there is no "cliloc.fra"
        InitLanguages();
        SetReportSink(nullptr);
        EXPECT_STREQ(GetLanguageCode(), c.code) << c.setting << " " << (c.locale ? c.locale : "");
        // The fra row expects the English welcome: the language code stays fra even when its texts
        // are missing and the English ones are used.
        EXPECT_EQ(Text(GetLocalizedString(3000000)),
                  std::string(c.code) == "deu" ? u"Willkommen in Quellmoor!" : u"Welcome to Quellmoor!");
    }
}

TEST(Languages, WithoutALanguageListOnlyEnglishIsKnown) {
    CLocaleScope locale("de_DE");
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    SetReportSink([](const ReportRecord&) {});
    InitLanguages();
    SetReportSink(nullptr);
    EXPECT_STREQ(GetLanguageCode(), "enu");
    EXPECT_STREQ(GetCurrentLanguageName(), "English");
    EXPECT_EQ(GetLanguageId(nullptr), 101);
    EXPECT_STREQ(GetDefaultLanguageCode(), "enu");
    // With no texts to load, the lookup still returns a string object, and its text is empty or
    // unset.
    EXPECT_EQ(Text(GetLocalizedString(3000000, 0, 1)), u"");
}

TEST(StringTables, LanguageFallbacks) {
    CLocaleScope locale("C");
    CSettingsTestFolder folder;
    ASSERT_TRUE(folder.UseSyntheticInstallation());
    SetReportSink([](const ReportRecord&) {});
    InitLanguages();
    SetReportSink(nullptr);

    // The three flags are, in order: load again even if already open, end the program if the table
    // is missing, and accept the asked language only. With all three false, a missing fra table
    // yields the enu one.
    CStringTable* chat = OpenStringTable("chat", "fra", "chat", false, false, false);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetLanguageCode(), "enu");
    EXPECT_EQ(Text(chat->GetString(1)), u"Conferences");
    // The list head is remembered so that the second open can be shown to put no new table in
    // front.
    const CStringTable* head = g_StringTables.get();
    EXPECT_EQ(OpenStringTable("chat", "fra", "chat", false, false, false), chat); // found, not loaded again
    EXPECT_EQ(g_StringTables.get(), head);
    EXPECT_EQ(OpenStringTable("chat", "fra", "chat", false, false, true), nullptr);

    CStringTable* german = OpenStringTable("chat", "deu", "chat", false, false, true);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(Text(german->GetString(0)), u"Neue Konferenz...");
    CStringTable* reloaded = OpenStringTable("chat", "deu", "chat", true, false, true);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Text(reloaded->GetString(2)), u"Befehle");

    CStringTable* options = FindStringTable("optnqmaf", "enu", "optnqmaf", true);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Text(options->GetString(12)), u"Music on");
    EXPECT_EQ(OpenStringTable("nosuchtable", "enu", "nosuchtable", false, false, false), nullptr);
    {
        // The trap lives only in this block, so the fatal exit of the missing table is caught here
        // and nowhere later.
        CFatalTrap trap;
        EXPECT_FATAL_EXIT(OpenStringTable("nosuchtable", "enu", "nosuchtable", false, true, false));
    }

    // A table is known by the language its INFO names, whatever its file is called.
    StringTableDesc misnamedTable;
    misnamedTable.languageCode = "deu";
    misnamedTable.fileIdentity = "misnamed";
    misnamedTable.strings.emplace_back().text = u"Hallo";
    const std::vector<uint8_t> misnamedBytes = EncodeStringTable(misnamedTable);
    folder.Write("misnamed.enu", std::string(misnamedBytes.begin(), misnamedBytes.end()));
    // The installation must point at the scratch folder before the open, or the file just written
    // there would not be looked for.
    UseInstallationAt(folder.Path());
    // Opening goes by the file name, so enu with the exact flag succeeds although the table inside
    // says deu. The finds below go by the table's own code.
    CStringTable* misnamed = OpenStringTable("misnamed", "enu", "misnamed", false, false, true);
    ASSERT_NE(misnamed, nullptr);
    EXPECT_EQ(FindStringTable("misnamed", "enu", "misnamed", true), nullptr);
    EXPECT_EQ(FindStringTable("misnamed", "deu", "misnamed", true), misnamed);
}

TEST(StringTables, TheClientStartedOnTheSyntheticInstallationLoadsItsTexts) {
    CLocaleScope locale("en_US.UTF-8");
    CSettingsTestFolder folder;
    ASSERT_TRUE(folder.UseSyntheticInstallation());
    InitClientState();
    ASSERT_EQ(g_LoginServerCount, 2);
    // The address is held as a number with its first octet in the top byte, so loopback starts
    // with 0x7F.
    EXPECT_EQ(g_LoginServerAddresses[0], 0x7F000001u);
    EXPECT_EQ(g_LoginServerPorts[0], 7775);
    EXPECT_EQ(g_LoginServerHosts[1], "login.quellmoor.invalid,7775");
    EXPECT_EQ(g_BackupLoginServerPorts[0], 7776);
    EXPECT_EQ(g_MapFileMask, 3u);
    InitLanguages();
    EXPECT_STREQ(GetLanguageCode(), "enu");
    CWideString text = GetLocalizedString(1000000);
    // The text is filled in place: the argument "a lantern" takes the slot in string 1000000.
    FormatLocalizedString(text, u"a lantern", 1000000, false);
    EXPECT_EQ(std::u16string(text.GetText()), u"You see a lantern.");
    CStringTable* intro = FindStringTable("intro", "enu", "intro", true);
    ASSERT_NE(intro, nullptr);
    // FindByIdRange writes the found entry's index here, and GetPositionY needs that index, so the
    // lookup has to come first.
    int32_t index = 0;
    EXPECT_EQ(Text(intro->FindByIdRange(720, index)), u"Then the lanterns went out.");
    EXPECT_EQ(intro->GetPositionY(index), 420);
}
