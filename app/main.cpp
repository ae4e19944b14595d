// Process entry: runs the client, then the exit handlers, like returning from
// the program's main function would.
#include "app/startup.h"
#include "platform/exit.h"

int main(int argc, char** argv) {
    platform::ExitProgram(WinMain(argc, argv));
}
