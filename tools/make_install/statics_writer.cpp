// Statics blocks of the first facet: "staidx0.mul" and "statics0.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

// Each record takes 7 bytes (2 + 1 + 1 + 1 + 2) and no count is written, so the number of statics
// follows from the block's length.
std::vector<uint8_t> EncodeStaticsBlock(std::span<const StaticRecord> records) {
    CByteWriter out;
    for (const StaticRecord& r : records)
        out.U16(r.graphic).U8(r.x).U8(r.y).S8(r.z).U16(r.hue);
    return out.Take();
}

bool WriteStaticsFiles(const std::filesystem::path& dir) {
    // Takes the block count of the whole facet, although the loop visits just the first
    // kStaticsRows rows of each column.
    CIndexedFileBuilder statics(synthetic::kMapColumns * synthetic::kFacet0BlocksY);
    for (int bx = 0; bx < synthetic::kMapColumns; ++bx)
        for (int by = 0; by < synthetic::kStaticsRows; ++by) {
            std::vector<StaticRecord> records = synthetic::StaticsOfBlock(bx, by);
            // A block without statics gets no SetEntry call, rather than an empty record.
            if (!records.empty())
                statics.SetEntry(synthetic::BlockNumber(bx, by), EncodeStaticsBlock(records));
        }
    return statics.Write(dir / "staidx0.mul", dir / "statics0.mul");
}
