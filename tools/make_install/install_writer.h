// Writers of a synthetic installation: one writer per file format, each in its own source
// file, plus encoders that tests use to build single fixture records and files.
//
// To add a format: put its encoder and its Write...Files function in a new source file,
// declare both here, call the writer from WriteSyntheticInstallation and raise
// kSyntheticInstallVersion so that existing installations are written again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Raised whenever the written installation changes.
inline constexpr int kSyntheticInstallVersion = 43;
// The file in the installation folder that holds the version it was written with.
inline constexpr const char* kSyntheticVersionFile = "synthetic.version";

// A picture of 15-bit pixels; 0 is transparent.
struct CImage {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    CImage() = default;
    CImage(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void FillRect(int x, int y, int w, int h, uint16_t colour);
};

// Land art: the 44 x 44 diamond of the image, 1012 pixels row by row.
std::vector<uint8_t> EncodeLandArt(const CImage& image);
// Static art: run-length rows with transparent gaps.
std::vector<uint8_t> EncodeStaticArt(const CImage& image);
// Gump art: run-length rows of single-colour runs; the index extra word is GumpArtExtra.
std::vector<uint8_t> EncodeGumpArt(const CImage& image);
inline int32_t GumpArtExtra(const CImage& image) {
    return (image.width << 16) | image.height;
}
// The cursor images: static art (art index) kCursorArtFirst + n for n from 0 to 38; images 0
// to 22 are the war-mode set, 23 to 38 the peace-mode one. Each marks its hot spot with the
// marker colour in its top row (at the hot spot's column) and in its left column (at its row).
inline constexpr uint32_t kCursorArtFirst = 0x6053;
inline constexpr int kCursorArtCount = 39;
inline constexpr int kCursorPeaceImages = 23;
inline constexpr uint16_t kCursorHotSpotMarker = 0x3E0;
struct CCursorArtImage {
    CImage image;
    int hotX = 0;
    int hotY = 0;
};
CCursorArtImage SyntheticCursorImage(int n);
// Texture: raw rows of 64 or 128 pixels.
std::vector<uint8_t> EncodeTexture(const CImage& image);

struct MapCell {
    uint16_t landId = 0;
    int8_t z = 0;
};
// One 196-byte map block; cells in index order (x & 7) + (y & 7) * 8.
std::vector<uint8_t> EncodeMapBlock(std::span<const MapCell, 64> cells);

struct StaticRecord {
    uint16_t graphic = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    int8_t z = 0;
    uint16_t hue = 0;
};
std::vector<uint8_t> EncodeStaticsBlock(std::span<const StaticRecord> records);

struct MultiRecord {
    uint16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint32_t flags = 1;
};
std::vector<uint8_t> EncodeMulti(std::span<const MultiRecord> records);

// An animation entry: a 256-colour palette and frames of palette indexes (index 0 is not
// drawn); centre is the frame's anchor point inside the image.
struct AnimationFrame {
    int centreX = 0;
    int centreY = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indexes; // width * height
};
std::vector<uint8_t> EncodeAnimation(std::span<const uint16_t, 256> palette,
                                     std::span<const AnimationFrame> frames);

// The animated figures of the installation, with the animation numbers they are stored under.
enum SyntheticFigure : int {
    kFigureHuman = 400, // walk 0, run 2, stand 4, fidgets 5 and 6, war stand 7, war walk 15, deaths 21
                        // and 22, mounted 23 to 25
    kFigureCloak = 500, // worn in layer 20 by the human; the same actions
    kFigureHorse = 200, // the mount (any mount graphic not in the mount table): walk 0, run 1, stand 2,
                        // deaths 5, 8 and 12, fidgets 9 and 10
    kFigureMonster = 1, // walk 0, stand 1, deaths 2 and 3, fidgets 17 and 18
};
struct SyntheticAnimation {
    int32_t entry;
    std::vector<uint8_t> bytes;
};
// Every animation entry the installation holds (each figure's actions in the five stored
// directions; the other three are drawn mirrored).
std::vector<SyntheticAnimation> MakeSyntheticAnimations();
// The "mobtypes.txt" that goes with them.
std::string SyntheticMobTypes();

// A sound entry: the 40-byte header (a name) and 16-bit mono samples.
std::vector<uint8_t> EncodeSound(std::string_view name, std::span<const int16_t> samples);
// One skill entry: the use-button flag and the name.
std::vector<uint8_t> EncodeSkill(bool usable, std::string_view name);

struct LandTileInfo {
    uint32_t flags = 0;
    uint16_t textureId = 0;
    std::string name;
};
struct StaticTileInfo {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint32_t data1 = 0;
    uint16_t animation = 0;
    uint16_t hue = 0;
    uint16_t data3 = 0;
    uint8_t height = 0;
    std::string name;
};
// The whole tile data file; ids missing from the spans stay zero.
std::vector<uint8_t> EncodeTiledata(std::span<const LandTileInfo> land,
                                    std::span<const StaticTileInfo> statics);
inline constexpr size_t kTiledataFileSize = 1036288;

// "palette.mul": 256 colours of 8-bit red, green and blue; colours missing from the span
// are black.
struct PaletteColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
inline constexpr size_t kPaletteFileColours = 256;
std::vector<uint8_t> EncodePalette(std::span<const PaletteColour> colours);
// Colour n of the installation's palette.
PaletteColour SyntheticPaletteColour(int index);

// IFF blocks: a chunk (padded to an even size) and a FORM around children.
std::vector<uint8_t> EncodeIffChunk(std::string_view tag, std::span<const uint8_t> data);
std::vector<uint8_t> EncodeIffForm(std::string_view formType, std::span<const uint8_t> children);

// Cliloc files: localized texts by number.
struct ClilocEntry {
    int32_t id = 0;
    std::string text; // UTF-8
};
std::vector<uint8_t> EncodeCliloc(std::span<const ClilocEntry> entries);
// A text of a table by number.
struct CNumberedText {
    int32_t id = 0;
    std::string_view text; // UTF-8
};
// The written cliloc texts of a language ("enu", "deu"), ascending by number; empty for another.
std::span<const CNumberedText> SyntheticClilocTexts(std::string_view language);
// The names of things by graphic: the localized text kClilocGraphicNames + graphic.
inline constexpr int32_t kClilocGraphicNames = 1020000;
// Everything the installation's "cliloc.enu" holds, ascending by number: the English texts
// and the name of every static that the tile data names.
std::vector<ClilocEntry> SyntheticEnglishCliloc();

// IFF string tables and the language list.
struct StringTableEntry {
    std::u16string text;
    int32_t firstId = 0, lastId = 0;      // TIME
    int32_t x = 0, y = 0;                 // POSN
    int32_t red = 0, green = 0, blue = 0; // COLR
    int32_t font = 0;                     // FONT
    std::vector<int32_t> keys;            // TKEY
};
struct StringTableDesc {
    std::string languageCode;
    std::string fileIdentity;
    bool wide = false; // UTF-16 texts instead of 8-bit ones
    std::vector<StringTableEntry> strings;
    bool withIdRanges = false;
    bool withLayout = false;
    bool withKeys = false;
};
std::vector<uint8_t> EncodeStringTable(const StringTableDesc& table);
struct LanguageEntry {
    std::string code;
    uint32_t id = 0;
    std::string name;
    std::string region;
};
std::vector<uint8_t> EncodeLanguageList(std::span<const LanguageEntry> languages);

// The whole installation: every required data file, the optional patch files and their
// lists, tile data, the ".def" alias files, "bodyconv.def", "animinfo.mul", the cliloc files, the
// string tables of the "language" folder, "login.cfg", "palette.mul" and "speech.mul". Writes the
// version file last. False when a file cannot be written.
bool WriteSyntheticInstallation(const std::filesystem::path& dir);

// "helpindx.dat": thirteen help topics (13 hidden) whose texts are the clilocs from
// kHelpClilocFirst on, three per topic (title, keywords, text).
inline constexpr int32_t kHelpClilocFirst = 3010100;
std::string SyntheticHelpIndex();
bool WriteHelpIndexFile(const std::filesystem::path& dir);
// The writers of the installation, one per format.
bool WriteArtFiles(const std::filesystem::path& dir);
bool WriteGumpArtFiles(const std::filesystem::path& dir);
// "lightidx.mul" and "light.mul": disc lights.
bool WriteLightFiles(const std::filesystem::path& dir);
// The gump art of the login screens, handed to add (id, picture) one entry at a time.
void AddFrontEndGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the journal window (2080 to 2096, and the thumb 31).
void AddJournalGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the profile and tips windows (92 to 97, 2506 to 2516).
void AddProfileTipsGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the menu bar's buttons, the quest pointer and the amount picker.
void AddMenubarGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the server's dialogs: the picture and text menus and the hue picker.
void AddPickerGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the name labels' plate (9400 to 9408).
void AddNameLabelGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the text and list controls (bordered lists, HTML frames, list boxes, edit lists).
void AddHtmlGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the skills window (8000 to 8003, 2100 to 2105, its group arrows 2086 and 2087).
void AddSkillsGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the item properties window and its icon (225, 227, 236, 2710, 2711, 9203, 9204,
// 9274).
void AddItemPropsGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the secure trade window: its frame (2150), the check box (2151 to 2154) and the
// pane of a trade container (82).
void AddTradeGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The shop and bill windows (2160-2163), the bill's line buttons (55, 56), the row separator (57-59).
void AddShopGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the party window and party chat (2703, 4002, 4008-4010, 4014-4019,
// 4029-4031; it shares 202, 203 and 247-249 with the options window).
void AddPartyGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The house customization tool bar (22000-22416).
void AddHouseToolbarGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of conference chat (2642, 2643, 2714, 2715).
void AddChatGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The context menu's frame (2620-2628) and its more button (5602, 5606 pressed and hover).
void AddContextMenuGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The "chat" string table's 99 entries, English or German.
std::vector<std::u16string> SyntheticChatTexts(bool german);
// The messenger windows' art (2708, 2709, 4000, 4001, 4003-4007, 4011-4013, 4020-4028, 9200-9202,
// 9205-9208).
void AddMessengerGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The mahjong table: board, panel, buttons, check boxes, indicators, score chip, tile back and
// faces, and the journal pane's thumb (9720, 9723, 9780, 11264, 11265, 11300-11303, 11320, 11321,
// 11340-11374, 11390-11392, 11400, 11410).
void AddMahjongGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The credits screen's background (1280).
void AddCreditsGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The radar's window art (5010 small, 5011 large).
void AddRadarGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The gump art of the book window and the bulletin boards (510 to 512, 2170, 5401, 5411, 55, 56,
// 2179, 2180, 2182).
void AddBookGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// Character creation: sliders, profession buttons, the appearance screen and its figure, the map.
void AddCreationGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
void AddPaperdollGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The options window's art (202, 203, 208 to 249 but 225, 227 and 236, 2151 to 2154, 2440,
// 2450 to 2474, 5000, 5001).
void AddOptionsGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The "options" string table's entries: the notice, then the pages and their rows.
std::vector<std::u16string> SyntheticOptionsTable();
// The spellbooks of every school, their spell icons, the combat ability book and its ability
// icons (2220-2236, 2240-2303, 11008-11017, 20480-21509).
void AddSpellbookGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// "radarcol.mul": the average colour of every land tile's and static's art.
bool WriteRadarColourFile(const std::filesystem::path& dir);
// The course map's land file "mrevorap.rle" and the gump art of the course map, the dice and the
// fighting-style window.
bool WriteCourseLandFile(const std::filesystem::path& dir);
void AddCourseGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// A land image as "mrevorap.rle" stores it: int32 width and height, then rows of runs (bit 7
// set: land) of at most 127 pixels that never cross a row's end.
std::vector<uint8_t> EncodeCourseLandImage(int32_t width, int32_t height,
                                           const std::function<bool(int32_t, int32_t)>& isLand);
// "credits.dat" and "verinfo" (patch number 12).
bool WriteCreditsFiles(const std::filesystem::path& dir);
// The gump art of the status window, the status bars and the target bar.
void AddStatusGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
bool WriteTextureFiles(const std::filesystem::path& dir);
bool WriteMapFiles(const std::filesystem::path& dir);
bool WriteStaticsFiles(const std::filesystem::path& dir);
bool WritePatchFiles(const std::filesystem::path& dir);
bool WriteAnimationFiles(const std::filesystem::path& dir);
bool WriteSoundFiles(const std::filesystem::path& dir);
// "music/": MIDI tunes for tracks 0 to 8 and 38 to 42, two MP3 tones and their "CONFIG.TXT".
bool WriteMusicFiles(const std::filesystem::path& dir);
// A Standard MIDI File of one track playing the notes one after another at 120 beats a minute,
// 480 ticks a beat.
std::vector<uint8_t> EncodeMidiTune(std::span<const uint8_t> notes, uint32_t ticksPerNote);
// An MP3 file of a steady tone at 44100 Hz, 128 kbit/s: one spectral line (0 to 575) in every
// granule of frames frames.
std::vector<uint8_t> EncodeMusicTone(int32_t line, int32_t frames, bool stereo);
// The start-up videos "music/zvlogo.bik", "music/dmwlogo.bik" (320 x 240) and "music/intro.bik"
// (320 x 160): numbered frames (FFV1 of 32-bit RGB: lossless) and a mono 16-bit tone in Matroska,
// at framesPerSecond with kSyntheticClipSampleRate / framesPerSecond samples a frame. Nothing
// is written where the writer was built without FFmpeg.
struct CVideoClipDesc {
    const char* name;
    int width;
    int height;
    int frames;
    int framesPerSecond;
    int toneHz;
    int colour[3]; // red, green, blue
    const char* caption;
};
inline constexpr int kSyntheticClipSampleRate = 22050;
inline constexpr int kSyntheticClipAmplitude = 6000;
// Long enough for the subtitles, which begin after frame 126.
inline constexpr int kSyntheticIntroFrames = 180;
std::span<const CVideoClipDesc> SyntheticVideoClips();
// Frame n of a clip as RGB triples, rows top first.
std::vector<uint8_t> SyntheticClipFrame(const CVideoClipDesc& clip, int n);
// Sample index of a clip's tone.
int16_t SyntheticClipSample(const CVideoClipDesc& clip, int64_t index);
// The clip as a Matroska file; empty without FFmpeg or when encoding fails.
std::vector<uint8_t> EncodeVideoClip(const CVideoClipDesc& clip);
bool WriteVideoFiles(const std::filesystem::path& dir);
bool WriteMultiFiles(const std::filesystem::path& dir);
bool WriteSkillsFiles(const std::filesystem::path& dir);
// "skillgrp.mul" (8-bit form): group 0 unnamed, then names (16 characters at most) and the group of
// each of the 54 skills (0 past the list).
std::vector<uint8_t> EncodeSkillGroupsFile(std::span<const std::string_view> names,
                                           std::span<const int32_t> groupOf);
bool WriteSkillGroupsFile(const std::filesystem::path& dir);
// "keynames.txt": 89 lines, the name of the key of each scan code.
std::string EncodeKeyNames();
bool WriteKeyNamesFile(const std::filesystem::path& dir);
bool WriteTiledataFile(const std::filesystem::path& dir);
bool WriteAliasFiles(const std::filesystem::path& dir);
bool WriteBodyConversionFile(const std::filesystem::path& dir);
bool WriteAnimInfoFile(const std::filesystem::path& dir);
bool WriteClilocFiles(const std::filesystem::path& dir);
bool WriteStringTableFiles(const std::filesystem::path& dir);
// The English "tooltips" string table, ascending by number; its first string is number
// kTooltipTableFirst.
inline constexpr int32_t kTooltipTableFirst = 100000;
std::span<const CNumberedText> SyntheticTooltipTexts();
bool WriteLoginConfigFile(const std::filesystem::path& dir);
// The starting "qm.cfg" (a first start, tips on) and "macros.txt" (Alt+M opens the mail).
bool WriteStartingSettingsFiles(const std::filesystem::path& dir);
// "prof.txt": the professions of character creation.
bool WriteProfessionFile(const std::filesystem::path& dir);
bool WritePaletteFile(const std::filesystem::path& dir);
bool WriteHuesFile(const std::filesystem::path& dir);
bool WriteFontFiles(const std::filesystem::path& dir);
bool WriteAnimDataFile(const std::filesystem::path& dir);
bool WriteSpeechFile(const std::filesystem::path& dir);

// "speech.mul": one record per keyword pattern.
struct SpeechKeywordRecord {
    uint16_t id = 0;
    std::string pattern;
};
std::vector<uint8_t> EncodeSpeechKeywords(std::span<const SpeechKeywordRecord> records);

// "hues.mul": every hue filled in by the caller, in groups of eight with their headers.
inline constexpr int32_t kSyntheticHueCount = 3000;
struct CHueRecord {
    uint16_t colours[32] = {};
    uint16_t start = 0;
    uint16_t end = 0;
    char name[20] = {};
};
std::vector<uint8_t> EncodeHues(const std::function<void(int32_t hue, CHueRecord& record)>& fill);
// Makes the hues texts are drawn in by default light (text_hues.cpp).
void LightenTextHues(int32_t hue, CHueRecord& record);

// "fonts.mul": 25 slots; a present one holds 224 glyphs (characters 32 to 255), each its width,
// height and descent bytes and width x height pixels. Slots past the span are written empty;
// glyphs past a font's list are written 0 x 0.
struct CBitmapGlyphDesc {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t descent = 0;
    std::vector<uint16_t> pixels;
};
struct CBitmapFontDesc {
    bool present = false;
    std::vector<CBitmapGlyphDesc> glyphs; // character 32 + n
};
std::vector<uint8_t> EncodeBitmapFonts(std::span<const CBitmapFontDesc> fonts);
// Font n of the installation (0 to 9 present, the rest empty), drawn from the built-in pixel
// font in a style of its own.
CBitmapFontDesc SyntheticBitmapFont(int font);

// A Unicode font file: 65536 offsets, then each glyph's x offset, y offset, width, height and
// rows of (width + 7) / 8 bytes, most significant bit first.
struct CUnicodeGlyphDesc {
    char16_t ch = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    int8_t width = 0;
    int8_t height = 0;
    std::vector<uint8_t> bits;
};
std::vector<uint8_t> EncodeUnicodeFont(std::span<const CUnicodeGlyphDesc> glyphs);
// Unicode font n (0 to 2) of the installation, from the built-in pixel font.
std::vector<CUnicodeGlyphDesc> SyntheticUnicodeFont(int font);
