// The installation's starting settings: "qm.cfg" and "macros.txt", which the client reads until
// the player has copies of their own (and from which its first writes start).
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

bool WriteStartingSettingsFiles(const std::filesystem::path& dir) {
    // The first start plays the intro, and the tip of the day comes at login until the player
    // ticks "Don't show again".
    const char* const settings = "ClientFirstLaunch=yes\r\n"
                                 "ShowTips=yes\r\n";
    // Alt+M opens the messenger's mail; the options' macro page binds it anew.
    const char* const macros = "M 0 1 0\n"
                               "Open Mail\n"
                               "########\n";
    return WriteTextFile(dir / "qm.cfg", settings) && WriteTextFile(dir / "macros.txt", macros);
}
