// Map blocks of the first facet: "map0.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

std::vector<uint8_t> EncodeMapBlock(std::span<const MapCell, 64> cells) {
    CByteWriter out;
    // The header word stays zero; with the 64 cells of 3 bytes behind it a block is 196 bytes.
    out.U32(0);
    for (const MapCell& cell : cells)
        out.U16(cell.landId).S8(cell.z);
    return out.Take();
}

bool WriteMapFiles(const std::filesystem::path& dir) {
    CByteWriter map;
    // The file order is column by column, so by has to stay the inner loop.
    for (int bx = 0; bx < synthetic::kMapColumns; ++bx)
        for (int by = 0; by < synthetic::kFacet0BlocksY; ++by) {
            MapCell cells[64];
            // Cells run row by row: i = 10 is x 2, y 1.
            for (int i = 0; i < 64; ++i)
                cells[i] = synthetic::LandAt(bx * 8 + i % 8, by * 8 + i / 8);
            map.Bytes(EncodeMapBlock(cells));
        }
    return WriteFileBytes(dir / "map0.mul", map.Data());
}
