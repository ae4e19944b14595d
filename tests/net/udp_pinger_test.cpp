// The server pinger against a UDP echo on loopback, paced by a fake clock: probes, replies,
// round-trip statistics, replies it must not count, refresh calls and the worker's life.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "net/udp_pinger.h"
#include "platform/net.h"
#include "support/fake_clock.h"
#include "support/thread_priority_recorder.h"
#include "tools/testserver/scripted_server.h"

namespace {

class UdpPingerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Echo.Open());
        g_UdpPingerServerPort = m_Echo.Port();
        g_UdpPingerLocalPort = 0;
        s_Refreshes = 0;
    }
    void TearDown() override {
        StopUdpPinger();
        g_UdpPingerServerPort = 12000;
        g_UdpPingerLocalPort = 12000;
    }

    // One pass at the clock's time, then the echo answers what came (or drops it), then
    // a pass that reads the answer after `rtt` ms.
    void ProbeAndAnswer(CUdpPinger& pinger, uint32_t rtt, bool answer) {
        pinger.Service();
        m_Echo.SetDropping(!answer);
        const uint32_t before = m_Echo.Received();
        for (int i = 0; i < 200 && m_Echo.Received() == before; ++i)
            m_Echo.Pump(10);
        ASSERT_GT(m_Echo.Received(), before);
        m_Clock.Advance(rtt);
        if (answer) pinger.WaitForActivity(1000);
        pinger.Service();
    }

    static void CountRefresh(int32_t) { ++s_Refreshes; }

    CFakeClock m_Clock;
    CUdpEcho m_Echo;
    static inline std::atomic<int> s_Refreshes{0};
};

TEST_F(UdpPingerTest, StatisticsOfThreeProbesWithTwoReplies) {
    CUdpPinger pinger;
    m_Clock.Set(1000);
    ASSERT_EQ(pinger.AddTarget(platform::kLoopbackAddress), 1);
    pinger.Service(); // binds; nothing is due yet
    PingTarget target;
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.sent, 0u);

    m_Clock.Advance(5001); // more than 5000 ms after the target was added
    ProbeAndAnswer(pinger, 40, true);
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 20, false);
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 60, true);

    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.sent, 3u);
    EXPECT_EQ(target.received, 2u);
    EXPECT_EQ(target.minimum, 40u);
    EXPECT_EQ(target.maximum, 60u);
    EXPECT_EQ(target.mean, 50u);
}

// The newest probe is awaited from its sending until its own answer: an answer to it clears
// the mark, a probe that was never answered leaves it for the next probe to take over.
TEST_F(UdpPingerTest, TheNewestProbeIsAwaitedUntilItsOwnAnswer) {
    CUdpPinger pinger;
    m_Clock.Set(1000);
    ASSERT_EQ(pinger.AddTarget(platform::kLoopbackAddress), 1);
    pinger.Service();
    PingTarget target;
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.awaiting, 0) << "nothing sent yet";

    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 30, true);
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.awaiting, 0);
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 30, false);
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.awaiting, 1) << "the dropped probe is still within its time";
    EXPECT_EQ(target.sent, 2u);
    EXPECT_EQ(target.received, 1u);
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 30, true);
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.awaiting, 0) << "the newest probe was answered; the dropped one stays lost";
    EXPECT_EQ(target.sent, 3u);
    EXPECT_EQ(target.received, 2u);
}

TEST_F(UdpPingerTest, AProbeIsFortyBytesOfPortIndexAndTick) {
    CUdpPinger pinger;
    m_Clock.Set(0x01020304 - 5001);
    pinger.AddTarget(platform::kLoopbackAddress);
    pinger.AddTarget(platform::kLoopbackAddress);
    m_Clock.Set(0x01020304);
    pinger.Service();
    // Read the probes straight off the echo's socket instead of answering them.
    const int probe = platform::OpenUdpSocket(platform::kLoopbackAddress, 0);
    ASSERT_GE(probe, 0);
    g_UdpPingerServerPort = platform::GetBoundPort(probe);
    m_Clock.Advance(5001);
    pinger.Service();
    std::array<uint8_t, 64> datagram{};
    uint32_t from = 0;
    uint16_t port = 0;
    platform::PollEntry entry{probe, true, false};
    ASSERT_GT(platform::PollSockets(std::span(&entry, 1), 2000), 0);
    const platform::IoResult r = platform::ReceiveDatagram(probe, datagram, from, port);
    ASSERT_EQ(r.status, platform::IoStatus::Ok);
    ASSERT_EQ(r.count, kPingProbeSize);
    EXPECT_EQ(datagram[0], g_UdpPingerServerPort >> 8);
    EXPECT_EQ(datagram[1], g_UdpPingerServerPort & 0xFF);
    EXPECT_EQ(datagram[2], 0); // the first target
    const uint32_t tick = 0x01020304 + 5001;
    EXPECT_EQ(datagram[3], tick & 0xFF); // the sender's tick, low byte first
    EXPECT_EQ(datagram[6], tick >> 24);
    for (size_t i = 7; i < kPingProbeSize; ++i)
        EXPECT_EQ(datagram[i], 0) << i;
    EXPECT_EQ(port, pinger.GetLocalPort());
    platform::CloseSocket(probe);
}

TEST_F(UdpPingerTest, OnlyTheTargetItselfCanAnswerForIt) {
    // The target's echo is a socket of the test's, so that it can send anything.
    const int echo = platform::OpenUdpSocket(platform::kLoopbackAddress, 0);
    const int stranger = platform::OpenUdpSocket(platform::kLoopbackAddress, 0);
    ASSERT_GE(echo, 0);
    ASSERT_GE(stranger, 0);
    g_UdpPingerServerPort = platform::GetBoundPort(echo);
    CUdpPinger pinger;
    pinger.AddTarget(platform::kLoopbackAddress);
    m_Clock.Advance(5001);
    pinger.Service();
    const uint16_t local = pinger.GetLocalPort();
    ASSERT_NE(local, 0);

    auto reply = [&](int from, uint8_t index, size_t size) {
        std::array<uint8_t, kPingProbeSize> datagram{};
        datagram[2] = index;
        datagram[3] = 0x89; // the probe's tick 5001, low byte first
        datagram[4] = 0x13;
        platform::SendDatagram(from, std::span(datagram.data(), size), platform::kLoopbackAddress, local);
    };
    reply(stranger, 0, kPingProbeSize); // another port
    reply(echo, 200, kPingProbeSize);   // index 200 reads as -56
    reply(echo, 1, kPingProbeSize);     // no second target
    reply(echo, 0, 6);                  // too short to hold the tick
    m_Clock.Advance(30);
    for (int i = 0; i < 4; ++i) {
        pinger.WaitForActivity(200);
        pinger.Service();
    }
    PingTarget target;
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.received, 0u);

    reply(echo, 0, kPingProbeSize);
    pinger.WaitForActivity(1000);
    pinger.Service();
    ASSERT_TRUE(pinger.GetTarget(0, target));
    EXPECT_EQ(target.received, 1u);
    EXPECT_EQ(target.mean, 30u);
    platform::CloseSocket(echo);
    platform::CloseSocket(stranger);
}

TEST_F(UdpPingerTest, TheTestServersGameServersAnswerAtTheirOwnAddressesLateOrNotAtAll) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario("server 1 Prompt\n"
                              "server 2 Late ping-delay 120\n"
                              "server 3 Lossy ping-loss 50\n",
                              scenario, error))
        << error;
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.StartEchoes(0));
    ASSERT_EQ(server.EchoCount(), 3u);
    g_UdpPingerServerPort = server.EchoPort();
    CUdpPinger pinger;
    for (size_t place = 0; place < 3; ++place) {
        EXPECT_EQ(server.Echo(place).Address(), 0x7F000002u + place);
        EXPECT_EQ(server.Echo(place).Port(), server.EchoPort()) << "one port for all";
        pinger.AddTarget(scenario.ServerAddress(place));
    }
    auto probed = [&] {
        uint32_t count = 0;
        for (size_t place = 0; place < 3; ++place)
            count += server.Echo(place).Received();
        return count;
    };
    for (int round = 1; round <= 4; ++round) {
        m_Clock.Advance(5001);
        pinger.Service();
        ASSERT_TRUE(server.PumpUntil([&] { return probed() == 3u * round; }, 2000));
        // The prompt answer is read at once; the late one after 120 ms.
        pinger.WaitForActivity(1000);
        pinger.Service();
        m_Clock.Advance(120);
        server.Pump(0);
        pinger.WaitForActivity(1000);
        pinger.Service();
    }
    PingTarget prompt, late, lossy;
    ASSERT_TRUE(pinger.GetTarget(0, prompt));
    ASSERT_TRUE(pinger.GetTarget(1, late));
    ASSERT_TRUE(pinger.GetTarget(2, lossy));
    EXPECT_EQ(prompt.received, 4u);
    EXPECT_EQ(prompt.maximum, 0u);
    EXPECT_EQ(late.received, 4u);
    EXPECT_EQ(late.minimum, 120u);
    EXPECT_EQ(late.maximum, 120u);
    EXPECT_EQ(lossy.sent, 4u);
    EXPECT_EQ(lossy.received, 2u) << "every second probe is lost";
}

TEST_F(UdpPingerTest, TargetsAreBoundedAndLookedUpWithinTheirCount) {
    CUdpPinger pinger;
    for (int i = 0; i < kMaxPingTargets; ++i)
        ASSERT_EQ(pinger.AddTarget(0x7F000001), i + 1);
    EXPECT_EQ(pinger.AddTarget(0x7F000001), -1);
    PingTarget target;
    EXPECT_TRUE(pinger.GetTarget(127, target));
    EXPECT_FALSE(pinger.GetTarget(128, target));
    EXPECT_FALSE(pinger.GetTarget(-1, target));
}

TEST_F(UdpPingerTest, TheCallbackFiresEveryFiveSecondsWithoutRepliesAndAfterReplies) {
    CUdpPinger pinger;
    pinger.SetRefreshCallback(CountRefresh);
    m_Clock.Set(100);
    pinger.Service(); // more than 5000 ms since the last refresh at tick 0? not yet
    EXPECT_EQ(s_Refreshes, 0);
    m_Clock.Set(5101);
    pinger.Service();
    EXPECT_EQ(s_Refreshes, 1);
    m_Clock.Advance(5000);
    pinger.Service();
    EXPECT_EQ(s_Refreshes, 1);
    m_Clock.Advance(1);
    pinger.Service();
    EXPECT_EQ(s_Refreshes, 2);

    // The probe's pass reports by the five-second rule; a reply 500 ms later reports again.
    pinger.AddTarget(platform::kLoopbackAddress);
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 499, true);
    EXPECT_EQ(s_Refreshes, 3); // a reply sooner than 500 ms after the last report waits
    m_Clock.Advance(5001);
    ProbeAndAnswer(pinger, 500, true);
    EXPECT_EQ(s_Refreshes, 5);
    pinger.ClearRefreshCallback();
    m_Clock.Advance(6000);
    pinger.Service();
    EXPECT_EQ(s_Refreshes, 5);
}

TEST(UdpPingerWorker, TheWorkerRunsAtTheLowestPriority) {
    g_UdpPingerLocalPort = 0;
    CThreadPriorityRecorder priorities;
    StartUdpPinger();
    ASSERT_TRUE(priorities.WaitForRequests(1));
    StopUdpPinger();
    const auto requests = priorities.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].priority, platform::ThreadPriority::Lowest);
    EXPECT_NE(requests[0].thread, std::this_thread::get_id()) << "set on the worker, not on the caller";
    g_UdpPingerLocalPort = 12000;
}

TEST(UdpPingerWorker, StartStopAndRestartJoinTheirWorkers) {
    g_UdpPingerLocalPort = 0;
    for (int i = 0; i < 3; ++i) {
        StartUdpPinger();
        ASSERT_NE(GetUdpPinger(), nullptr);
        GetUdpPinger()->AddTarget(0x7F000001);
        // The worker binds the socket by itself.
        for (int wait = 0; wait < 200 && GetUdpPinger()->GetSocket() < 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(GetUdpPinger()->GetSocket(), 0);
    }
    StopUdpPinger();
    EXPECT_EQ(GetUdpPinger(), nullptr);
    StopUdpPinger();
    g_UdpPingerLocalPort = 12000;
}

} // namespace
