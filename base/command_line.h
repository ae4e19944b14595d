// The program's command line, kept for the modules that read it.
#pragma once

#include <string>
#include <vector>

void SetProgramArguments(int argc, char** argv);
void SetProgramArguments(std::vector<std::string> arguments);
// argv[1..] as given (the program name is left out).
const std::vector<std::string>& GetProgramArguments();
// The value after an option ("-r DIR" or "-rDIR"); empty when the option is absent.
std::string GetOptionValue(const std::string& option);
bool HasOption(const std::string& option);

// What the client's arguments ask for besides running: "--help" (or "-h"), words it does
// not know, and a "-r" without its folder. The folder after "-r" is never taken for one of
// these.
struct ProgramArgumentCheck {
    bool help = false;
    bool installDirMissing = false;
    std::vector<std::string> unknown;
};
ProgramArgumentCheck CheckProgramArguments();
// The text "--help" prints: the client's arguments.
const char* ProgramUsage();
