#include "mpeg_test_streams.h"

#include <fstream>
#include <iterator>
#include <mpg123.h>
#include <spawn.h>
#include <sys/wait.h>

#include "audio/mpeg/mpeg_huffman_tables.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>

extern char** environ;

void CTestBitWriter::Put(uint32_t value, int32_t bits) {
    for (int32_t i = bits - 1; i >= 0; --i) {
        if (m_Bits % 8 == 0) m_Bytes.push_back(0);
        if ((value >> i) & 1) m_Bytes.back() |= static_cast<uint8_t>(0x80 >> (m_Bits % 8));
        ++m_Bits;
    }
}

void CTestBitWriter::PadTo(size_t bytes) {
    while (m_Bytes.size() < bytes) m_Bytes.push_back(0);
    m_Bits = m_Bytes.size() * 8;
}

void PutMpeg1Header(CTestBitWriter& w, uint32_t layerBits, bool crc, uint32_t bitrateIndex, int32_t mode,
                    int32_t modeExtension) {
    // sync, MPEG-1, layer, protection, bitrate, 48000 Hz (01), no padding, private 0
    w.Put(0xFFF, 12);
    w.Put(1, 1);
    w.Put(layerBits, 2);
    w.Put(crc ? 0 : 1, 1);
    w.Put(bitrateIndex, 4);
    w.Put(1, 2);
    w.Put(0, 2);
    w.Put(static_cast<uint32_t>(mode), 2);
    w.Put(static_cast<uint32_t>(modeExtension), 2);
    w.Put(0, 4); // copyright, original, emphasis
}

std::vector<uint8_t> WriteLayer1Frame(const SLayer1FrameSpec& layout) {
    CTestBitWriter w;
    // Layer I at 384 kbit/s (bitrate index 12).
    PutMpeg1Header(w, 3, layout.Crc, 12, layout.Mode, layout.ModeExtension);
    if (layout.Crc) w.Put(layout.CrcWord, 16);
    const int32_t channels = layout.Mode == 3 ? 1 : 2;
    const int32_t bound = layout.Mode == 1 ? 4 * (layout.ModeExtension + 1) : 32;
    for (int32_t sb = 0; sb < 32; ++sb) {
        if (sb < bound)
            for (int32_t c = 0; c < channels; ++c) w.Put(layout.Allocation[sb][c], 4);
        else
            w.Put(layout.Allocation[sb][0], 4);
    }
    auto alloc = [&](int32_t sb, int32_t c) { return sb < bound ? layout.Allocation[sb][c] : layout.Allocation[sb][0]; };
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (alloc(sb, c)) w.Put(layout.Scale[sb][c], 6);
    for (int32_t b = 0; b < 12; ++b) {
        for (int32_t sb = 0; sb < 32; ++sb) {
            const int32_t readers = sb < bound ? channels : 1;
            for (int32_t c = 0; c < readers; ++c)
                if (alloc(sb, c)) w.Put(layout.Codes[b][sb][c], alloc(sb, c) + 1);
        }
    }
    if (w.BitCount() > 384 * 8) return {};
    w.PadTo(384);
    return w.Bytes();
}

namespace {

constexpr int16_t kLongBands48[23] = {0,  4,  8,  12, 16, 20, 24, 30, 36, 42, 50, 60,
                                      72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576};

const SHuffmanCodeTable* CodeTable(int32_t id) {
    for (const SHuffmanCodeTable& t : kHuffmanCodeTables)
        if (t.Id == id) return &t;
    return nullptr;
}

// Table 15 for values up to 15; the linbits tables 24.. for larger ones.
int32_t ChooseTable(int32_t maxValue, int32_t* linbits) {
    static const int32_t kLin[8] = {4, 5, 6, 7, 8, 9, 11, 13};
    *linbits = 0;
    if (maxValue <= 15) return 15;
    for (int32_t i = 0; i < 8; ++i) {
        if (maxValue - 15 < (1 << kLin[i])) {
            *linbits = kLin[i];
            return 24 + i;
        }
    }
    *linbits = 13;
    return 31;
}

void PutPair(CTestBitWriter& w, int32_t select, int32_t linbits, int32_t x, int32_t y) {
    const SHuffmanCodeTable* t = CodeTable(select >= 24 ? 24 : select);
    const int32_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const int32_t cx = linbits ? std::min(ax, 15) : ax, cy = linbits ? std::min(ay, 15) : ay;
    const int32_t index = cx * t->Dim + cy;
    w.Put(t->Codes[index], t->Lengths[index]);
    if (linbits && cx == 15) w.Put(static_cast<uint32_t>(ax - 15), linbits);
    if (ax) w.Put(x < 0 ? 1 : 0, 1);
    if (linbits && cy == 15) w.Put(static_cast<uint32_t>(ay - 15), linbits);
    if (ay) w.Put(y < 0 ? 1 : 0, 1);
}

struct SSideEntry {
    int32_t Part23 = 0;
    int32_t BigValues = 0;
    int32_t Table = 0;
};

} // namespace

std::vector<uint8_t> WriteLayer3Frame(const SLayer3FrameSpec& layout) {
    static const uint8_t kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    static const uint8_t kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};
    const int32_t channels = layout.Mode == 3 ? 1 : 2;
    CTestBitWriter main;
    SSideEntry side[2][2];
    for (int32_t gr = 0; gr < 2; ++gr) {
        for (int32_t c = 0; c < channels; ++c) {
            const SLayer3GranuleSpec& g = layout.Granules[gr][c];
            const size_t start = main.BitCount();
            const int32_t s1 = kSlen1[g.ScalefacCompress & 15], s2 = kSlen2[g.ScalefacCompress & 15];
            if (g.BlockType == 2) {
                if (g.MixedBlock)
                    for (int32_t b = 0; b < 8; ++b) main.Put(static_cast<uint32_t>(g.Long[b]), s1);
                for (int32_t b = g.MixedBlock ? 3 : 0; b < 12; ++b)
                    for (int32_t w = 0; w < 3; ++w) main.Put(static_cast<uint32_t>(g.Short[w][b]), b < 6 ? s1 : s2);
            } else {
                for (int32_t b = 0; b < 21; ++b) main.Put(static_cast<uint32_t>(g.Long[b]), b < 11 ? s1 : s2);
            }
            int32_t last = -1, maxValue = 0;
            for (int32_t i = 0; i < 576; ++i) {
                if (g.Values[i]) last = i;
                maxValue = std::max(maxValue, g.Values[i] < 0 ? -g.Values[i] : g.Values[i]);
            }
            int32_t linbits;
            const int32_t table = last < 0 ? 0 : ChooseTable(maxValue, &linbits);
            const int32_t bigValues = (last + 2) / 2;
            for (int32_t i = 0; table && i < 2 * bigValues; i += 2) PutPair(main, table, linbits, g.Values[i], g.Values[i + 1]);
            side[gr][c] = {static_cast<int32_t>(main.BitCount() - start), bigValues, table};
        }
    }
    CTestBitWriter w;
    // Layer III at 320 kbit/s (bitrate index 14).
    PutMpeg1Header(w, 1, false, 14, layout.Mode, layout.ModeExtension);
    w.Put(0, 9); // main_data_begin
    w.Put(0, channels == 1 ? 5 : 3);
    for (int32_t c = 0; c < channels; ++c) w.Put(0, 4); // scfsi
    for (int32_t gr = 0; gr < 2; ++gr) {
        for (int32_t c = 0; c < channels; ++c) {
            const SLayer3GranuleSpec& g = layout.Granules[gr][c];
            const SSideEntry& s = side[gr][c];
            w.Put(static_cast<uint32_t>(s.Part23), 12);
            w.Put(static_cast<uint32_t>(s.BigValues), 9);
            w.Put(static_cast<uint32_t>(g.GlobalGain), 8);
            w.Put(static_cast<uint32_t>(g.ScalefacCompress), 4);
            if (g.BlockType != 0) {
                w.Put(1, 1);
                w.Put(static_cast<uint32_t>(g.BlockType), 2);
                w.Put(static_cast<uint32_t>(g.MixedBlock), 1);
                w.Put(static_cast<uint32_t>(s.Table), 5);
                w.Put(static_cast<uint32_t>(s.Table), 5);
                for (int32_t k = 0; k < 3; ++k) w.Put(static_cast<uint32_t>(g.SubblockGain[k]), 3);
            } else {
                w.Put(0, 1);
                for (int32_t k = 0; k < 3; ++k) w.Put(static_cast<uint32_t>(s.Table), 5);
                w.Put(15, 4); // region0_count
                w.Put(7, 3);  // region1_count
            }
            w.Put(0, 1); // preflag
            w.Put(static_cast<uint32_t>(g.ScalefacScale), 1);
            w.Put(0, 1); // count1 table A (no count1 values are written)
        }
    }
    const size_t sideBytes = w.Bytes().size();
    if (sideBytes + main.Bytes().size() > 960) return {};
    std::vector<uint8_t> frame = w.Bytes();
    frame.insert(frame.end(), main.Bytes().begin(), main.Bytes().end());
    frame.resize(960, 0);
    (void)kLongBands48;
    return frame;
}

namespace {

std::vector<int16_t> DecodeHandle(mpg123_handle* mh, int32_t* channels, int32_t* rate) {
    std::vector<int16_t> out;
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(mh, buffer, sizeof(buffer), &done);
        if (done >= 2) {
            const size_t old = out.size();
            out.resize(old + done / 2);
            std::memcpy(out.data() + old, buffer, done & ~size_t{1});
        }
        if (r == MPG123_NEW_FORMAT || (r == MPG123_OK)) continue;
        break;
    }
    long r = 0;
    int c = 0, e = 0;
    mpg123_getformat(mh, &r, &c, &e);
    *channels = c;
    *rate = static_cast<int32_t>(r);
    return out;
}

mpg123_handle* NewHandle(const char* decoder) {
    static const bool s_Init = (mpg123_init(), true);
    (void)s_Init;
    int err = 0;
    mpg123_handle* mh = mpg123_new(decoder, &err);
    if (!mh) return nullptr;
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(mh);
    static const long kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : kRates) mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return mh;
}

} // namespace

std::vector<int16_t> DecodeWithReference(const std::vector<uint8_t>& stream, int32_t* channels, int32_t* rate,
                                         const char* decoder) {
    mpg123_handle* mh = NewHandle(decoder);
    if (!mh) return {};
    std::vector<int16_t> out;
    if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, stream.data(), stream.size()) == MPG123_OK)
        out = DecodeHandle(mh, channels, rate);
    mpg123_delete(mh);
    return out;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    // read() reports a failed read in the stream's state; a stream iterator would throw.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char block[4096];
    while (in.read(block, sizeof block), in.gcount() > 0)
        bytes.insert(bytes.end(), block, block + in.gcount());
    return bytes;
}

bool RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
