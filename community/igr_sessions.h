// Internet-game-room sessions: while one runs, a worker thread tells the room service that the
// session is alive (a start request, a heartbeat every interval, an end request when stopped).
// The main thread only starts and stops sessions; it never waits for the network, except for
// the bounded wait before the program exits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What message 0xCE hands to a new session.
struct IGRSessionStart {
    std::string userName = "default";
    uint32_t port = 0;
    // Seconds between heartbeats.
    uint32_t interval = 0;
    std::string igrId;
    std::string contextId;
    uint32_t serviceId = 0;
    std::string host;
    std::string path;
};

// One running session. Its values are written before its worker starts and only read after;
// the flags are guarded by the session's mutex.
class CIGRSession {
public:
    // The shortest heartbeat interval, and the first pause after a failed request (doubling
    // up to the interval).
    static constexpr uint32_t kLeastIntervalMs = 10000;
    static constexpr uint32_t kFirstRetryMs = 1000;
    static constexpr uint32_t kSleepStepMs = 100;

    explicit CIGRSession(IGRSessionStart values);

    // The worker's loop: start, heartbeats until a stop, end.
    void Run();
    void RequestStop();
    bool IsStopRequested();
    bool IsFinished();
    // Done for the exit wait: not asked to stop, or finished.
    bool IsDoneForExit();

    // The request text of a command, its values percent-encoded; "" when the host or path
    // may not be posted to.
    std::string RequestText(const char* command) const;
    uint32_t IntervalMs() const;

    const IGRSessionStart m_Values;

private:
    // Posts one request; false when it failed or the destination is refused.
    bool Post(const char* command);
    // Sleeps in steps until ms have passed since the start tick; false when a stop came.
    bool WaitUntil(uint32_t start, uint32_t ms);

    std::mutex m_Mutex;
    bool m_StopRequested = false;
    bool m_Finished = false;
    bool m_StartResult = false;
    uint32_t m_LastSuccess = 0;
};

// Once at start-up, before any session: the room-service poster gets ready.
void CreateIGRListMutex();
// Stores a new valid id, then runs a session on a worker of its own (the earlier ones are asked
// to stop).
void StartIGRSession(const IGRSessionStart& start);
// Tells every running session to stop; returns at once.
void StopIGRSessions();
// Tells every session to stop and waits until all have ended or 5000 ms have passed.
void StopIGRSessionsAndWait();
// Sessions whose workers have not yet ended.
int32_t CountIGRSessions();

// True for an id the registry store may keep: 1 to 16 letters, digits and '-'.
bool IsStorableIGRId(const std::string& id);
// True for a host of letters, digits, '.' and '-', and a path from '/' without blanks or
// control characters.
bool IsPostableDestination(const std::string& host, const std::string& path);

// Tests: the sleep the workers and the exit wait use (null for the platform's).
using IGRSleepHook = void (*)(uint32_t ms);
void SetIGRSleepHook(IGRSleepHook hook);
