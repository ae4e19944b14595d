// The front end's tests: the login road fixture with the front end's own settings back at
// their start, keys typed as the window procedure hands them on, and the front-end gumps.
#pragma once

#include <memory>
#include <string>

#include "base/data_files.h"
#include "frontend/choice_list.h"
#include "frontend/front_end_controls.h"
#include "frontend/main_menu.h"
#include "graphics/pixel/fonts.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump/yes_no_box.h"
#include "handlers/login_road_support.h"
#include "settings/options.h"
#include "windows/button_actions.h"
#include "windows/speech_entry.h"
#include "world/feature_flags.h"
#include "world/game_state.h"

class FrontEndTest : public LoginRoadTest {
protected:
    void SetUp() override {
        // The fixture gives the synthetic installation, where tooltips and fonts come from.
        LoginRoadTest::SetUp();
        // The text entries take only the characters their font can draw.
        OpenDataFiles();
        LoadFonts();
        ResetFrontEnd();
    }
    void TearDown() override {
        LoginRoadTest::TearDown();
        FreeFonts();
        CloseDataFiles();
        ResetFrontEnd();
    }
    static void ResetFrontEnd() {
        g_ConfigDefaultChar = 0;
        g_LastServerId = 0;
        g_RememberPassword = 0;
        g_DoNotStorePassword = 0;
        g_SingleCharacterSlot = 0;
        g_SixthCharacterSlot = 0;
        g_GameViewActive = 0;
        g_ShardName[0] = 0;
        g_CharacterName[0] = 0;
        // The player types them.
        CopyTextSetting(g_AccountName, "");
        CopyTextSetting(g_AccountPassword, "");
    }

    // A new start screen at the top level, as the start-up builds it.
    static CAcctLoginGump* OpenStartScreen() {
        g_MainMenuGump = new CMainMenuGump;
        CGump::Attach(g_MainMenuGump, nullptr, 0);
        return static_cast<CAcctLoginGump*>(g_AcctLoginGump.Get());
    }

    // Characters typed into the gump with the keyboard focus.
    static void Type(const std::string& text) {
        for (char c : text)
            DispatchGameKey(static_cast<uint8_t>(c));
    }
    static void Key(int32_t key) { DispatchGameKey(key); }
    // A left click on a button: pressed and released over it.
    // The caret into the account name: it starts there only while no account name is
    // remembered, else in the password, and Tab alternates the two.
    static void ToAccountName() {
        if (g_FocusGump != static_cast<CAcctLoginGump*>(g_AcctLoginGump.Get())->m_AccountEntry) Key(9);
    }
    // The start screen, the account and its password typed, Enter.
    static void LogInOnStartScreen() {
        OpenStartScreen();
        ToAccountName();
        Type("alice");
        Key(9);
        Type("secret");
        Key(13);
    }

    static void PressButton(CButtonGump* button) {
        button->OnLeftDown(1, 1);
        button->OnLeftUp(1, 1);
    }

    // Leaving the world as the player does: the quit button saves the layout and asks, and yes
    // (the box's first button) logs out to the start screen.
    static void LeaveThroughQuitQuestion() {
        const auto quitButtonOwner = std::make_unique<CButtonActionsGump>();
        quitButtonOwner->ConfirmQuitCallback();
        auto* question = dynamic_cast<CYesNoGump*>(g_ModalGump);
        ASSERT_NE(question, nullptr);
        PressButton(static_cast<CButtonGump*>(question->m_LastChild));
    }

    // Two left clicks, each pressed and released, within the double-click time.
    static void DoubleClick(CGump* control, int32_t x = 1, int32_t y = 1) {
        for (int32_t click = 0; click < 2; ++click) {
            control->OnLeftDown(x, y);
            control->OnLeftUp(x, y);
        }
    }

    // From the start screen into the game view: the account typed (a start screen left open
    // by a logout still holds it and has the password entry focused), the first server, the
    // character of the row played by a double click.
    ::testing::AssertionResult LogInThroughFrontEnd(CScriptedServer& server, int32_t row) {
        if (!g_MainMenuGump) {
            OpenStartScreen();
            ToAccountName();
            Type("alice");
            Key(9);
        }
        Type("secret");
        Key(13);
        if (!RunUntil(server, [] { return g_ServerListGump != nullptr; }))
            return ::testing::AssertionFailure() << "no server list";
        Key(13);
        if (!RunUntil(server, [] { return g_LoginGump != nullptr; }))
            return ::testing::AssertionFailure() << "no character list";
        DoubleClick(g_LoginGump->m_Rows[row], 5, 5);
        if (!RunUntil(server, [] { return g_GameViewActive != 0; }))
            return ::testing::AssertionFailure() << "the world was not entered";
        return ::testing::AssertionSuccess();
    }

    // The settings file's text as the player's folder holds it.
    std::string SettingsText() const {
        return m_Folder.UserExists("qm.cfg") ? m_Folder.ReadUser("qm.cfg") : "";
    }
};
