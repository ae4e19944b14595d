// Sound effects: "soundidx.mul" and "sound.mul".
#include <cmath>
#include <string>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"

// The samples follow the 40-byte name field directly, with no count or rate stored beside them, so
// their number can only be told from the record's length.
std::vector<uint8_t> EncodeSound(std::string_view name, std::span<const int16_t> samples) {
    CByteWriter out;
    out.FixedText(name, 40);
    for (int16_t sample : samples)
        out.S16(sample);
    return out.Take();
}

bool WriteSoundFiles(const std::filesystem::path& dir) {
    constexpr int kRate = 22048;
    constexpr double kPi = 3.14159265358979323846;
    CIndexedFileBuilder sounds(0x40);
    // Sound 0 has only its header (no samples); 1 to 8 are the notes of a scale.
    sounds.SetEntry(0, EncodeSound("silence", {}));
    const double kNotes[8] = {261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25};
    for (int n = 0; n < 8; ++n) {
        // A quarter of a second: 22048 / 4 = 5512 samples.
        std::vector<int16_t> samples(kRate / 4);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Falls in a straight line from 1 at the first sample to 1/5512 at the last, so a note
            // dies away. The peak of 8000 keeps the cast below well inside 16 bits.
            double fade = 1.0 - static_cast<double>(i) / static_cast<double>(samples.size());
            samples[i] = static_cast<int16_t>(
                8000.0 * fade * std::sin(2.0 * kPi * kNotes[n] * static_cast<double>(i) / kRate));
        }
        const std::string name = "note" + std::to_string(n + 1) + ".wav";
        sounds.SetEntry(static_cast<uint32_t>(n + 1), EncodeSound(name, samples));
    }
    return sounds.Write(dir / "soundidx.mul", dir / "sound.mul");
}
