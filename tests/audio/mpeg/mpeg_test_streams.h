// Helpers shared by the audio decoder tests: the frame writers (tools/make_install), decoding
// with the reference library and running the reference tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "tools/make_install/mpeg_frame_writer.h"

// Decoding with the reference library; empty when it fails. channels and
// rate are filled in. With gapless off the output starts with the first audio
// frame and skips an encoder's information frame.
std::vector<int16_t> DecodeWithReference(const std::vector<uint8_t>& stream, int32_t* channels, int32_t* rate,
                                         const char* decoder = nullptr);

// Runs a shell-free command (argument vector); true on exit status 0.
bool RunTool(const std::vector<std::string>& args);
