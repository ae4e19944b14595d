/*
 * Keeps the program's arguments in one global list, which the lookups scan afresh on every call.
 * Until SetProgramArguments has run the list is empty and no option is found; a later call
 * replaces it whole.
 */
#include "base/command_line.h"

namespace {
std::vector<std::string> g_ProgramArguments;
}

void SetProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    // A null entry becomes an empty argument, so the ones after it keep their positions.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    SetProgramArguments(std::move(arguments));
}

void SetProgramArguments(std::vector<std::string> arguments) {
    g_ProgramArguments = std::move(arguments);
}

// The reference is to the global list itself, so a later SetProgramArguments changes what the
// caller sees.
const std::vector<std::string>& GetProgramArguments() {
    return g_ProgramArguments;
}

std::string GetOptionValue(const std::string& option) {
    for (size_t i = 0; i < g_ProgramArguments.size(); ++i) {
        const std::string& arg = g_ProgramArguments[i];
        // The first match wins: "-r A -r B" gives "A". An option standing last gives the same
        // empty result as an absent one.
        if (arg == option)
            return i + 1 < g_ProgramArguments.size() ? g_ProgramArguments[i + 1] : std::string();
        if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0)
            return arg.substr(option.size());
    }
    return {};
}

ProgramArgumentCheck CheckProgramArguments() {
    ProgramArgumentCheck check;
    const std::vector<std::string>& arguments = g_ProgramArguments;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            check.help = true;
        } else if (arg == "-r") {
            if (i + 1 < arguments.size())
                ++i; // the folder
            else
                check.installDirMissing = true;
        } else if (arg.size() > 2 && arg.compare(0, 2, "-r") == 0) {
            // "-rDIR"
        } else if (arg != "--headless") {
            check.unknown.push_back(arg);
        }
    }
    return check;
}

const char* ProgramUsage() {
    return "usage: quellmoor [-r DIR] [--headless]\n"
           "  -r DIR      the installation's folder (without it: the folder of \"ExePath\" in the\n"
           "              registry store, $XDG_CONFIG_HOME/quellmoor/registry)\n"
           "  --headless  run without a window, sound or display (also QM_PLATFORM=headless)\n"
           "  -h, --help  show this text and end\n";
}

// Compares whole arguments: "-rDIR" does not count as "-r" here, though GetOptionValue finds a
// value in it.
bool HasOption(const std::string& option) {
    for (const std::string& arg : g_ProgramArguments)
        if (arg == option) return true;
    return false;
}
