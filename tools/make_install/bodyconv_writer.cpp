// Body conversions: "bodyconv.def".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

bool WriteBodyConversionFile(const std::filesystem::path& dir) {
    // Only the always-present third set is installed: the lines name the first two sets
    // (which are absent), so no body is drawn from another set.
    return WriteTextFile(dir / "bodyconv.def", "# body  set1  set2  set3\n"
                                               "\n"
                                               "401\t-1\t12\t-1\n"
                                               "402\t17\t-1\t-1\n");
}
