// The light files of the lighting benchmarks: light 1 is a disc of 88 pixels, brightest in its
// middle and fading to nothing at its rim.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int32_t kDisc = 88;

struct DiscLightFiles {
    std::vector<uint8_t> index = std::vector<uint8_t>(12 * 2, 0);
    std::vector<uint8_t> data;
    DiscLightFiles() {
        for (int y = 0; y < kDisc; ++y)
            for (int x = 0; x < kDisc; ++x) {
                const double d = std::hypot(x + 0.5 - kDisc / 2.0, y + 0.5 - kDisc / 2.0) / (kDisc / 2.0);
                data.push_back(static_cast<uint8_t>(std::clamp(31.0 * (1.0 - d), 0.0, 31.0)));
            }
        index[12 + 8] = kDisc;
        index[12 + 10] = kDisc;
    }
};

} // namespace bench
