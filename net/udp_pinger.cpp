/*
 * Measures round-trip times by sending each target a datagram that holds its index and the send
 * tick, then subtracting that tick from the current one when the echo returns. The worker
 * alternates between one service pass and a wait that ends on a datagram, a stop request or the
 * next due time. One mutex guards the socket, targets and stop flag; a second guards the callback,
 * and a pass never holds both. The private socket and probe helpers expect their caller to hold
 * the first.
 */
#include "net/udp_pinger.h"

#include <algorithm>
#include <array>

#include "base/byte_reader.h"
#include "base/tick.h"
#include "platform/net.h"
#include "platform/thread_priority.h"

uint16_t g_UdpPingerServerPort = 12000;
uint16_t g_UdpPingerLocalPort = 12000;

namespace {

std::unique_ptr<CUdpPinger> g_UdpPinger;

// A socket that cannot be bound (the port is taken) is tried again this often.
constexpr uint32_t kBindRetryMs = 500;

std::array<uint8_t, kPingProbeSize> MakeProbe(uint8_t index, uint32_t tick) {
    std::array<uint8_t, kPingProbeSize> probe{};
    probe[0] = static_cast<uint8_t>(g_UdpPingerServerPort >> 8);
    probe[1] = static_cast<uint8_t>(g_UdpPingerServerPort);
    probe[2] = index;
    // The sender's own tick, low byte first; the echo hands it back unchanged.
    probe[3] = static_cast<uint8_t>(tick);
    probe[4] = static_cast<uint8_t>(tick >> 8);
    probe[5] = static_cast<uint8_t>(tick >> 16);
    probe[6] = static_cast<uint8_t>(tick >> 24);
    return probe;
}

// Ms from now until a wait of `interval` since `since` has been exceeded (at least 1).
uint32_t UntilMoreThan(uint32_t now, uint32_t since, uint32_t interval) {
    const uint32_t spent = TickDifference(now, since);
    // The due tests use a strict "more than", hence the extra 1: 4000 ms spent of 5000 gives 1001.
    // An overdue wait gives 1 rather than 0, so the worker does not spin when a send keeps
    // failing.
    return spent > interval ? 1 : interval - spent + 1;
}

} // namespace

CUdpPinger::CUdpPinger() {
    platform::MakeSocketPair(m_WakeRead, m_WakeWrite);
    // The drain loop in WaitForActivity ends only when a receive fails, so a blocking socket would
    // hang it.
    if (m_WakeRead >= 0) platform::SetSocketBlocking(m_WakeRead, false);
}

CUdpPinger::~CUdpPinger() {
    // The worker must have ended first, since it uses the sockets closed below.
    StopWorker();
    CloseSocket();
    platform::CloseSocket(m_WakeRead);
    platform::CloseSocket(m_WakeWrite);
}

void CUdpPinger::StartWorker() {
    if (m_Worker.joinable()) return;
    {
        std::lock_guard guard(m_Lock);
        // Cleared before the thread starts, so a pinger that was stopped can be started again.
        m_Stop = false;
    }
    m_Worker = std::thread([this] {
        // The measurements wait on the network: they must never hold up the main thread.
        platform::SetCurrentThreadPriority(platform::ThreadPriority::Lowest);
        WorkerLoop();
    });
}

void CUdpPinger::StopWorker() {
    {
        std::lock_guard guard(m_Lock);
        m_Stop = true;
    }
    // The flag is set before the byte is sent, so a woken worker sees it. A byte sent before the
    // worker polls stays readable, and the wait then ends at once.
    if (m_WakeWrite >= 0) {
        const uint8_t byte = 1;
        platform::SendSocket(m_WakeWrite, std::span(&byte, 1));
    }
    // Never freed while it runs: the join waits however long the last pass takes.
    if (m_Worker.joinable()) m_Worker.join();
}

void CUdpPinger::WorkerLoop() {
    for (;;) {
        {
            std::lock_guard guard(m_Lock);
            if (m_Stop) return;
        }
        WaitForActivity(Service());
    }
}

void CUdpPinger::WaitForActivity(uint32_t timeoutMs) {
    platform::PollEntry entries[2];
    size_t count = 0;
    if (m_WakeRead >= 0) entries[count++] = {m_WakeRead, true, false};
    // The handle is copied so that m_Lock is free during the wait and other threads can read the
    // targets.
    const int socket = GetSocket();
    if (socket >= 0) entries[count++] = {socket, true, false};
    platform::PollSockets(std::span(entries, count), static_cast<int>(std::min<uint32_t>(timeoutMs, 60000)));
    // The wake socket, when there is one, is added first and so is entry 0.
    if (m_WakeRead >= 0 && entries[0].readable) {
        uint8_t drain[16];
        while (platform::ReceiveSocket(m_WakeRead, drain).status == platform::IoStatus::Ok) {
        }
    }
}

int32_t CUdpPinger::AddTarget(uint32_t address) {
    std::lock_guard guard(m_Lock);
    // The limit of 128 keeps each index within 0 to 127, which the signed index byte of a probe
    // can hold.
    if (static_cast<int32_t>(m_Targets.size()) >= kMaxPingTargets) return -1;
    PingTarget target;
    target.address = address;
    // The interval starts now, so the first probe leaves more than 5000 ms after the target is
    // added.
    target.lastSendTick = g_TickSource();
    m_Targets.push_back(target);
    return static_cast<int32_t>(m_Targets.size());
}

bool CUdpPinger::GetTarget(int32_t index, PingTarget& out) const {
    std::lock_guard guard(m_Lock);
    if (index < 0 || index >= static_cast<int32_t>(m_Targets.size())) return false;
    out = m_Targets[static_cast<size_t>(index)];
    return true;
}

int32_t CUdpPinger::GetTargetCount() const {
    std::lock_guard guard(m_Lock);
    return static_cast<int32_t>(m_Targets.size());
}

void CUdpPinger::SetRefreshCallback(PingRefreshCallback callback) {
    std::lock_guard guard(m_CallbackLock);
    m_Callback = callback;
}

void CUdpPinger::ClearRefreshCallback() {
    SetRefreshCallback(nullptr);
}

int CUdpPinger::GetSocket() const {
    std::lock_guard guard(m_Lock);
    return m_Socket;
}

uint16_t CUdpPinger::GetLocalPort() const {
    std::lock_guard guard(m_Lock);
    return m_Socket >= 0 ? platform::GetBoundPort(m_Socket) : 0;
}

bool CUdpPinger::EnsureSocket() {
    if (m_Socket < 0) m_Socket = platform::OpenUdpSocket(platform::kAnyAddress, g_UdpPingerLocalPort);
    return m_Socket >= 0;
}

void CUdpPinger::CloseSocket() {
    std::lock_guard guard(m_Lock);
    platform::CloseSocket(m_Socket);
    m_Socket = -1;
}

void CUdpPinger::SendDueProbes(uint32_t now) {
    for (size_t i = 0; i < m_Targets.size(); ++i) {
        PingTarget& target = m_Targets[i];
        if (TickDifference(now, target.lastSendTick) <= kPingProbeInterval) continue;
        const auto probe = MakeProbe(static_cast<uint8_t>(i), now);
        const platform::IoResult r =
            platform::SendDatagram(m_Socket, probe, target.address, g_UdpPingerServerPort);
        // A failed send leaves lastSendTick alone, so the target stays due and the next pass tries
        // again.
        if (r.status == platform::IoStatus::Ok && r.count > 0) {
            target.lastSendTick = now;
            ++target.sent;
            // A probe still unanswered when the next goes out counts as lost from now on.
            target.awaiting = 1;
        }
    }
}

bool CUdpPinger::ReadReplies(uint32_t now) {
    bool any = false;
    uint8_t reply[kPingProbeSize + 1];
    for (;;) {
        uint32_t fromAddress = 0;
        uint16_t fromPort = 0;
        const platform::IoResult r = platform::ReceiveDatagram(m_Socket, reply, fromAddress, fromPort);
        if (r.status != platform::IoStatus::Ok) break;
        any = true;
        // Seven bytes cover the port, the index and the tick read below. A datagram dropped here
        // still counts as read for the refresh.
        if (r.count < 7) continue;
        // The index byte reads as signed: 128 and above name no target.
        const int32_t index = static_cast<int8_t>(reply[2]);
        if (index < 0 || index >= static_cast<int32_t>(m_Targets.size())) continue;
        PingTarget& target = m_Targets[static_cast<size_t>(index)];
        // Only the target itself may answer for it.
        if (fromAddress != target.address || fromPort != g_UdpPingerServerPort) continue;
        const uint32_t sentTick = LoadU32LE(reply + 3);
        // A late echo of an older probe enters the statistics but does not answer the newest one.
        if (sentTick == target.lastSendTick) target.awaiting = 0;
        // Unsigned subtraction survives a tick wrap: 5 - 0xFFFFFFFB gives 10.
        const uint32_t rtt = now - sentTick;
        target.minimum = std::min(target.minimum, rtt);
        target.maximum = std::max(target.maximum, rtt);
        // A running mean in whole ms, so received must grow afterwards: mean 40 over 3 replies and
        // a new 60 give (60 + 120) / 4 = 45.
        target.mean = (rtt + target.received * target.mean) / (target.received + 1);
        ++target.received;
    }
    return any;
}

uint32_t CUdpPinger::Service() {
    const uint32_t now = g_TickSource();
    uint32_t wait = kBindRetryMs;
    bool read = false;
    {
        std::lock_guard guard(m_Lock);
        if (!EnsureSocket()) return kBindRetryMs;
        SendDueProbes(now);
        read = ReadReplies(now);
        wait = kPingProbeInterval + 1;
        for (const PingTarget& target : m_Targets)
            wait = std::min(wait, UntilMoreThan(now, target.lastSendTick, kPingProbeInterval));
    }
    // m_Lock is released by now, so the callback may read targets. It must not change the callback
    // or stop the worker: the first needs the lock held here, the second would join its own
    // thread.
    std::lock_guard guard(m_CallbackLock);
    if (m_Callback) {
        const uint32_t sinceRefresh = TickDifference(now, m_LastRefreshTick);
        // After a refresh at 10000, a reply at 10300 is too early and one at 10600 reports;
        // without replies the next report comes at 15001.
        if ((read && sinceRefresh >= kPingRefreshInterval) || sinceRefresh > kPingProbeInterval) {
            m_Callback(0);
            m_LastRefreshTick = now;
        }
        wait = std::min(wait, UntilMoreThan(now, m_LastRefreshTick, kPingProbeInterval));
    }
    return wait;
}

void StartUdpPinger() {
    // Stopping first also gives up the local port, which the new worker binds again.
    StopUdpPinger();
    g_UdpPinger = std::make_unique<CUdpPinger>();
    g_UdpPinger->StartWorker();
}

void StopUdpPinger() {
    // The destructor joins the worker before the pinger goes.
    g_UdpPinger.reset();
}

// The pointer is owned here and dangles after the next stop or start.
CUdpPinger* GetUdpPinger() {
    return g_UdpPinger.get();
}
