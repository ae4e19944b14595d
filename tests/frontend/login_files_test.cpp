// The two readers of the login screen: the patch number of "verinfo", and the game-queue list
// of "servers.txt" or of the game-queue host, here a loopback stub that answers one request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/data_file_paths.h"
#include "frontend/front_end_support.h"
#include "frontend/game_queue.h"
#include "frontend/patch_number.h"
#include "platform/registry.h"
#include "support/journal_texts.h"

namespace login_files_test {
namespace {

// One connection accepted on a loopback port: the request read (up to its empty line), then
// the answer written and the connection closed, or, when silent, nothing until the test ends.
class CQueueStub {
public:
    // Port 0 lets the system pick a free port, which m_Port holds before the thread starts. A
    // client can therefore be pointed at Port() as soon as the constructor returns.
    CQueueStub(std::string answer, bool silent) : m_Answer(std::move(answer)), m_Silent(silent) {
        m_Listen = platform::ListenTcpLoopback(0, &m_Port);
        m_Thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends whichever wait Serve is in, the join then returns, and the
    // listening socket is closed once no thread polls it.
    ~CQueueStub() {
        m_Stop = true;
        m_Thread.join();
        platform::CloseSocket(m_Listen);
    }
    uint16_t Port() const { return m_Port; }
    // Joining first means Serve has finished writing m_Request, so no lock is needed. The empty
    // thread put in its place keeps the destructor's join valid, since joining a thread twice
    // throws. Call it for a stub that answers: a silent one stays in Serve until the destructor
    // sets m_Stop, and this join would never return.
    std::string Request() {
        m_Thread.join();
        m_Thread = std::thread([] {});
        return m_Request;
    }

private:
    void Serve() {
        int peer = platform::kInvalidSocket;
        // Accepting is polled, so the destructor can end the wait even when no client ever
        // connects.
        while (!m_Stop && peer == platform::kInvalidSocket) {
            peer = platform::AcceptSocket(m_Listen);
            if (peer == platform::kInvalidSocket) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (peer == platform::kInvalidSocket) return;
        // Reading without blocking lets the loop look at m_Stop between tries, so a client that
        // sends half a request can't hang the test.
        platform::SetSocketBlocking(peer, false);
        uint8_t block[256];
        // The search covers everything gathered so far, so an empty line split between two reads
        // is still found.
        while (!m_Stop && m_Request.find("\r\n\r\n") == std::string::npos) {
            const platform::IoResult r = platform::ReceiveSocket(peer, block);
            if (r.status == platform::IoStatus::Ok)
                m_Request.append(reinterpret_cast<const char*>(block), r.count);
            else if (r.status == platform::IoStatus::WouldBlock)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                break;
        }
        if (!m_Silent) {
            // Blocking again for the answer: a full send buffer then makes the send wait, where a
            // WouldBlock result would end the loop below and cut the answer short.
            platform::SetSocketBlocking(peer, true);
            // The client stops reading at its limit, so a long answer may not all go.
            size_t sent = 0;
            // One send may take just part of the answer, so the next one starts at the first byte
            // not yet sent.
            while (sent < m_Answer.size()) {
                const platform::IoResult r = platform::SendSocket(
                    peer, std::span(reinterpret_cast<const uint8_t*>(m_Answer.data()) + sent,
                                    m_Answer.size() - sent));
                if (r.status != platform::IoStatus::Ok) break;
                sent += r.count;
            }
        } else {
            // The connection is held open without a byte. Closing it would tell the client that
            // the answer is over, and its time limit would not be tested.
            while (!m_Stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        platform::CloseSocket(peer);
    }

    std::string m_Answer;
    bool m_Silent = false;
    int m_Listen = platform::kInvalidSocket;
    uint16_t m_Port = 0;
    std::string m_Request;
    // Set by the test's thread and read by Serve's, hence atomic. m_Request needs no such care
    // because it is read after a join.
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

class LoginFilesTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Shortened so that the silent server costs the test 300 ms; TearDown puts 5000 back for
        // the tests that follow.
        g_GameQueueTimeoutMs = 300;
        UseLoginServers({ClosedPort()});
        FreeJournal();
    }
    void TearDown() override {
        g_GameQueueTimeoutMs = 5000;
        FreeJournal();
        FrontEndTest::TearDown();
    }
    // A folder of the test becomes the installation, holding the files given.
    void UseOwnInstallation(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, text] : files)
            m_Folder.Write("install/" + name, text);
        m_Folder.UseInstallation("install");
    }
    // Sorted, so that a comparison does not depend on the order in which the connections were
    // opened.
    static std::vector<std::string> OpenedNames() {
        std::vector<std::string> names;
        for (const auto& record : g_ShardConnections)
            names.push_back(record->name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The first line with a known name decides: in the third case 12 is taken and the 3 after it is
// never reached. 4294967308 is 2^32 + 12, so a reader that merely cut it to 32 bits would give 12
// instead of -1. The smallest number is written as a subtraction because 2147483648 does not fit
// an int.
TEST_F(LoginFilesTest, ThePatchNumberOfVerinfo) {
    const struct {
        const char* name;
        std::string text; // empty: no file
        int32_t number;
    } cases[] = {
        {"no file", "", -1},
        {"the longer name first", "Win32_KOR3D_FanEvent 7\n", 7},
        {"an unknown line, then a known one", "0 Release 7.0.1 1 2 3 4 5\nWin32_QMAF 12\nWin32_RQ 3\n", 12},
        {"no number stops the reading", "Win32_RQ next\nWin32_QMAF 12\n", -1},
        {"no blank before the number", "Win32_RQ12\n", -1},
        {"a number past 32 bits", "Rev32_odizar_555 4294967308\n", -1},
        {"the smallest number", "Win32_QM_Zinc\t-2147483648 trailing\n", -2147483647 - 1},
        {"no known line", "Win32_Other 5\nwin32_rq 5\n", -1},
        {"a long unknown line goes on as more lines", std::string(200, 'x') + "\nWin32_VEX2D 9\n", 9},
    };
    // The first case writes no "verinfo", so this file is what puts the folder there.
    m_Folder.Write("install/login.cfg", "");
    m_Folder.UseInstallation("install");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.empty())
            std::filesystem::remove(m_Folder.Path() + "/install/verinfo");
        else
            m_Folder.Write("install/verinfo", c.text);
        EXPECT_EQ(ReadPatchNumber(), c.number);
    }
    EXPECT_EQ(ReadPatchNumberLine("Win32_RQ 5"), 5);
    EXPECT_EQ(ReadPatchNumberLine("Win32"), kNoFlavourLine);
}

TEST_F(LoginFilesTest, TheStartScreenShowsTheInstallationsPatchNumber) {
    // The synthetic installation's "verinfo" says 12.
    EXPECT_EQ(ReadPatchNumber(), 12);
    CAcctLoginGump* box = OpenStartScreen();
    EXPECT_EQ(box->m_VersionText, std::string("QM Version ") + GetClientVersionText() + " (Patch 12)");
}

TEST_F(LoginFilesTest, ServersTxtOpensAShardConnectionForEachListedName) {
    // Two names remain: the comment, the empty line and the line of blanks count for nothing, and
    // the carriage return and the trailing blank, 0xA0 and 0x01 are cut from the names.
    UseOwnInstallation(
        {{"servers.txt", "# the shards of the queue\n\nLakeshore\r\n  \nHighmoor \xA0\x01\n"}});
    // A notice is put up beforehand to show that fetching the list takes it down.
    g_LoginProgressGump = OpenNotice("Connecting... ", nullptr, NoticeStyle{});
    EXPECT_EQ(FetchGameQueueServers(), 2);
    EXPECT_EQ(OpenedNames(), (std::vector<std::string>{"Highmoor", "Lakeshore"}));
    EXPECT_EQ(g_LoginProgressGump, nullptr);

    // A list that is there but cannot be read is not replaced by a download.
    ResetNetworkState();
    // Writing a file below it makes "servers.txt" a folder: the name exists, but it can't be read
    // as a list.
    m_Folder.Write("other/servers.txt/inside", "");
    m_Folder.UseInstallation("other");
    // A download tried with this host would leave a line in the journal, so the empty journal
    // below proves that none was.
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, kGameQueueHostValue, "localhost:99999"));
    EXPECT_EQ(FetchGameQueueServers(), 0);
    EXPECT_TRUE(JournalTexts().empty()) << "no download was tried";
    EXPECT_TRUE(g_ShardConnections.empty());
}

TEST_F(LoginFilesTest, TheListKeepsPrintableNamesAndAtMostSixteen) {
    // The name with a control byte and the one of 33 characters are dropped; 32 characters are
    // still accepted.
    std::string list = "Good\nBad\x01Name\n" + std::string(33, 'L') + "\n" + std::string(32, 'M') + "\n";
    // More names than fit: "Good" and the 32 letters take two of the sixteen places, which leaves
    // fourteen, Shard0 to Shard13.
    for (int n = 0; n < 20; ++n)
        list += "Shard" + std::to_string(n) + "\n";
    const std::vector<std::string> names = ParseGameQueueList(list);
    ASSERT_EQ(names.size(), kGameQueueServerLimit);
    EXPECT_EQ(names[0], "Good");
    EXPECT_EQ(names[1], std::string(32, 'M'));
    EXPECT_EQ(names[2], "Shard0");
    EXPECT_EQ(names.back(), "Shard13");
}

TEST_F(LoginFilesTest, TheRequestAndTheAnswersHeaders) {
    // The blank, "&" and "=" are escaped, so an account name can't end the address early or add a
    // parameter of its own.
    EXPECT_EQ(BuildGameQueueRequest("al ice&x=1"), "GET /~queue/login.pl?acctname=al%20ice%26x%3D1\r\n\r\n");
    const struct {
        const char* name;
        std::string reply;
        bool ok;
        std::string body;
    } cases[] = {
        {"a bare list", "Lakeshore\n", true, "Lakeshore\n"},
        {"headers stripped", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nLakeshore\n", true,
         "Lakeshore\n"},
        {"bare line ends", "HTTP/1.1 200 OK\nServer: x\n\nHighmoor\n", true, "Highmoor\n"},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\nLakeshore\n", false, ""},
        {"a status that only begins with 200", "HTTP/1.0 2000 Odd\r\n\r\nLakeshore\n", false, ""},
        {"headers without an end", "HTTP/1.0 200 OK\r\nServer: x", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that a refused reply has to empty the body and not just leave it
        // alone. A reply whose headers never end is accepted, but with an empty body.
        std::string body = "left over";
        EXPECT_EQ(TakeGameQueueBody(c.reply, body), c.ok);
        EXPECT_EQ(body, c.body);
    }
}

// In the long reply the filler alone is as long as the limit, so Highmoor lies beyond the cut and
// one name is left.
TEST_F(LoginFilesTest, TheDownloadFromTheGameQueueHost) {
    const struct {
        const char* name;
        std::string answer;
        bool silent;
        int32_t count;
    } cases[] = {
        {"headers stripped", "HTTP/1.0 200 OK\r\nX: y\r\n\r\nLakeshore\nHighmoor\n", false, 2},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\nLakeshore\n", false, 0},
        {"a hostile name refused", "Lakeshore\nHigh\x1b[2Jmoor\n" + std::string(40, 'x') + "\n", false, 1},
        {"a long reply cut", "Lakeshore\n" + std::string(kGameQueueReplyLimit, '#') + "\nHighmoor\n", false,
         1},
        {"a silent server", "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the connections of the case before, so the count below belongs to this case alone.
        ResetNetworkState();
        UseLoginServers({ClosedPort()});
        // Made before the registry value, which needs its port, and destroyed at the end of each
        // round, which releases a silent server's thread.
        CQueueStub stub(c.answer, c.silent);
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, kGameQueueHostValue,
                                          "127.0.0.1:" + std::to_string(stub.Port())));
        CopyTextSetting(g_AccountName, "alice smith");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FetchGameQueueServers(), c.count);
        // Three seconds lies between the 300 ms set here and the usual 5000, so the silent case
        // passes only if the shortened limit is obeyed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(static_cast<int32_t>(g_ShardConnections.size()), c.count);
        // Request() would wait forever on a silent stub, which stops in its destructor.
        if (!c.silent) {
            EXPECT_EQ(stub.Request(), "GET /~queue/login.pl?acctname=alice%20smith\r\n\r\n");
        }
        if (c.count > 0) {
            // Saved in the user's data folder, never in the installation.
            std::ifstream saved(platform::UserDataDir() + "/servers.tmp", std::ios::binary);
            EXPECT_TRUE(saved.good());
            EXPECT_FALSE(std::filesystem::exists(GetDataFilePath("servers.tmp")));
        }
    }
}

TEST_F(LoginFilesTest, WithoutAHostNothingIsDownloadedAndABadHostIsNamed) {
    EXPECT_EQ(FetchGameQueueServers(), 0);
    EXPECT_TRUE(JournalTexts().empty());
    // A port that is no port names no host there is.
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, kGameQueueHostValue, "localhost:99999"));
    // 99999 is above 65535, the highest port. The journal names the setting as it was written,
    // port included.
    EXPECT_EQ(FetchGameQueueServers(), 0);
    EXPECT_EQ(JournalTexts(), std::vector<std::string>{"Unable to resolve host localhost:99999"});
    EXPECT_TRUE(g_ShardConnections.empty());
}

} // namespace
} // namespace login_files_test
