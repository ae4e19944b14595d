// Step timings per body: "animinfo.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

bool WriteAnimInfoFile(const std::filesystem::path& dir) {
    CByteWriter out;
    for (int body = 0; body < 1000; ++body) {
        // Bodies 400 and 401 (people) step a little quicker than the rest.
        bool person = body == 400 || body == 401;
        out.U8(person ? 3 : 4).U8(person ? 1 : 2);
    }
    return WriteFileBytes(dir / "animinfo.mul", out.Data());
}
