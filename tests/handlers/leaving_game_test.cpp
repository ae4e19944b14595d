// Leaving the game: quitting with and without server-stored settings (the two phases around
// the server's 0xD1), logging out with several shard connections open, the notice whose OK
// logs out, and the whole logout against the scripted server. The program's end is caught
// at its one exit, so a test sees "the program would end now" and goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "community/party.h"
#include "frontend/front_end_support.h"
#include "frontend/game_view.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/yes_no_box.h"
#include "handlers/dispatcher.h"
#include "net/message_builders.h"
#include "platform/exit.h"
#include "platform/net.h"
#include "platform/window.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/sent_messages.h"
#include "windows/macros.h"

namespace {

// Nothing may end the program from inside a handler: the end is asked of the shell.
struct ProgramEnded {
    int code;
};
[[noreturn]] void ThrowProgramEnded(int code) {
    throw ProgramEnded{code};
}

// The exit code of the shutdown the statement asked the shell for (a quit event in the queue),
// -1 when it asked for none.
template <class F> int QuitCodeAfter(F&& statement) {
    statement();
    int code = -1;
    platform::Event event;
    while (platform::PollEvent(event))
        if (event.kind == platform::EventKind::Quit) code = event.code;
    return code;
}

// A game connection in game mode (its bytes go out plain) on one end of a socket pair; the
// test reads the other end.
CGameConnection* OpenPeeredConnection(int& peer) {
    auto* connection = new CGameConnection;
    int mine = -1;
    EXPECT_TRUE(platform::MakeSocketPair(mine, peer));
    platform::SetSocketBlocking(mine, false);
    connection->AdoptSocket(mine);
    connection->gameMode = true;
    return connection;
}

// Everything the peer receives until the other end closes (at most 2 s); closed tells
// whether the end of the stream came.
Bytes ReadUntilClosed(int peer, bool& closed) {
    Bytes bytes;
    closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::PollEntry entry{peer, true, false};
        if (platform::PollSockets(std::span(&entry, 1), 100) <= 0) continue;
        uint8_t block[256];
        const platform::IoResult r = platform::ReceiveSocket(peer, block);
        if (r.status == platform::IoStatus::Ok) {
            bytes.insert(bytes.end(), block, block + r.count);
            continue;
        }
        closed = r.status == platform::IoStatus::Closed;
        if (r.status != platform::IoStatus::WouldBlock) break;
    }
    return bytes;
}

// The messages in a stream of whole plain messages.
std::vector<Bytes> SplitMessages(const Bytes& stream) {
    std::vector<Bytes> messages;
    size_t at = 0;
    while (at < stream.size()) {
        const uint8_t id = stream[at];
        size_t length = IsVariableLengthId(id)
                            ? (at + 3 <= stream.size() ? (size_t{stream[at + 1]} << 8) | stream[at + 2] : 0)
                            : GetFixedMessageLength(id);
        if (length == 0 || at + length > stream.size()) break;
        messages.emplace_back(stream.begin() + static_cast<ptrdiff_t>(at),
                              stream.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    }
    return messages;
}

// A window of the world, which leaving closes.
class CWorldWindow : public CGump {};

class LeavingGameTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        platform::SetExitFunction(&ThrowProgramEnded);
        platform::ClearEventQueue();
    }
    void TearDown() override {
        platform::SetExitFunction(nullptr);
        for (int peer : m_Peers)
            platform::CloseSocket(peer);
        g_PartyList.Clear();
        FreeMacros();
        FrontEndTest::TearDown();
    }

    // In the world on an open game connection (the first shard record), one world window open.
    void EnterWorld(bool serverFiles) {
        m_Folder.ChooseCharacter("alice", "Lakeshore", "Bran");
        auto record = std::make_unique<CShardConnectionRecord>();
        int peer = -1;
        record->connection = OpenPeeredConnection(peer);
        m_Peers.push_back(peer);
        g_GameConnection = static_cast<CGameConnection*>(record->connection);
        AddConnectionRecord(std::move(record), false);
        g_ServerConfigFiles.SetUseServerFiles(serverFiles);
        g_GameViewActive = 1;
        g_InWorld = true;
        g_LoginActive = true;
        g_GameLoginSent = true;
        m_WorldWindow = new CWorldWindow;
        CGump::Attach(m_WorldWindow, nullptr, 0);
    }

    // The messages queued on the game connection, as they would go on the wire.
    static std::vector<Bytes> QueuedMessages() {
        const std::span<const uint8_t> queue = g_GameConnection->SendQueue();
        return SplitMessages(Bytes(queue.begin(), queue.end()));
    }

    static CIGRSaveGump* WaitingNotice() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (auto* notice = dynamic_cast<CIGRSaveGump*>(gump)) return notice;
        return nullptr;
    }

    static void AnswerLogout() {
        const Bytes answer = ServerMessage(0xD1, {0x00});
        GetServerMessageHandler(0xD1)(answer.data());
    }

    std::vector<int> m_Peers;
    CObjectHandle<CWorldWindow> m_WorldWindow;
};

TEST_F(LeavingGameTest, QuittingWithServerSettingsWaitsForTheAnswerThenEndsWithoutSavingAgain) {
    EnterWorld(true);
    // The player's macro: the desktop save writes it into the shared macro file.
    CMacro* macro = AddMacro(30, 0, 0, 0);
    macro->actions[0].type = kMacroSay;
    macro->actions[0].text = u"hello";
    macro->actionCount = 1;
    m_Folder.WriteUser("Desktop/common/qm.cfg", "AlwaysRun=on\n");
    g_OptionAlwaysRun = 0;
    const int32_t saves = g_DesktopSaveCount;

    EXPECT_EQ(QuitCodeAfter([] { QuitGame(kQuitFromMacro); }), -1) << "nothing ends before the answer";
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    EXPECT_TRUE(m_Folder.UserExists("Desktop/common/desktop.qms"));
    EXPECT_TRUE(g_ServerConfigFiles.m_LogoutPending);
    EXPECT_EQ(g_QuitArgument, kQuitFromMacro);

    // Every changed file (the desktop just saved among them) goes before the logout request,
    // and the forced check runs no loader.
    const std::vector<Bytes> sent = QueuedMessages();
    ASSERT_GE(sent.size(), 3u);
    std::vector<int> types;
    for (size_t i = 0; i + 1 < sent.size(); ++i) {
        ASSERT_EQ(sent[i][0], 0xD0);
        types.push_back(sent[i][3]);
    }
    for (int type : {3, 9, 11})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    EXPECT_EQ(sent.back(), (Bytes{0xD1, 0x01}));
    EXPECT_EQ(g_OptionAlwaysRun, 0);

    // The world's windows are gone; a modal notice without buttons stands in their place.
    EXPECT_FALSE(IsValidObject(m_WorldWindow));
    CIGRSaveGump* notice = WaitingNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(g_ModalGump, notice);
    EXPECT_EQ(notice->m_FirstChild, nullptr);
    const CWideString text = GetLocalizedString(1043327);
    EXPECT_EQ(notice->m_Text, std::u16string(text.GetText() ? text.GetText() : u""));
    EXPECT_EQ(g_GameViewActive, 1);

    // The answer: the program ends, the desktop is not saved over the emptied view.
    EXPECT_EQ(QuitCodeAfter(AnswerLogout), 0);
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    EXPECT_FALSE(g_ServerConfigFiles.m_LogoutPending);
    EXPECT_FALSE(g_ServerConfigFiles.UsesServerFiles());
    EXPECT_EQ(g_GameViewActive, 0);
    EXPECT_STREQ(g_AccountName, "");
}

TEST_F(LeavingGameTest, QuittingWithoutServerSettingsWritesTheDesktopAndEndsAtOnce) {
    EnterWorld(false);
    const int32_t saves = g_DesktopSaveCount;
    EXPECT_EQ(QuitCodeAfter([] { QuitGame(kQuitFromWindow); }), 0);
    EXPECT_EQ(g_DesktopSaveCount, saves + 1);
    EXPECT_TRUE(m_Folder.UserExists("Desktop/alice/Lakeshore/Bran/desktop.qms"));
    EXPECT_TRUE(QueuedMessages().empty()) << "no logout request";
    EXPECT_FALSE(IsValidObject(m_WorldWindow));
    EXPECT_EQ(WaitingNotice(), nullptr);
    // The account stays for the next start.
    EXPECT_STREQ(g_AccountName, "alice");
}

TEST_F(LeavingGameTest, QuittingWithServerSettingsButNoConnectionEndsAtOnce) {
    EnterWorld(true);
    g_GameConnection->Close();
    const int32_t saves = g_DesktopSaveCount;
    EXPECT_EQ(QuitCodeAfter([] { QuitGame(kQuitFromWindow); }), 0);
    EXPECT_EQ(g_DesktopSaveCount, saves);
    EXPECT_STREQ(g_AccountName, "");
}

TEST_F(LeavingGameTest, TheFrontEndsQuitButtonEndsTheProgram) {
    OpenStartScreen();
    EXPECT_EQ(QuitCodeAfter(ExitClient), 0);
}

TEST_F(LeavingGameTest, LoggingOutSaysGoodbyeOnEveryShardConnectionAndBuildsAFreshStartScreen) {
    EnterWorld(false);
    for (const char* name : {"Highmoor", "Saltmarsh"}) {
        auto record = std::make_unique<CShardConnectionRecord>();
        record->hasName = true;
        record->name = name;
        record->markedObjects.insert(0x40000001);
        int peer = -1;
        record->connection = OpenPeeredConnection(peer);
        m_Peers.push_back(peer);
        AddConnectionRecord(std::move(record), false);
    }
    ASSERT_EQ(g_ShardConnections.size(), 3u);
    SetWindowTitleText("alice - Bran");
    g_PartyList.m_Entries[0].serial = 0x1234;
    g_CurrentConnectionRecordId = g_ShardConnections.back()->id;
    const int32_t saves = g_DesktopSaveCount;

    AcceptQuitConfirmation();

    for (size_t i = 0; i < m_Peers.size(); ++i) {
        SCOPED_TRACE(i);
        bool closed = false;
        EXPECT_EQ(ReadUntilClosed(m_Peers[i], closed), (Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_TRUE(closed) << "the goodbye comes before the close";
    }
    EXPECT_TRUE(g_ShardConnections.empty());
    EXPECT_EQ(g_CurrentConnectionRecordId, 0u);
    ASSERT_NE(g_GameConnection, nullptr);
    EXPECT_FALSE(g_GameConnection->IsOpen()) << "a fresh main connection, not yet open";

    EXPECT_EQ(g_DesktopSaveCount, saves) << "the quit question saved the layout before it asked";
    EXPECT_FALSE(IsValidObject(m_WorldWindow));
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_EQ(g_AcctLoginGump->m_Visible, 1);
    EXPECT_EQ(GetWindowTitleText(), "");
    EXPECT_STREQ(g_ShardName, "");
    EXPECT_STREQ(g_CharacterName, "");
    // Without server settings the account name comes back in the new box.
    EXPECT_STREQ(g_AccountName, "alice");
    EXPECT_EQ(g_GameViewActive, 0);
    EXPECT_FALSE(g_InWorld);
    EXPECT_FALSE(g_LoginActive);
    EXPECT_FALSE(g_GameLoginSent);
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, 0u);
}

TEST_F(LeavingGameTest, LoggingOutWithServerSettingsWaitsForTheAnswerAndAnUnaskedAnswerLogsOutToo) {
    EnterWorld(true);
    // A 0xD1 the player did not ask for is a logout: the client asks in turn and waits.
    AnswerLogout();
    EXPECT_EQ(QueuedMessages().back(), (Bytes{0xD1, 0x01}));
    EXPECT_TRUE(g_ServerConfigFiles.m_LogoutPending);
    EXPECT_EQ(g_QuitArgument, 0u);
    EXPECT_NE(WaitingNotice(), nullptr);
    EXPECT_EQ(g_MainMenuGump, nullptr);
    EXPECT_TRUE(IsGameConnectionOpen());

    AnswerLogout();
    EXPECT_EQ(WaitingNotice(), nullptr);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_FALSE(g_ServerConfigFiles.m_LogoutPending);
    EXPECT_FALSE(g_ServerConfigFiles.UsesServerFiles());
    EXPECT_STREQ(g_AccountName, "");
    EXPECT_TRUE(g_ShardConnections.empty());
}

TEST_F(LeavingGameTest, ANoticesOkLogsOutOnlyWhenMadeWithTheLogoutFlag) {
    const struct {
        const char* name;
        bool logOut;
    } cases[] = {{"plain", false}, {"log out", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Held by identity: a rebuilt screen may take the freed one's address.
        const CObjectHandle<CAcctLoginGump> box = OpenStartScreen();
        const uint64_t screen = ObjectIdOf(g_MainMenuGump);
        box->m_Visible = 0;
        g_LoginProgressGump = OpenNotice("Connecting... ", box, NoticeStyle{true, c.logOut, true});
        const CObjectHandle<CWaitingGump> notice = static_cast<CWaitingGump*>(g_LoginProgressGump.Get());
        notice->OnKey(13);
        if (c.logOut) {
            // Its key is still being handled: it has ended, and its memory goes after that, as
            // the window procedure has it.
            EXPECT_FALSE(IsValidObject(notice));
            EXPECT_TRUE(IsAllocatedObject(notice.Get()));
            EXPECT_EQ(notice->m_Visible, 0);
        }
        RunDeferredGumpDeletes();
        EXPECT_FALSE(IsValidObject(notice));
        EXPECT_EQ(g_LoginProgressGump, nullptr);
        ASSERT_NE(g_MainMenuGump, nullptr);
        if (c.logOut) {
            EXPECT_NE(ObjectIdOf(g_MainMenuGump), screen);
            EXPECT_FALSE(IsValidObject(box));
        } else {
            EXPECT_EQ(ObjectIdOf(g_MainMenuGump), screen);
            EXPECT_EQ(box->m_Visible, 1) << "its owner shows again";
        }
        EXPECT_EQ(g_AcctLoginGump->m_Visible, 1);
    }
}

TEST_F(LeavingGameTest, AnAnswerThatNeverComesIsWaitedForTenSeconds) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "logout");
        Reset();
        CFakeClock clock;
        clock.Set(5000);
        EnterWorld(true);
        if (quit)
            EXPECT_EQ(QuitCodeAfter([] { QuitGame(kQuitFromMacro); }), -1);
        else
            LogoutToMainMenu();
        ASSERT_TRUE(g_ServerConfigFiles.m_LogoutPending);
        clock.Advance(kLogoutAnswerWaitMs - 1);
        EXPECT_EQ(QuitCodeAfter(CheckLogoutAnswerWait), -1);
        EXPECT_NE(WaitingNotice(), nullptr) << "still waiting";
        clock.Advance(1);
        EXPECT_EQ(QuitCodeAfter(CheckLogoutAnswerWait), quit ? 0 : -1);
        EXPECT_FALSE(g_ServerConfigFiles.m_LogoutPending);
        EXPECT_FALSE(g_ServerConfigFiles.UsesServerFiles());
        EXPECT_EQ(WaitingNotice(), nullptr);
        EXPECT_EQ(g_MainMenuGump != nullptr, !quit);
        EXPECT_STREQ(g_AccountName, "");
        // Nothing is left waiting: a later check does nothing.
        clock.Advance(kLogoutAnswerWaitMs);
        EXPECT_EQ(QuitCodeAfter(CheckLogoutAnswerWait), -1);
    }
}

TEST_F(LeavingGameTest, ALostConnectionCompletesTheWaitingLogout) {
    EnterWorld(true);
    LogoutToMainMenu();
    ASSERT_TRUE(g_ServerConfigFiles.m_LogoutPending);
    g_GameConnection->Close();
    g_GameConnection->OnDisconnect({});
    EXPECT_FALSE(g_ServerConfigFiles.m_LogoutPending);
    EXPECT_EQ(WaitingNotice(), nullptr);
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_TRUE(OpenNoticeTexts().empty()) << "no \"Connection lost\" over the start screen";
    EXPECT_TRUE(g_ShardConnections.empty());
}

// The whole road: logged in with server-stored settings, logged out; the server's answer
// brings the start screen.
TEST_F(LeavingGameTest, EndToEndTheServersLogoutAnswerBringsTheStartScreen) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("server_settings.txt", scenario));
    EXPECT_EQ(scenario.listFlags, 0x02u);
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(server, 1));
    EXPECT_TRUE(g_ServerConfigFiles.UsesServerFiles());
    RunUntil(server, [] { return g_InWorld; });

    LogoutToMainMenu();
    EXPECT_NE(WaitingNotice(), nullptr);
    EXPECT_EQ(g_MainMenuGump, nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return g_MainMenuGump != nullptr; }));
    EXPECT_EQ(WaitingNotice(), nullptr);
    EXPECT_FALSE(g_ServerConfigFiles.UsesServerFiles());
    EXPECT_EQ(g_GameViewActive, 0);
    EXPECT_TRUE(g_ShardConnections.empty());
    EXPECT_EQ(GetWindowTitleText(), "");

    // The server saw the request, answered it, and then the goodbye.
    ASSERT_TRUE(server.PumpUntil(
        [&] {
            const std::vector<uint8_t> ids = server.ReceivedIds();
            return !ids.empty() && ids.back() == 0x01;
        },
        2000));
    const std::vector<uint8_t> ids = server.ReceivedIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 0xD1), ids.end());
    bool answered = false;
    for (const auto& sent : server.SentMessages())
        answered = answered || sent.message == Bytes{0xD1, 0x01};
    EXPECT_TRUE(answered);
}

} // namespace
