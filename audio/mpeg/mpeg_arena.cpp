// First-fit arena with its entry table growing down from the end of the block.
#include "audio/mpeg/mpeg_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/mpeg/mpeg_decoder.h"

namespace {

// Carves 16-byte aligned blocks out of one caller-supplied buffer and builds decoders and their
// float sample sources in them. The header sits at the start of the buffer, the blocks follow it,
// and the table of entries grows down towards them from the end. DecoderArenaInit has to run
// first, since allocation returns null without an arena. Channel 0 of a sample source allocates a
// context and a decoder here, and the other channels borrow that context through s_LastContext.
// Nothing in this code locks the shared state.
struct SArenaEntry {
    int32_t Offset;
    int32_t Size;
};

struct SArenaHeader {
    uint8_t* Base;
    SArenaEntry* Entries; // entry 0; entry -1, -2, ... lie below it
    int32_t Size;
    // Offset from Base of the table's next free slot; it drops by one entry with each allocation
    // and rises again with each free.
    int32_t Limit;
    // Smallest distance seen between the end of a newly placed block and Limit.
    int32_t LowWater;
    int32_t Count; // minus the number of entries in use
};

SArenaHeader* s_Arena = nullptr;
SFloatSourceContext* s_LastContext = nullptr;

constexpr int32_t kAlign = 16;

SArenaEntry& EntryAt(SArenaHeader* arena, int32_t i) {
    return *(arena->Entries - i);
}

} // namespace

// The header is built inside block, so block must be aligned for it and outlive every use of the
// arena. A refused block leaves no current arena.
void DecoderArenaInit(void* block, int32_t size) {
    s_Arena = nullptr;
    if (!block || size < static_cast<int32_t>(sizeof(SArenaHeader)) + 64) return;
    auto* start = static_cast<uint8_t*>(block);
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) + sizeof(SArenaHeader);
    auto* base = reinterpret_cast<uint8_t*>((first + kAlign - 1) & ~uintptr_t{kAlign - 1});
    // The entry table needs 4-byte alignment at the end of the block.
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~uintptr_t{3};
    auto* arena = new (block) SArenaHeader;
    arena->Base = base;
    arena->Entries = reinterpret_cast<SArenaEntry*>(end - sizeof(SArenaEntry));
    arena->Size = size;
    // Room is kept for the next entry of the table.
    arena->Limit = static_cast<int32_t>(end - sizeof(SArenaEntry) - reinterpret_cast<uintptr_t>(base));
    arena->LowWater = size;
    arena->Count = 0;
    s_Arena = arena;
}

void* DecoderArenaAlloc(int32_t size) {
    SArenaHeader* arena = s_Arena;
    if (!arena || size < 0) return nullptr;
    size = (size + kAlign - 1) & ~(kAlign - 1);
    const int32_t used = -arena->Count;
    // The table grows by one entry: every block must still end below it.
    const int32_t newLimit = arena->Limit - static_cast<int32_t>(sizeof(SArenaEntry));
    // Checked before the search, because a larger table would run into the highest block even if
    // the new one fitted an earlier gap.
    int32_t highest = 0;
    for (int32_t i = 0; i < used; ++i)
        highest = std::max(highest, EntryAt(arena, i).Offset + EntryAt(arena, i).Size);
    if (highest > newLimit) return nullptr;
    // Gap i lies between the end of entry i - 1 and the start of entry i, the last one reaching to
    // the limit. This relies on the entries being sorted by offset, so the new entry is inserted
    // at i rather than appended.
    for (int32_t i = 0; i <= used; ++i) {
        const int32_t start = i == 0 ? 0 : EntryAt(arena, i - 1).Offset + EntryAt(arena, i - 1).Size;
        int32_t stop = i < used ? EntryAt(arena, i).Offset : arena->Limit;
        stop = std::min(stop, newLimit);
        if (stop - start < size) continue;
        for (int32_t j = used; j > i; --j)
            EntryAt(arena, j) = EntryAt(arena, j - 1);
        EntryAt(arena, i) = {start, size};
        arena->Count -= 1;
        arena->Limit = newLimit;
        arena->LowWater = std::min(arena->LowWater, arena->Limit - (start + size));
        return arena->Base + start;
    }
    return nullptr;
}

// Only the exact pointer handed out matches an entry; another one changes nothing. Free space is
// not recorded, so neighbouring gaps merge as soon as the entry is gone.
void DecoderArenaFree(void* pointer) {
    SArenaHeader* arena = s_Arena;
    if (!arena || !pointer) return;
    const intptr_t offset = static_cast<uint8_t*>(pointer) - arena->Base;
    const int32_t used = -arena->Count;
    for (int32_t i = 0; i < used; ++i) {
        if (EntryAt(arena, i).Offset != offset) continue;
        for (int32_t j = i; j + 1 < used; ++j)
            EntryAt(arena, j) = EntryAt(arena, j + 1);
        arena->Count += 1;
        arena->Limit += static_cast<int32_t>(sizeof(SArenaEntry));
        return;
    }
}

int32_t DecoderArenaPeakPercent() {
    const SArenaHeader* arena = s_Arena;
    if (!arena || arena->Size <= 0) return 0;
    // The 64-bit product can't overflow. With Size 1000 and LowWater 250 this gives 75.
    return static_cast<int32_t>((int64_t{arena->Size} - arena->LowWater) * 100 / arena->Size);
}

// Throws instead of returning null, which CreateFloatSampleSource relies on to catch a full arena.
// Sizes beyond int32_t are refused before the cast could make them negative.
void* CMpegAudioDecoder::operator new(size_t size) {
    void* block = size <= 0x7FFFFFFF ? DecoderArenaAlloc(static_cast<int32_t>(size)) : nullptr;
    if (!block) throw std::bad_alloc();
    return block;
}

void CMpegAudioDecoder::operator delete(void* block) {
    DecoderArenaFree(block);
}

namespace {

int32_t FloatSourcePositionOf(CFloatSampleSource* source) {
    return source->Position;
}

// Channel 0 owns the context, so closing another channel does nothing. The decoder goes first
// because its pointer is stored in the context, and clearing Context makes a second close
// harmless.
void FloatSourceCloseImpl(CFloatSampleSource* source) {
    if (source->Channel != 0 || !source->Context) return;
    SFloatSourceContext* context = source->Context;
    if (context->Decoder) {
        context->Decoder->Close();
        delete context->Decoder;
    }
    if (s_LastContext == context) s_LastContext = nullptr;
    DecoderArenaFree(context);
    source->Context = nullptr;
}

// Channel 0 refills the shared buffer and the other channels only pick from it, so each round must
// read channel 0 first and use the same count. With Total 1000, Position 900 and count 256, 100
// samples and 156 zeros are delivered and the result is 1; the next call returns -1.
int32_t FloatSourceReadImpl(CFloatSampleSource* source, int32_t count, int32_t, float* out) {
    if (source->Position >= source->Total) {
        if (source->Close) source->Close(source);
        return -1;
    }
    count = std::max(count, 0);
    // The shared buffer holds 4096 samples of all channels together.
    const int32_t capacity = 4096 / source->Stride;
    const int32_t n = std::min({count, source->Total - source->Position, capacity});
    source->Position += n;
    SFloatSourceContext* context = source->Context;
    if (context && source->Channel == 0 && context->Decoder)
        context->Decoder->ReadPcm(context->Pcm, n * 2 * source->Stride);
    for (int32_t i = 0; i < n; ++i)
        out[i] = context ? static_cast<float>(context->Pcm[source->Channel + i * source->Stride]) : 0.0f;
    for (int32_t i = n; i < count; ++i)
        out[i] = 0.0f;
    return 1;
}

} // namespace

bool CreateFloatSampleSource(CFloatSampleSource* source, int16_t channel, SFloatSourceParams* params) {
    if (!source || !params) return false;
    *source = CFloatSampleSource{};
    source->Channel = channel;
    source->Stride = std::clamp(params->Channels, 1, 2);
    source->Read = FloatSourceReadImpl;
    source->Close = FloatSourceCloseImpl;
    source->Total = std::max(params->TotalSamples, 0);
    params->PositionCallback = FloatSourcePositionOf;
    // A Total of 0 makes the first Read report the end.
    if (channel < 0 || channel >= source->Stride) {
        source->Total = 0;
        return false;
    }
    if (channel != 0) {
        source->Context = s_LastContext;
        return source->Context != nullptr;
    }
    auto* context = static_cast<SFloatSourceContext*>(DecoderArenaAlloc(sizeof(SFloatSourceContext)));
    if (!context) return false;
    // Arena memory comes uninitialised.
    std::memset(context, 0, sizeof(*context));
    try {
        context->Decoder = new CMpegAudioDecoder();
    } catch (const std::bad_alloc&) {
        DecoderArenaFree(context);
        return false;
    }
    // Set before Open is tried: if Open fails, the source still holds context and decoder, and
    // Close is needed to release them.
    s_LastContext = context;
    source->Context = context;
    return context->Decoder->Open(params->Data, params->DataLength) == 0;
}
