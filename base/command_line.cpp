#include "base/command_line.h"

namespace {
std::vector<std::string> g_ProgramArguments;
}

void SetProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    SetProgramArguments(std::move(arguments));
}

void SetProgramArguments(std::vector<std::string> arguments) { g_ProgramArguments = std::move(arguments); }

const std::vector<std::string>& GetProgramArguments() { return g_ProgramArguments; }

std::string GetOptionValue(const std::string& option) {
    for (size_t i = 0; i < g_ProgramArguments.size(); ++i) {
        const std::string& arg = g_ProgramArguments[i];
        if (arg == option) return i + 1 < g_ProgramArguments.size() ? g_ProgramArguments[i + 1] : std::string();
        if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0) return arg.substr(option.size());
    }
    return {};
}

bool HasOption(const std::string& option) {
    for (const std::string& arg : g_ProgramArguments)
        if (arg == option) return true;
    return false;
}
