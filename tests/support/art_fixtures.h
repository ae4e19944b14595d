// Art, gump-art and hue fixtures for tests: images from a pixel grid (0 is
// transparent) through the installation writer's encoders (suites that use these
// link qm_install_writer; damaged entries are built with its CByteWriter).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/pixel/art.h"

struct CImage;

// A static art entry: header, row offsets, runs of non-zero pixels between gaps.
std::vector<uint8_t> MakeStaticArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels);
// A land art entry (1012 pixels) from a colour function of the diamond's (x, y).
std::vector<uint8_t> MakeLandArt(const std::function<uint16_t(int32_t x, int32_t y)>& colour);

// A gump art entry (rows of colour runs) and the image that points into it.
struct CGumpArtFixture {
    std::vector<uint8_t> bytes;
    int32_t width = 0;
    int32_t height = 0;
    CGumpArt Art() const { return CGumpArt{bytes, width, height}; }
};
CGumpArtFixture MakeGumpArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels);

// A "hues.mul" of 3000 hues; fill(hue, colours, start, end, name) sets each entry.
std::vector<uint8_t> MakeHuesFile(const std::function<void(int32_t hue, uint16_t* colours, uint16_t& start,
                                                           uint16_t& end, char* name)>& fill);
// Ramps that tests recognise: hue n, level k is a colour made from n and k, never 0.
uint16_t FixtureHueColour(int32_t hue, int32_t level);
// Loads MakeHuesFile with FixtureHueColour into g_HueTable.
void LoadFixtureHues();

// The same images put into the data files in memory (the art rows count as present):
// a gump art (width x height pixels, 0 transparent) in place of entry id;
void InstallGumpArt(int32_t id, int32_t width, int32_t height, const std::vector<uint16_t>& pixels);
// a width x height gump art of one colour, with an optional see-through corner square;
void InstallPlainGumpArt(int32_t id, int32_t width, int32_t height, uint16_t colour, int32_t holeSize = 0);
// a static art image in place of art entry id (0x4000 and above).
void InstallStaticArt(int32_t id, int32_t width, int32_t height, const std::vector<uint16_t>& pixels);
// an installation writer's picture in place of gump art entry id (the writers' add
// functions take it: AddHtmlGumpArt(InstallGumpArtImage)).
void InstallGumpArtImage(uint32_t id, const CImage& image);

// The synthetic installation's fonts in place of the installed ones: the ten bitmap fonts and
// the three Unicode fonts (space width 4, no text mode), until RemoveSyntheticFonts.
void InstallSyntheticFonts();
void RemoveSyntheticFonts();
