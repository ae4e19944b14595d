// The program's own stack of exit handlers, in place of the run-time library's.
// Handlers run in reverse order of registration, once, when the program ends
// through ExitProgram or RunExitHandlers.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

using ExitHandler = void (*)();

void RegisterExitHandler(ExitHandler handler, const char* name);
// Runs and removes every registered handler, newest first. A handler registered
// while the stack runs runs as well. Safe to call again (then it does nothing).
void RunExitHandlers();
bool ExitHandlersRunning();
size_t ExitHandlerCount();

// Called with each handler's name just before it runs (start-up order tests).
void SetExitHandlerTrace(std::function<void(const char*)> trace);

// Runs the exit handlers, then ends the process with the code. Tests replace the
// final step so a fatal path can be checked without ending the test process.
// Called from inside a handler, it runs the handlers still on the stack and ends
// through ExitImmediately (after flushing stdio), never re-entering the exit path.
[[noreturn]] void ExitProgram(int code);
// Ends the process at once with the code, running no handler.
[[noreturn]] void ExitImmediately(int code);

using ExitFunction = void (*)(int code);              // must not return
void SetExitFunction(ExitFunction function);          // nullptr restores std::exit
void SetImmediateExitFunction(ExitFunction function); // nullptr restores std::_Exit

// Forgets every handler without running it (tests only).
void ClearExitHandlers();

} // namespace platform
