// The front end against the scripted login and game server on loopback, driven as the
// player drives it: keys typed into the account box, Enter on the server list, a double
// click on a character; the refusals, the back paths, the password prompt and deletion.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/cliloc.h"
#include "front_end_support.h"
#include "frontend/character_list.h"
#include "frontend/server_list.h"
#include "gump/gump_list.h"
#include "world/player.h"

namespace {

class LoginEndToEndTest : public FrontEndTest {
protected:
    // The start screen, the account and password typed, Enter.
    void LogInAs(const std::string& account, const std::string& password) {
        OpenStartScreen();
        ToAccountName();
        Type(account);
        Key(9);
        Type(password);
        Key(13);
    }

    // Logged in, the first server chosen with Enter, the character list shown.
    void ReachCharacterList(CScriptedServer& server) {
        LogInAs("alice", "secret");
        ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
        Key(13);
        ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    }

    static size_t CountIds(const CScriptedServer& server, uint8_t id) {
        const std::vector<uint8_t> ids = server.ReceivedIds();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
};

TEST_F(LoginEndToEndTest, TypingTheAccountChoosingAServerAndACharacterEntersTheWorld) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});

    LogInAs("alice", "secret");
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 0);
    EXPECT_EQ(ProgressText(), "Verifying Account... ");
    EXPECT_EQ(ProgressForm(), "OK");
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    const Bytes& accountLogin = server.ReceivedMessages()[0].message;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accountLogin[1])), "alice");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accountLogin[31])), "secret");
    // The account is remembered, the password is not.
    EXPECT_NE(SettingsText().find("AcctID=alice"), std::string::npos);
    EXPECT_EQ(SettingsText().find("secret"), std::string::npos);
    EXPECT_EQ(SettingsText().find("AcctPassword"), std::string::npos);

    // Enter on the server list chooses the preselected server, the first of the message.
    EXPECT_EQ(g_FocusGump, g_ServerListGump);
    Key(13);
    EXPECT_EQ(g_ServerListGump, nullptr);
    EXPECT_EQ(ProgressText(), "Connecting... ");
    EXPECT_EQ(ProgressForm(), "none, busy") << "it waits for the relay and goes with it";
    EXPECT_STREQ(g_ShardName, "Lakeshore");
    EXPECT_NE(SettingsText().find("LastServerID=1"), std::string::npos);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 2);

    // A double click on Bran (no password) plays him.
    DoubleClick(g_LoginGump->m_Rows[1], 5, 5);
    EXPECT_EQ(ProgressText(), "Entering Dazezezid...");
    EXPECT_EQ(ProgressForm(), "OK");
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    EXPECT_TRUE(g_InWorld);
    EXPECT_EQ(g_PlayerSerial, 0x00001234u);
    EXPECT_EQ(server.ReceivedMessages()[3].message[0], 0x5D);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&server.ReceivedMessages()[3].message[5])), "Bran");
    EXPECT_EQ(server.ReceivedMessages()[3].message[68], 1);

    // The front end is gone.
    EXPECT_EQ(g_MainMenuGump, nullptr);
    EXPECT_EQ(g_AcctLoginGump, nullptr);
    EXPECT_EQ(g_ServerListGump, nullptr);
    EXPECT_EQ(g_LoginGump, nullptr);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("AcctID=alice"), std::string::npos);
    EXPECT_NE(settings.find("PlayerName=Bran"), std::string::npos);
    EXPECT_NE(settings.find("DefaultChar=1"), std::string::npos);
    EXPECT_EQ(settings.find("secret"), std::string::npos);
    EXPECT_EQ(settings.find("RememberAcctPW"), std::string::npos);
}

TEST_F(LoginEndToEndTest, AWrongPasswordIsRefusedAndTheLoginEnds) {
    // The installation's own texts, as the client loads them at start-up.
    const struct Forget {
        ~Forget() { g_ClilocTable.reset(); }
    } forget;
    g_ClilocTable = std::make_unique<CClilocTable>();
    ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    LogInAs("alice", "wrong");
    ASSERT_TRUE(RunUntil(server, [] { return !g_LoginActive; }));
    EXPECT_EQ(server.ReceivedIds(), (std::vector<uint8_t>{0x80}));
    EXPECT_EQ(g_ServerListGump, nullptr);
    // The refusal notice stands over the hidden account box and says what went wrong.
    ASSERT_NE(dynamic_cast<CWaitingGump*>(g_GumpListHead), nullptr);
    EXPECT_EQ(static_cast<CWaitingGump*>(g_GumpListHead)->m_Owner, g_AcctLoginGump);
    EXPECT_EQ(static_cast<CWaitingGump*>(g_GumpListHead)->m_Text,
              "The password is not correct for this account. Please check it and try again.");
    EXPECT_FALSE(HasOpenGameConnection());
}

TEST_F(LoginEndToEndTest, NoListeningLoginServerIsToldAndItsOkBringsTheBoxBack) {
    UseLoginServers({ClosedPort()});
    LogInAs("alice", "secret");
    CScriptedServer* none = nullptr;
    ASSERT_TRUE(RunUntil(none, [] { return !g_LoginActive; }));
    EXPECT_EQ(ProgressText(), "Couldn't connect to Quellmoor.  Please try again in a few moments.");
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 0);
    static_cast<CWaitingGump*>(g_LoginProgressGump.Get())->CloseNoticeBox();
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 1);
    // The texts are kept for another try.
    EXPECT_EQ(static_cast<CAcctLoginGump*>(g_AcctLoginGump.Get())->m_AccountEntry->GetText(), "alice");
}

TEST_F(LoginEndToEndTest, TheServerListsBackArrowClosesTheConnectionAndBuildsANewStartScreen) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    LogInAs("alice", "secret");
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    const uint64_t oldScreen = ObjectIdOf(g_MainMenuGump);
    PressButton(g_ServerListGump->m_BackArrow);
    EXPECT_EQ(g_ServerListGump, nullptr);
    EXPECT_EQ(GetUdpPinger(), nullptr);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_NE(ObjectIdOf(g_MainMenuGump), oldScreen);
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 1);
    EXPECT_FALSE(HasOpenGameConnection());
    EXPECT_FALSE(g_LoginActive);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    EXPECT_EQ(GetWindowTitleText(), "");
    // The account name comes back in the new box.
    EXPECT_EQ(static_cast<CAcctLoginGump*>(g_AcctLoginGump.Get())->m_AccountEntry->GetText(), "alice");
}

TEST_F(LoginEndToEndTest, TheCharacterListsBackArrowLogsInAgainForANewServerList) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ReachCharacterList(server);
    PressButton(g_LoginGump->m_BackArrow);
    ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    EXPECT_EQ(g_LoginGump, nullptr);
    EXPECT_EQ(CountIds(server, 0x80), 2u);
    const Bytes& again = server.ReceivedMessages().back().message;
    EXPECT_EQ(again[0], 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&again[31])), "secret");
}

TEST_F(LoginEndToEndTest, EscapeOnTheCharacterListSaysGoodbyeAndReturnsToTheStartScreen) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ReachCharacterList(server);
    Key(27);
    EXPECT_EQ(g_LoginGump, nullptr);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_FALSE(HasOpenGameConnection());
    // The goodbye was pushed out before the connection closed.
    ASSERT_TRUE(server.PumpUntil([&] { return CountIds(server, 0x01) == 1; }, 2000));
}

TEST_F(LoginEndToEndTest, ACharacterWithAPasswordIsAskedForItFirst) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ReachCharacterList(server);
    // Nell (row 0, the default) has a password: the prompt, the list hidden.
    Key(13);
    auto* prompt = dynamic_cast<CPlayCharGump*>(g_GumpListHead);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->m_Question, "Play as Nell?");
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    // Cancel: the list again, unchanged.
    prompt->Close();
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
    EXPECT_EQ(g_LoginGump->GetCharacterCount(), 2);

    g_LoginGump->PlayCharacter();
    prompt = dynamic_cast<CPlayCharGump*>(g_GumpListHead);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(g_FocusGump, prompt->m_PasswordEntry);
    Type("np");
    Key(13);
    EXPECT_EQ(g_CharacterPassword[0], 0); // wiped once used
    ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    EXPECT_EQ(CountIds(server, 0x5D), 1u);
    EXPECT_STREQ(g_CharacterName, "Nell");
}

TEST_F(LoginEndToEndTest, DeletingAsksFirstAndSendsTheSlotWithoutAPassword) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ReachCharacterList(server);
    g_LoginGump->SelectRow(1);
    PressButton(g_LoginGump->m_DeleteButton);
    auto* confirm = dynamic_cast<CDeleteCharGump*>(g_GumpListHead);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->m_Question, "Permanently delete Bran?");
    EXPECT_EQ(g_LoginGump->m_Visible, 0);
    Key(13);
    EXPECT_EQ(ProgressText(), "Deleting character... ");
    EXPECT_EQ(ProgressForm(), "none, busy");
    ASSERT_TRUE(RunUntil(server, [&] { return CountIds(server, 0x83) == 1; }));
    const Bytes& request = server.ReceivedMessages().back().message;
    ASSERT_EQ(request.size(), 39u);
    EXPECT_EQ(Bytes(request.begin() + 1, request.begin() + 31), Bytes(30, 0));
    EXPECT_EQ(request[34], 1);
    // The server's new list leaves Nell alone, and the New button stays.
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump->GetCharacterCount() == 1; }));
    EXPECT_EQ(g_LoginGump->GetRowName(0), "Nell");
    EXPECT_EQ(g_LoginGump->m_Visible, 1);
    EXPECT_EQ(g_LoginProgressGump, nullptr);

    // Nell has a password the confirmation does not ask for: the server refuses.
    g_LoginGump->SelectRow(0);
    g_LoginGump->AskDeleteCharacter();
    static_cast<CDeleteCharGump*>(g_GumpListHead)->ConfirmDeleteCharacter();
    ASSERT_TRUE(
        RunUntil(server, [] { return OpenNoticeTexts().size() == 1 && g_LoginProgressGump == nullptr; }));
    EXPECT_EQ(OpenNoticeTexts()[0], "That character password is invalid.");
}

} // namespace

namespace {

// The server goes away while the player is in the world: "Connection lost" stands over the
// world, and its OK leads to a fresh start screen from which the player logs in again.
TEST_F(LoginEndToEndTest, TheOkOfConnectionLostInTheWorldLeadsToAFreshStartScreen) {
    CScriptedServer server(MakeScenario());
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(server, 1));
    // Every connection goes: with one left, the world would switch to it instead.
    for (size_t client = 0; client < server.ClientCount(); ++client)
        server.CloseClient(client);
    ASSERT_TRUE(RunUntil(server, [] { return g_LoginProgressGump != nullptr; }));
    EXPECT_EQ(ProgressText(), "Connection lost");
    EXPECT_NE(g_GameViewActive, 0);

    static_cast<CWaitingGump*>(g_LoginProgressGump.Get())->CloseNoticeBox();
    // The notice goes once its button's handling is over, as the mouse entry points have it.
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GameViewActive, 0);
    EXPECT_FALSE(g_LoginActive);
    EXPECT_FALSE(g_InWorld);
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    ASSERT_NE(g_MainMenuGump, nullptr);
    ASSERT_NE(g_AcctLoginGump, nullptr);
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 1);
    EXPECT_EQ(GetWindowTitleText(), "");
    // Nothing of the lost world comes back, and no second notice either.
    for (int i = 0; i < 5; ++i)
        PollConnections();
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    EXPECT_TRUE(OpenNoticeTexts().empty());

    // The player logs in again from there.
    CScriptedServer again(MakeScenario());
    ASSERT_TRUE(again.Start());
    UseLoginServers({again.LoginPort()});
    EXPECT_TRUE(LogInThroughFrontEnd(again, 1));
}

} // namespace
