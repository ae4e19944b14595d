// Multis: "multi.idx" and "multi.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

std::vector<uint8_t> EncodeMulti(std::span<const MultiRecord> records) {
    CByteWriter out;
    for (const MultiRecord& r : records)
        out.U16(r.graphic).S16(r.x).S16(r.y).S16(r.z).U32(r.flags);
    return out.Take();
}

bool WriteMultiFiles(const std::filesystem::path& dir) {
    using namespace synthetic;
    // Multi 0: a small walled yard of 5 x 5 tiles with an opening in the south wall; the
    // first record stands for the multi item itself.
    std::vector<MultiRecord> house{{kStaticFloor, 0, 0, 0, 0}};
    for (int16_t y = -2; y <= 2; ++y)
        for (int16_t x = -2; x <= 2; ++x) {
            bool edge = x == -2 || x == 2 || y == -2 || y == 2;
            if (edge && !(y == 2 && x == 0))
                house.push_back({kStaticWall, x, y, 0, 1});
            else if (!edge)
                house.push_back({kStaticFloor, x, y, 0, 1});
        }
    CIndexedFileBuilder multis(8);
    multis.SetEntry(0, EncodeMulti(house));
    return multis.Write(dir / "multi.idx", dir / "multi.mul");
}
