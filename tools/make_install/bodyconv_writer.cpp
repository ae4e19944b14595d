// Body conversions: "bodyconv.def".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

bool WriteBodyConversionFile(const std::filesystem::path& dir) {
    // No extra animation sets are installed, so no body is converted into one.
    return WriteTextFile(dir / "bodyconv.def", "# body  set1  set2  set3\n");
}
