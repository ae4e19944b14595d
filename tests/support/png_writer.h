// A small PNG writer and reader for 8-bit RGB images (test pictures).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// width x height RGB triples, rows top first.
bool WritePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgb);
// Reads an 8-bit RGB, non-interlaced PNG (any row filter); false for anything else.
bool ReadPng(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb);
// 16-bit pixels to RGB triples, each 5- or 6-bit channel widened to 8 bits.
std::vector<uint8_t> PixelsToRgb(std::span<const uint16_t> pixels, bool is565);
