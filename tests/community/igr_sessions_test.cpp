// Internet-game-room sessions: the request texts, the workers' start, heartbeat and end on a
// fake clock through a recording hook, two sessions in a row, the id the server hands over,
// the login message in and out of the mode, and real posts to a loopback HTTP peer that
// answers 200, 500 or nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/tick.h"
#include "community/igr_sessions.h"
#include "net/game_connection.h"
#include "platform/ping_message.h"
#include "platform/registry.h"
#include "settings/client_state.h"
#include "support/sent_messages.h"
#include "support/temp_folder.h"
#include "support/thread_priority_recorder.h"

namespace igr_sessions_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A clock the workers move on by sleeping: every sleep adds its time.
std::atomic<uint32_t> g_Now{0};
// Stands in for the tick source, in milliseconds. It moves only when FakeSleep is called, so
// between two sleeps a test can read an exact time and compare it with the time of a post.
uint32_t Now() {
    return g_Now.load();
}
// Returns at once after adding the time, so a minute's interval passes in moments. The yield gives
// other threads a turn. The clock is shared: when two workers sleep, both add to it and it runs
// ahead of either one's own sleeps.
void FakeSleep(uint32_t ms) {
    g_Now.fetch_add(ms);
    std::this_thread::yield();
}

// One request as the hook saw it: the command cut out of the text, the whole text, and the fake
// clock's time when it was taken.
struct Post {
    std::string command;
    std::string text;
    uint32_t at = 0;
};

// The posts the hook took, and the answer it gives to each command.
class CPostRecorder {
public:
    // Runs on the workers' threads while the test reads from its own, so the list and both failure
    // counters are touched only under the mutex. The return value is the outcome the worker sees:
    // false makes the post count as failed.
    bool Take(const char* text, size_t length) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Post post;
        post.text.assign(text, length);
        const size_t end = post.text.find('&');
        // The text has to begin with "command=", which is 8 characters. For
        // "command=IGRSTARTGAME&username=..." the first '&' is at 20, so 12 characters from 8 on
        // give IGRSTARTGAME. Without an '&' the rest of the text is the command.
        post.command = post.text.substr(8, end == std::string::npos ? std::string::npos : end - 8);
        post.at = Now();
        m_Posts.push_back(post);
        // The counter is compared before it is lowered: set to 3, it reads 3, 2 and 1 for three
        // failures, then 0 and below for successes from there on. An end request has no counter
        // and succeeds.
        if (post.command == "IGRSTARTGAME") return m_StartFailures-- <= 0;
        if (post.command == "IGRHEARTBEAT") return m_HeartbeatFailures-- <= 0;
        return true;
    }
    // Hands out a copy, so a caller can walk the posts without the lock while workers go on adding
    // to the list.
    std::vector<Post> Posts() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Posts;
    }
    // Takes no lock of its own, and neither does Count: both go through Posts(), which locks.
    // Locking here as well would lock a std::mutex twice on one thread.
    std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const Post& post : Posts())
            out.push_back(post.command);
        return out;
    }
    size_t Count(const std::string& command) {
        size_t n = 0;
        for (const Post& post : Posts())
            n += post.command == command;
        return n;
    }
    // Set this before the session starts. The worker posts its first start without sleeping, so a
    // later call could miss it.
    void FailStarts(int n) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StartFailures = n;
    }
    void FailHeartbeats(int n) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_HeartbeatFailures = n;
    }

private:
    std::mutex m_Mutex;
    std::vector<Post> m_Posts;
    int m_StartFailures = 0;
    int m_HeartbeatFailures = 0;
};

// A valid set of values that the tests change one field at a time. The interval is in seconds: 60
// here shows up as 60000 ms between posts.
IGRSessionStart Values() {
    IGRSessionStart start;
    start.userName = "alice";
    start.port = 8080;
    start.interval = 60;
    start.igrId = "ROOM-1";
    start.contextId = "ctx";
    start.serviceId = 7;
    start.host = "rooms.example";
    start.path = "/ping";
    return start;
}

// Waits (in real time) until the condition holds, at most the bound (10 s unless given).
template <typename Fn> bool Eventually(Fn done, std::chrono::seconds bound = std::chrono::seconds(10)) {
    // The deadline is on the steady clock, not on the fake one, which the workers push ahead by
    // minutes. The condition is tested before the deadline, so it is checked at least once, and
    // one that holds late still counts if it is seen first.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class IGRSessions : public ::testing::Test {
protected:
    // The registry file is moved into the test's own folder before the state is reset, and the
    // clock, sleep and post hooks are in place before a test can start a worker.
    void SetUp() override {
        platform::SetRegistryFilePath(m_Folder.Dir() + "registry");
        ResetIGRState();
        g_Now = 100000;
        SetTickSource(&Now);
        SetIGRSleepHook(&FakeSleep);
        platform::SetPingMessageHook([this](const char*, uint32_t, const char*, const char* text,
                                            size_t length) { return m_Recorder.Take(text, length); });
    }
    // The order matters: the post hook captures this fixture and writes to m_Recorder, so the
    // workers have to be gone before the hooks are taken away and the members are destroyed.
    void TearDown() override {
        StopIGRSessions();
        EXPECT_TRUE(Eventually([] { return CountIGRSessions() == 0; })) << "every worker ends";
        platform::SetPingMessageHook({});
        SetIGRSleepHook(nullptr);
        SetTickSource(nullptr);
        ResetIGRState();
        platform::SetRegistryFilePath("");
    }
    CTempFolder m_Folder;
    CPostRecorder m_Recorder;
};

TEST_F(IGRSessions, RequestTextsEncodeEveryValueAndRefuseHostileDestinations) {
    // '&' and '=' separate the fields of the request, so inside a value they must become %26 and
    // %3D. Otherwise the name "a&b=c" would read as a name "a" and a second field "b".
    IGRSessionStart values = Values();
    values.userName = "a&b=c";
    values.contextId = "x y";
    EXPECT_EQ(CIGRSession(values).RequestText("IGRSTARTGAME"),
              "command=IGRSTARTGAME&username=a%26b%3Dc&igrID=ROOM-1&contextID=x%20y&serviceID=7");
    // An unusable destination shows as an empty request text. The host may not be empty or hold
    // '/', '@' or ':', as the port is a value of its own. The path has to begin with '/' and hold
    // no space, line break or DEL; a query part is accepted.
    struct Case {
        const char* host;
        const char* path;
        bool posted;
    } cases[] = {
        {"rooms.example", "/ping", true},
        {"127.0.0.1", "/a/b?c=d", true},
        {"", "/ping", false},
        {"rooms.example", "", false},
        {"rooms.example", "ping", false},
        {"evil.example/x", "/ping", false},
        {"user@host", "/ping", false},
        {"host:99", "/ping", false},
        {"rooms.example", "/a b", false},
        {"rooms.example", "/a\r\nX: y", false},
        {"rooms.example", "/a\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.path);
        values.host = c.host;
        values.path = c.path;
        EXPECT_EQ(!CIGRSession(values).RequestText("IGRHEARTBEAT").empty(), c.posted);
    }
}

TEST_F(IGRSessions, OnlyIdsTheLoginCarriesWholeAreStored) {
    // The limit is the 16 bytes the login message has for the id: 16 characters pass, 17 do not.
    // An empty id, a space, '&' and non-ASCII bytes are refused too.
    struct Case {
        std::string id;
        bool stored;
    } cases[] = {{"ROOM-1", true},
                 {"a", true},
                 {std::string(16, '7'), true},
                 {"", false},
                 {std::string(17, '7'), false},
                 {"a b", false},
                 {"x&y", false},
                 {"\xC3\xA9", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsStorableIGRId(c.id), c.stored) << c.id;
}

TEST_F(IGRSessions, StartFailsThenPassesHeartbeatsAndEndsOnce) {
    // With three failures the fake times run roughly began, +1 s, +3 s and +7 s for the starts,
    // then +67 s for the first heartbeat. Four starts, two heartbeats and the end make the 7 posts
    // asked for below.
    m_Recorder.FailStarts(3);
    const uint32_t began = Now();
    StartIGRSession(Values());
    EXPECT_TRUE(IsIGRMode());
    ASSERT_TRUE(Eventually([this] { return m_Recorder.Count("IGRHEARTBEAT") >= 2; }));
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    const std::vector<Post> posts = m_Recorder.Posts();
    ASSERT_GE(posts.size(), 7u);
    // Failed starts are tried again after 1, 2 and 4 seconds, not at once.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(posts[i].command, "IGRSTARTGAME");
    // Equal, not just close: the first start is posted before the worker has slept at all.
    EXPECT_EQ(posts[0].at, began);
    EXPECT_GE(posts[1].at - posts[0].at, 1000u);
    EXPECT_GE(posts[2].at - posts[1].at, 2000u);
    EXPECT_GE(posts[3].at - posts[2].at, 4000u);
    EXPECT_LT(posts[3].at - posts[2].at, 5000u);
    // Heartbeats come an interval (60 s) after the last success.
    EXPECT_EQ(posts[4].command, "IGRHEARTBEAT");
    EXPECT_GE(posts[4].at - posts[3].at, 60000u);
    EXPECT_LT(posts[4].at - posts[3].at, 60200u);
    EXPECT_EQ(posts.back().command, "IGRENDGAME");
    EXPECT_EQ(m_Recorder.Count("IGRENDGAME"), 1u);
    EXPECT_EQ(posts.back().text, "command=IGRENDGAME&username=alice&igrID=ROOM-1&contextID=ctx&serviceID=7");
}

// Each session's worker puts itself below normal before it posts anything; one that cannot
// be lowered never runs.
TEST_F(IGRSessions, AWorkerRunsBelowNormalOrNotAtAll) {
    {
        // Lives in its own block so that it is gone before the refusing recorder below takes its
        // place.
        CThreadPriorityRecorder priorities;
        StartIGRSession(Values());
        ASSERT_TRUE(Eventually([this] { return m_Recorder.Count("IGRSTARTGAME") == 1; }));
        const auto requests = priorities.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].priority, platform::ThreadPriority::BelowNormal);
        EXPECT_NE(requests[0].thread, std::this_thread::get_id());
        StopIGRSessions();
        ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    }
    // Counted after the first worker has ended, so its end request is already included and a later
    // post could come only from the second session.
    const size_t posted = m_Recorder.Posts().size();
    CThreadPriorityRecorder refused(false);
    StartIGRSession(Values());
    // Shows that the worker got as far as asking for its priority. Without this wait, an unchanged
    // post count could simply mean that it had not run yet.
    ASSERT_TRUE(refused.WaitForRequests(1));
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    EXPECT_EQ(m_Recorder.Posts().size(), posted) << "a session that was not lowered posts nothing";
}

TEST_F(IGRSessions, FailedHeartbeatsAndAZeroIntervalWaitBeforeTheyTryAgain) {
    IGRSessionStart values = Values();
    values.interval = 0;
    // The expected order is the start, two failed heartbeats, one that passes and one more after
    // the normal interval. That is why four heartbeats are awaited and at least five posts
    // checked.
    m_Recorder.FailHeartbeats(2);
    StartIGRSession(values);
    ASSERT_TRUE(Eventually([this] { return m_Recorder.Count("IGRHEARTBEAT") >= 4; }));
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    const std::vector<Post> posts = m_Recorder.Posts();
    ASSERT_GE(posts.size(), 5u);
    EXPECT_GE(posts[1].at - posts[0].at, CIGRSession::kLeastIntervalMs) << "an interval of 0 counts as 10 s";
    EXPECT_GE(posts[2].at - posts[1].at, 1000u) << "a failed heartbeat waits 1 s";
    EXPECT_GE(posts[3].at - posts[2].at, 2000u) << "then 2 s";
    EXPECT_GE(posts[4].at - posts[3].at, CIGRSession::kLeastIntervalMs) << "a success waits the interval";
}

TEST_F(IGRSessions, AStopWhileTheStartKeepsFailingPostsOneEnd) {
    // More failures than the test can use up, so no start succeeds. The session still posts its
    // end when stopped, and no heartbeat comes before a successful start.
    m_Recorder.FailStarts(1000000);
    StartIGRSession(Values());
    ASSERT_TRUE(Eventually([this] { return m_Recorder.Count("IGRSTARTGAME") >= 3; }));
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    EXPECT_EQ(m_Recorder.Count("IGRENDGAME"), 1u);
    EXPECT_EQ(m_Recorder.Count("IGRHEARTBEAT"), 0u);
    EXPECT_EQ(m_Recorder.Commands().back(), "IGRENDGAME");
}

TEST_F(IGRSessions, TwoSessionsInARowStopTheFirst) {
    IGRSessionStart first = Values();
    first.userName = "default";
    StartIGRSession(first);
    ASSERT_TRUE(Eventually([this] { return m_Recorder.Count("IGRSTARTGAME") == 1; }));
    EXPECT_EQ(m_Recorder.Posts()[0].text,
              "command=IGRSTARTGAME&username=default&igrID=ROOM-1&contextID=ctx&serviceID=7");
    // Starting a session also stores its id in the registry under "noid" and makes it the current
    // id, which the second session then replaces.
    EXPECT_EQ(platform::RegistryGet(platform::kClientRegistryKey, "noid"), "ROOM-1");
    EXPECT_STREQ(GetIGRId(), "ROOM-1");
    IGRSessionStart second = Values();
    second.igrId = "ROOM-2";
    StartIGRSession(second);
    // The first posts its end; the second keeps running.
    ASSERT_TRUE(Eventually(
        [this] { return m_Recorder.Count("IGRENDGAME") == 1 && m_Recorder.Count("IGRSTARTGAME") == 2; }));
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 1; }));
    EXPECT_STREQ(GetIGRId(), "ROOM-2");
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    EXPECT_EQ(m_Recorder.Count("IGRENDGAME"), 2u);
}

TEST_F(IGRSessions, TheStoredIdChangesOnlyForAnotherValidId) {
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", "ROOM-1"));
    ASSERT_TRUE(ReadIGRId());
    EXPECT_TRUE(IsIGRMode());
    const std::string path = platform::RegistryFilePath();
    // The same id: the store is not written at all.
    std::filesystem::remove(path);
    StartIGRSession(Values());
    EXPECT_FALSE(std::filesystem::exists(path)) << "the same id leaves the store alone";
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", "ROOM-1"));
    // A hostile id keeps the old one, and the session still starts.
    for (const char* hostile : {"../../etc", "ROOM-1\r\nnoid=x", "WAY-TOO-LONG-AN-ID-HERE"}) {
        IGRSessionStart values = Values();
        values.igrId = hostile;
        // Earlier sessions' starts stay in the recorder, so each round counts from where it
        // begins. The previous worker's start is already in by then, which keeps it from being
        // taken for this round's.
        const size_t starts = m_Recorder.Count("IGRSTARTGAME");
        StartIGRSession(values);
        ASSERT_TRUE(Eventually([&] { return m_Recorder.Count("IGRSTARTGAME") == starts + 1; }));
        EXPECT_EQ(platform::RegistryGet(platform::kClientRegistryKey, "noid"), "ROOM-1");
        EXPECT_STREQ(GetIGRId(), "ROOM-1");
    }
}

TEST_F(IGRSessions, RegistryValuesOfTheBufferSizeOrMoreCountAsAbsent) {
    struct Case {
        size_t length;
        bool taken;
    } cases[] = {{1, true}, {1023, true}, {1024, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Without the reset, the mode and id taken in an earlier round would still be there when a
        // value that is too long is read.
        ResetIGRState();
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "noid", std::string(c.length, 'A')));
        ASSERT_TRUE(platform::RegistrySet(platform::kClientRegistryKey, "nourl", "https://room.example/"));
        EXPECT_EQ(ReadIGRRegistry(), c.taken);
        EXPECT_EQ(IsIGRMode(), c.taken);
        EXPECT_EQ(std::string(GetIGRId()).size(), c.taken ? c.length : 0u);
        // The address is read on its own: an id that is too long does not keep it from being
        // taken.
        EXPECT_STREQ(GetIGRUrl(), "https://room.example/");
    }
}

TEST_F(IGRSessions, TheAccountLoginCarriesTheIdOnlyInTheMode) {
    CSentMessages sent;
    // The layout is the message number at 0, the account from 1, the password from 31 and the last
    // argument at 61, with zeros filling up the texts: 1 + 30 + 30 + 1 = 62 bytes.
    Bytes plain(62, 0);
    plain[0] = 0x80;
    std::memcpy(&plain[1], "acct", 4);
    std::memcpy(&plain[31], "pw", 2);
    plain[61] = 9;
    SendAccountLoginMessage(*g_GameConnection, "acct", "pw", 9);
    EXPECT_EQ(sent.Take(), std::vector<Bytes>{plain});
    SetIGRMode(true);
    // The id has 22 characters. SetIGRId takes it, but the message carries just the first 16, so
    // the login in the mode is 62 + 16 = 78 bytes under its own message number.
    SetIGRId("ROOM-0123456789-ABCDEF");
    Bytes igr = plain;
    igr[0] = 0xCF;
    const std::string first16 = "ROOM-0123456789-";
    igr.insert(igr.end(), first16.begin(), first16.end());
    SendAccountLoginMessage(*g_GameConnection, "acct", "pw", 9);
    EXPECT_EQ(sent.Take(), std::vector<Bytes>{igr});
}

// ---- real posts to a loopback peer -------------------------------------------------------

// A loopback HTTP peer: it records each request's body and answers with the status it is
// set to (0: never answers, holds the connection until it is closed).
class CHttpPeer {
public:
    CHttpPeer() {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_Listener, 8);
        // The address was bound with port 0, which lets the system pick a free port. The number
        // has to be read back before a test can point a session at it.
        socklen_t size = sizeof address;
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~CHttpPeer() { Close(); }
    // A test may close the peer itself and the destructor then calls this again; the exchange
    // makes the second call do nothing. The thread is joined before the listener is closed,
    // because Serve still polls it.
    void Close() {
        if (m_Stop.exchange(true)) return;
        m_Thread.join();
        close(m_Listener);
    }
    uint16_t Port() const { return m_Port; }
    void Answer(int status) { m_Status = status; }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Bodies;
    }

private:
    // Handles one connection at a time. The polls time out after 20 ms so that the loops notice
    // m_Stop even when nothing arrives.
    void Serve() {
        std::vector<int> held;
        while (!m_Stop) {
            pollfd wait{m_Listener, POLLIN, 0};
            if (poll(&wait, 1, 20) <= 0) continue;
            const int client = accept(m_Listener, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            size_t bodyAt = std::string::npos, length = 0;
            while (!m_Stop) {
                pollfd in{client, POLLIN, 0};
                if (poll(&in, 1, 20) <= 0) continue;
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
                // The blank line that ends the header may arrive in pieces, so the whole request
                // is searched until it is found. With the blank line at 100, the body begins at
                // 104; a length of 80 then means reading on until 184 bytes are there. A missing
                // length field counts as 0.
                if (bodyAt == std::string::npos && (bodyAt = request.find("\r\n\r\n")) != std::string::npos) {
                    bodyAt += 4;
                    const size_t field = request.find("Content-Length: ");
                    length = field == std::string::npos ? 0 : std::stoul(request.substr(field + 16));
                }
                if (bodyAt != std::string::npos && request.size() >= bodyAt + length) break;
            }
            if (bodyAt != std::string::npos) {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Bodies.push_back(request.substr(bodyAt, length));
            }
            // Read after the body is recorded, so a test that sees the body and changes the status
            // at once may already change the answer to that same request.
            const int status = m_Status;
            if (status == 0) {
                held.push_back(client);
                continue;
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                       " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            // MSG_NOSIGNAL keeps a client that has already hung up from ending the test process
            // with SIGPIPE; the send just fails.
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(client);
        }
        // Closing the held connections is what releases a client still waiting for its answer.
        for (int client : held)
            close(client);
    }

    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<int> m_Status{200};
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::vector<std::string> m_Bodies;
    std::thread m_Thread;
};

// A worker's sleeps on the fake clock, a hundred times as long: the interval and the retries
// pass in a few rounds, so a worker given little of a loaded machine still reaches them.
void LongFakeSleep(uint32_t ms) {
    // A 60 s interval takes 600 ms worth of the worker's sleeps, and a 1 s retry 10 ms.
    FakeSleep(ms * 100);
}

// What this test means is the posts on the wire; the worker's lower priority is another
// test's, and on a loaded machine it would starve the worker of the rounds it takes here.
TEST_F(IGRSessions, RealPostsToALoopbackPeer) {
    CThreadPriorityRecorder priorities;
    SetIGRSleepHook(&LongFakeSleep);
    // Takes away the recorder that SetUp installed, so the posts go out over real sockets;
    // m_Recorder sees nothing in this test.
    platform::SetPingMessageHook({});
    platform::InitPingMessages();
    // Real sockets and threads: a bound a machine under a full build meets.
    const auto bound = std::chrono::seconds(60);
    CHttpPeer peer;
    peer.Answer(500);
    IGRSessionStart values = Values();
    values.host = "127.0.0.1";
    values.port = peer.Port();
    values.userName = "a&b=c";
    StartIGRSession(values);
    // The second body shows that the first 500 was taken as a failure. The second start may get
    // either status, since the change to 200 races with its answer; the checks below hold in both
    // cases.
    ASSERT_TRUE(Eventually([&] { return peer.Bodies().size() >= 2; }, bound));
    peer.Answer(200);
    ASSERT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> bodies = peer.Bodies();
            return !bodies.empty() && bodies.back().rfind("command=IGRHEARTBEAT&", 0) == 0;
        },
        bound));
    StopIGRSessions();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }, bound));
    const std::vector<std::string> bodies = peer.Bodies();
    const std::string start =
        "command=IGRSTARTGAME&username=a%26b%3Dc&igrID=ROOM-1&contextID=ctx&serviceID=7";
    EXPECT_EQ(bodies[0], start);
    EXPECT_EQ(bodies[1], start) << "a 500 is a failure: the start is posted again";
    size_t heartbeats = 0, ends = 0;
    for (const std::string& body : bodies) {
        heartbeats += body.rfind("command=IGRHEARTBEAT&", 0) == 0;
        ends += body.rfind("command=IGRENDGAME&", 0) == 0;
    }
    EXPECT_GE(heartbeats, 1u);
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(bodies.back().rfind("command=IGRENDGAME&", 0), 0u);
}

TEST_F(IGRSessions, TheExitWaitGoesOnAfter5000msWithASilentPeer) {
    // Real time: the worker is stuck in a post the peer never answers. It runs at the test's
    // priority, so that a loaded machine does not keep it from its first post.
    CThreadPriorityRecorder priorities;
    // Back to the real clock and real sleeps: the wait being measured is meant to pass in real
    // time.
    SetTickSource(nullptr);
    SetIGRSleepHook(nullptr);
    platform::SetPingMessageHook({});
    platform::InitPingMessages();
    CHttpPeer peer;
    peer.Answer(0);
    IGRSessionStart values = Values();
    values.host = "127.0.0.1";
    values.port = peer.Port();
    StartIGRSession(values);
    // Once the peer has the body, the worker is inside its post waiting for an answer, which is
    // the state the exit wait has to cope with.
    ASSERT_TRUE(Eventually([&] { return peer.Bodies().size() == 1; }, std::chrono::seconds(60)));
    const auto began = std::chrono::steady_clock::now();
    StopIGRSessionsAndWait();
    const auto waited = std::chrono::steady_clock::now() - began;
    // The bounds leave 100 ms below the 5000 for clocks that do not agree exactly, and 3 s above
    // it for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_LT(waited, std::chrono::milliseconds(8000));
    EXPECT_EQ(CountIGRSessions(), 1) << "the worker is still posting: the exit goes on without it";
    // The peer goes away: the post fails, the end fails fast, the worker ends by itself.
    peer.Close();
    ASSERT_TRUE(Eventually([] { return CountIGRSessions() == 0; }));
    SetTickSource(&Now);
    SetIGRSleepHook(&FakeSleep);
}

} // namespace
} // namespace igr_sessions_test
