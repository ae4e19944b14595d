// Patch files of the first facet and their lists: "mapdif0.mul", "mapdifl0.mul",
// "stadifi0.mul", "stadif0.mul", "stadifl0.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

bool WritePatchFiles(const std::filesystem::path& dir) {
    using namespace synthetic;
    // Two map blocks become snow fields, one statics block a grid of crates.
    CByteWriter mapPatches, mapList;
    for (int by = kPatchedMapBlockY; by < kPatchedMapBlockY + 2; ++by) {
        MapCell cells[64];
        for (MapCell& cell : cells)
            cell = {kLandSnow, 0};
        mapPatches.Bytes(EncodeMapBlock(cells));
        mapList.U32(BlockNumber(kPatchedMapBlockX, by));
    }
    std::vector<StaticRecord> crates;
    for (uint8_t y = 1; y < 8; y += 2)
        for (uint8_t x = 1; x < 8; x += 2)
            crates.push_back({kStaticCrate, x, y, 0, 0});
    CIndexedFileBuilder staticsPatches;
    staticsPatches.SetEntry(0, EncodeStaticsBlock(crates));
    CByteWriter staticsList;
    staticsList.U32(BlockNumber(kPatchedStaticsBlockX, kPatchedStaticsBlockY));

    return WriteFileBytes(dir / "mapdif0.mul", mapPatches.Data()) &&
           WriteFileBytes(dir / "mapdifl0.mul", mapList.Data()) &&
           staticsPatches.Write(dir / "stadifi0.mul", dir / "stadif0.mul") &&
           WriteFileBytes(dir / "stadifl0.mul", staticsList.Data());
}
