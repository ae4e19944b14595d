// Art patches sent by a game server: one art entry written over the installed one.
#pragma once

#include <cstdint>
#include <span>

// The number of bytes an art patch writes: a land image's 2048 bytes, a static
// image's own length; never more than the message carries. -1 when the id is
// outside 0 to 0xFFFF.
int32_t ArtPatchLength(int64_t artId, std::span<const uint8_t> data);
// length -1 (0xFFFFFFFF on the wire) removes the entry; otherwise the image in
// `data` (the bytes the message carries) is written.
void ApplyArtPatch(std::span<const uint8_t> data, int64_t artId, int32_t length, int32_t extra);
