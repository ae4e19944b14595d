// The program's own exit-handler stack, so shutdown order is ours to decide
// and a test can follow a fatal path without its process ending.
#include "platform/exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

struct CExitEntry {
    ExitHandler handler = nullptr;
    std::string name;
};

struct CExitState {
    std::mutex mutex;
    std::vector<CExitEntry> stack;
    std::function<void(const char*)> trace;
    ExitFunction exitFunction = nullptr;
    ExitFunction immediateExitFunction = nullptr;
};

// Never destroyed: handlers may still be looked at while static objects go.
CExitState& State() {
    static CExitState* state = new CExitState;
    return *state;
}

std::atomic<bool> g_Running{false};

bool PopHandler(CExitEntry& entry, std::function<void(const char*)>& trace) {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.stack.empty()) return false;
    entry = std::move(state.stack.back());
    state.stack.pop_back();
    trace = state.trace;
    return true;
}

// Each handler leaves the stack before it runs, so a handler that ends the
// program or runs the stack again never sees itself a second time.
void RunRemainingHandlers() {
    CExitEntry entry;
    std::function<void(const char*)> trace;
    while (PopHandler(entry, trace)) {
        if (trace) trace(entry.name.c_str());
        if (entry.handler) entry.handler();
    }
}

} // namespace

void RegisterExitHandler(ExitHandler handler, const char* name) {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    state.stack.push_back(CExitEntry{handler, name ? name : ""});
}

void RunExitHandlers() {
    if (g_Running.exchange(true)) {
        RunRemainingHandlers();
        return;
    }
    struct CResetRunning {
        ~CResetRunning() { g_Running.store(false); }
    } reset;
    RunRemainingHandlers();
}

bool ExitHandlersRunning() {
    return g_Running.load();
}

size_t ExitHandlerCount() {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    return state.stack.size();
}

void SetExitHandlerTrace(std::function<void(const char*)> trace) {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    state.trace = std::move(trace);
}

void ExitProgram(int code) {
    if (g_Running.load()) {
        // A handler asked to end the program: finish the stack once and stop
        // here rather than start the whole exit path again.
        RunRemainingHandlers();
        std::fflush(nullptr);
        ExitImmediately(code);
    }
    RunExitHandlers();
    ExitFunction function;
    {
        CExitState& state = State();
        std::lock_guard lock(state.mutex);
        function = state.exitFunction;
    }
    if (function) function(code);
    std::exit(code);
}

void ExitImmediately(int code) {
    ExitFunction function;
    {
        CExitState& state = State();
        std::lock_guard lock(state.mutex);
        function = state.immediateExitFunction;
    }
    if (function) function(code);
    std::_Exit(code);
}

void SetExitFunction(ExitFunction function) {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    state.exitFunction = function;
}

void SetImmediateExitFunction(ExitFunction function) {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    state.immediateExitFunction = function;
}

void ClearExitHandlers() {
    CExitState& state = State();
    std::lock_guard lock(state.mutex);
    state.stack.clear();
}

} // namespace platform
