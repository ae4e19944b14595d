// qm_make_install OUTDIR: writes a small synthetic installation into OUTDIR.
// qm_make_install --version: prints the version of the installation it writes.
// qm_make_install --help: prints the usage.
#include <cstdio>
#include <cstring>

#include "tools/make_install/install_writer.h"

namespace {

const char kUsage[] = "usage: qm_make_install OUTDIR     write a synthetic installation into OUTDIR\n"
                      "       qm_make_install --version  print the version of the installation it writes\n"
                      "       qm_make_install --help     show this text\n"
                      "A folder whose name starts with '-' is given as ./-name.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%d\n", kSyntheticInstallVersion);
        return 0;
    }
    // An option it does not know is never taken for the folder to write into.
    if (argc == 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "qm_make_install: unknown option %s\n%s", argv[1], kUsage);
        return 2;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!WriteSyntheticInstallation(argv[1])) {
        std::fprintf(stderr, "qm_make_install: could not write the installation into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
