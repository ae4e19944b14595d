// The server pinger: while the server list is shown, a worker thread measures the
// round-trip time to every listed game server with small UDP probes that the
// servers echo back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr int32_t kMaxPingTargets = 128;
inline constexpr size_t kPingProbeSize = 40;
// A target is probed when more than this many ms passed since its last probe.
inline constexpr uint32_t kPingProbeInterval = 5000;
// Results are reported at most this often while replies come in.
inline constexpr uint32_t kPingRefreshInterval = 500;
inline constexpr uint32_t kPingInitialMinimum = 1000;

// The servers' echo port and the pinger's own port (both 12000). Settings, so that
// tests can run an echo on loopback beside the pinger.
extern uint16_t g_UdpPingerServerPort;
extern uint16_t g_UdpPingerLocalPort;

struct PingTarget {
    uint32_t address = 0; // IPv4, host order
    uint32_t sent = 0;
    uint32_t received = 0;
    uint32_t minimum = kPingInitialMinimum; // ms
    uint32_t maximum = 0;
    uint32_t mean = 0;
    uint32_t lastSendTick = 0;
    // The newest probe is still on its way: neither answered nor followed by the next one.
    uint8_t awaiting = 0;
};

using PingRefreshCallback = void (*)(int32_t);

class CUdpPinger {
public:
    CUdpPinger();
    // Stops and joins the worker and closes the socket.
    ~CUdpPinger();
    CUdpPinger(const CUdpPinger&) = delete;
    CUdpPinger& operator=(const CUdpPinger&) = delete;

    // The worker serves this pinger alone until StopWorker, which waits for it to end.
    void StartWorker();
    void StopWorker();

    // The new target count, or -1 when 128 targets exist.
    int32_t AddTarget(uint32_t address);
    // A copy of target index taken under the lock; false when there is no such target.
    bool GetTarget(int32_t index, PingTarget& out) const;
    int32_t GetTargetCount() const;
    // The callback runs on the worker thread; clearing it waits for a call under way.
    void SetRefreshCallback(PingRefreshCallback callback);
    void ClearRefreshCallback();

    // One pass: binds the socket when there is none, sends the probes that are due,
    // reads every reply and reports. Gives the ms until the next probe or report is
    // due (the worker waits that long unless a reply comes first).
    uint32_t Service();
    // Waits up to timeoutMs for a reply to read (or StopWorker); tests pace Service by it.
    void WaitForActivity(uint32_t timeoutMs);
    // The bound socket, -1 while there is none.
    int GetSocket() const;
    // The port the socket is bound to, 0 while there is none.
    uint16_t GetLocalPort() const;

private:
    void WorkerLoop();
    bool EnsureSocket();
    void SendDueProbes(uint32_t now);
    bool ReadReplies(uint32_t now);
    void CloseSocket();

    mutable std::mutex m_Lock; // the socket, the targets and their statistics
    std::mutex m_CallbackLock; // held while the callback runs, and to change it
    PingRefreshCallback m_Callback = nullptr;
    uint32_t m_LastRefreshTick = 0;
    bool m_Stop = false;
    std::thread m_Worker;
    int m_Socket = -1;
    int m_WakeRead = -1; // StopWorker writes to the other end to end the worker's wait
    int m_WakeWrite = -1;
    std::vector<PingTarget> m_Targets;
};

// Stops any running pinger, then creates a new one and starts its worker.
void StartUdpPinger();
// Stops and frees the running pinger.
void StopUdpPinger();
// The running pinger, or null.
CUdpPinger* GetUdpPinger();
