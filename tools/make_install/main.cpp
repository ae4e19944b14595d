// qm_make_install OUTDIR: writes a small synthetic installation into OUTDIR.
// qm_make_install --version: prints the version of the installation it writes.
#include <cstdio>
#include <cstring>

#include "tools/make_install/install_writer.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%d\n", kSyntheticInstallVersion);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: qm_make_install OUTDIR\n       qm_make_install --version\n");
        return 2;
    }
    if (!WriteSyntheticInstallation(argv[1])) {
        std::fprintf(stderr, "qm_make_install: could not write the installation into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
