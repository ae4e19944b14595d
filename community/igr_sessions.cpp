/*
 * Keeps a room service informed about a play session by posting requests from a detached worker
 * thread. StartIGRSession asks earlier sessions to stop, puts the new one on a shared list and
 * launches SessionThread, which runs the request loop and takes the session off the list at the
 * end. Stopping only raises a flag that the loop polls between short sleeps. The list has one
 * mutex and each session its own; where both are held, the list's is taken first.
 */
#include "community/igr_sessions.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "base/tick.h"
#include "platform/ping_message.h"
#include "platform/registry.h"
#include "platform/thread_priority.h"
#include "platform/timer.h"
#include "settings/client_state.h"

namespace {

constexpr size_t kRequestBuffer = 2048;
constexpr uint32_t kExitWaitMs = 5000;
constexpr size_t kIGRIdLimit = 16;

// The list outlives every worker: a detached worker still posting when the program ends must
// find its lock, so the state is never destroyed.
struct CSessionList {
    std::mutex mutex;
    std::vector<std::shared_ptr<CIGRSession>> sessions;
};
CSessionList& List() {
    static auto* list = new CSessionList;
    return *list;
}

// Atomic because workers read the hook on their own threads while another thread may store a new
// one.
std::atomic<IGRSleepHook> g_SleepHook{nullptr};

void Sleep(uint32_t ms) {
    // The hook is loaded once into a local, so a null stored between the test and the call cannot
    // turn this into a call through null.
    if (IGRSleepHook hook = g_SleepHook.load()) {
        hook(ms);
        return;
    }
    platform::SleepMs(ms);
}

uint32_t Now() {
    return g_TickSource();
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Every value is encoded: a name with '&' or '=' cannot add fields to the request.
std::string Encode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of range.
        // Through the cast it gives "%E9", and '&' (0x26) gives "%26".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The parameter keeps the session alive after its list entry is erased. The erase also runs when
// Run was skipped; m_Finished is then still false, and an entry left behind would hold the exit
// wait to its limit.
void SessionThread(std::shared_ptr<CIGRSession> session) {
    // A session posts in the background of the game; one that could not be put below the
    // game's own priority does not run at all.
    if (platform::SetCurrentThreadPriority(platform::ThreadPriority::BelowNormal)) session->Run();
    CSessionList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    std::erase(list.sessions, session);
}

} // namespace

CIGRSession::CIGRSession(IGRSessionStart values) : m_Values(std::move(values)) {}

uint32_t CIGRSession::IntervalMs() const {
    // An interval of 0 (or a few seconds) would post without a pause.
    const uint64_t ms = static_cast<uint64_t>(m_Values.interval) * 1000;
    // The product is 64-bit because 5,000,000 seconds no longer fit 32 bits as milliseconds. An
    // interval of 0 becomes 10000 and 60 becomes 60000; the upper bound 0x7FFFFFFF lets Run double
    // a pause without overflow.
    return static_cast<uint32_t>(std::clamp<uint64_t>(ms, kLeastIntervalMs, 0xFFFFFFFFu / 2));
}

void CIGRSession::RequestStop() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_StopRequested = true;
}

bool CIGRSession::IsStopRequested() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_StopRequested;
}

bool CIGRSession::IsFinished() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Finished;
}

// Reads both flags under one lock. A session listed after the stop call was not asked to stop, so
// the exit wait does not hold for it.
bool CIGRSession::IsDoneForExit() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_StopRequested || m_Finished;
}

std::string CIGRSession::RequestText(const char* command) const {
    if (!IsPostableDestination(m_Values.host, m_Values.path)) return {};
    char text[kRequestBuffer];
    // The strings from Encode live until this statement ends, so their c_str() pointers stay good
    // for the call. The command itself goes in unencoded and has to be plain text already.
    std::snprintf(text, sizeof text, "command=%s&username=%s&igrID=%s&contextID=%s&serviceID=%u", command,
                  Encode(m_Values.userName).c_str(), Encode(m_Values.igrId).c_str(),
                  Encode(m_Values.contextId).c_str(), m_Values.serviceId);
    return text;
}

// Holds no lock during the network call: it reads only the constant m_Values, so RequestStop gets
// through while a post is under way.
bool CIGRSession::Post(const char* command) {
    const std::string text = RequestText(command);
    if (text.empty()) return false;
    return platform::SendPingMessage(m_Values.host.c_str(), m_Values.port, m_Values.path.c_str(),
                                     text.c_str(), text.size());
}

bool CIGRSession::WaitUntil(uint32_t start, uint32_t ms) {
    // Time is measured from the start tick, not by adding up sleeps, so steps that run long do not
    // accumulate. If the time has already passed, only the stop flag is checked.
    while (TickDifference(Now(), start) < ms) {
        if (IsStopRequested()) return false;
        Sleep(kSleepStepMs);
    }
    return !IsStopRequested();
}

void CIGRSession::Run() {
    const uint32_t interval = IntervalMs();
    // A failed request is tried again after a pause that doubles up to the interval.
    uint32_t retry = kFirstRetryMs;
    bool started = false;
    while (!IsStopRequested()) {
        if (Post("IGRSTARTGAME")) {
            m_LastSuccess = Now();
            started = true;
            break;
        }
        if (!WaitUntil(Now(), retry)) break;
        // With an interval of 10000 the pauses run 1000, 2000, 4000, 8000, 10000 and stay there,
        // because 16000 is cut to the interval.
        retry = std::min(retry * 2, interval);
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StartResult = started;
    }
    if (started) {
        retry = kFirstRetryMs;
        uint32_t waitFrom = m_LastSuccess, wait = interval;
        while (!IsStopRequested()) {
            if (!WaitUntil(waitFrom, wait)) break;
            if (Post("IGRHEARTBEAT")) {
                m_LastSuccess = waitFrom = Now();
                wait = interval;
                retry = kFirstRetryMs;
            } else {
                // After a failed heartbeat the wait counts from now with the short pause. The
                // first success puts both the full interval and the 1000 ms first pause back.
                waitFrom = Now();
                wait = retry;
                retry = std::min(retry * 2, interval);
            }
        }
    }
    // Posted before m_Finished is set, so the exit wait covers this request too. It also goes out
    // when a stop came before any start succeeded.
    Post("IGRENDGAME");
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Finished = true;
}

bool IsStorableIGRId(const std::string& id) {
    if (id.empty() || id.size() > kIGRIdLimit) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool IsPostableDestination(const std::string& host, const std::string& path) {
    if (host.empty() || path.empty() || path[0] != '/') return false;
    const bool hostOk = std::all_of(host.begin(), host.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    });
    // Refusing bytes up to 0x20 keeps out line breaks, which could add lines to a request, and a
    // zero byte, which would cut short the c_str() that Post hands on.
    const bool pathOk = std::all_of(path.begin(), path.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c > 0x20 && c != 0x7F;
    });
    return hostOk && pathOk;
}

void SetIGRSleepHook(IGRSleepHook hook) {
    g_SleepHook.store(hook);
}

void CreateIGRListMutex() {
    List();
    platform::InitPingMessages();
}

// The registry write stands before SetIGRId in the chain, so the id in memory changes only once
// the new one has been stored.
void StartIGRSession(const IGRSessionStart& start) {
    // Only an id the login message can carry whole is stored; another keeps the old one, and
    // the session starts all the same.
    if (start.igrId != GetIGRId() && IsStorableIGRId(start.igrId) &&
        platform::RegistrySet(platform::kClientRegistryKey, "noid", start.igrId))
        SetIGRId(start.igrId.c_str());
    SetIGRMode(true);
    auto session = std::make_shared<CIGRSession>(start);
    {
        CSessionList& list = List();
        std::lock_guard<std::mutex> lock(list.mutex);
        // The earlier sessions are not waited for, so their end requests may still be under way
        // when the new start goes out.
        for (const std::shared_ptr<CIGRSession>& earlier : list.sessions)
            earlier->RequestStop();
        // Listed before the thread exists: a worker that ended first would find nothing to erase,
        // and the entry would then stay for good.
        list.sessions.push_back(session);
    }
    // The worker shares the session and runs detached: one still posting when the program
    // ends holds nothing the exit needs.
    try {
        std::thread(SessionThread, session).detach();
    } catch (const std::system_error&) {
        // No worker exists to erase this entry; left in, it would keep the count up and stall the
        // exit wait.
        CSessionList& list = List();
        std::lock_guard<std::mutex> lock(list.mutex);
        std::erase(list.sessions, session);
    }
}

void StopIGRSessions() {
    CSessionList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (const std::shared_ptr<CIGRSession>& session : list.sessions)
        session->RequestStop();
}

void StopIGRSessionsAndWait() {
    StopIGRSessions();
    const uint32_t start = Now();
    for (;;) {
        bool done = true;
        {
            // The list lock is released before the sleep, because workers need it to take
            // themselves off the list.
            CSessionList& list = List();
            std::lock_guard<std::mutex> lock(list.mutex);
            for (const std::shared_ptr<CIGRSession>& session : list.sessions)
                done = done && session->IsDoneForExit();
        }
        if (done || TickDifference(Now(), start) >= kExitWaitMs) return;
        Sleep(CIGRSession::kSleepStepMs);
    }
}

int32_t CountIGRSessions() {
    CSessionList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    return static_cast<int32_t>(list.sessions.size());
}
