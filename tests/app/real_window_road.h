// The road of the real-window tests that start the client with scripts/run on the default
// world: pictures read back from the window, compared with committed ones (parts of them
// masked where they change from one run to the next), and the default scenario made still.
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#pragma once

#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picture_check.h"
#include "real_window_fixture.h"

struct CRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A picture read back from the window.
struct CRgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    uint32_t At(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
    }
    void Fill(const CRect& r, uint32_t colour) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                rgb[at] = static_cast<uint8_t>(colour >> 16);
                rgb[at + 1] = static_cast<uint8_t>(colour >> 8);
                rgb[at + 2] = static_cast<uint8_t>(colour);
            }
    }
    // The pixels of r whose colour is not r's most common one: a caption's or a text's, on
    // a plain bar or cell, as their positions relative to r.
    std::vector<std::pair<int, int>> Marks(const CRect& r) const {
        std::map<uint32_t, int> counts;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ++counts[At(x, y)];
        const uint32_t ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;
        std::vector<std::pair<int, int>> marks;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (At(x, y) != ground) marks.emplace_back(x - r.x, y - r.y);
        return marks;
    }
    // The pixels of r whose colour appears nowhere in the empty ground beside it.
    int PixelsNotIn(const CRect& r, const CRect& ground) const {
        std::vector<uint32_t> colours;
        for (int y = ground.y; y < ground.y + ground.h; ++y)
            for (int x = ground.x; x < ground.x + ground.w; ++x)
                colours.push_back(At(x, y));
        std::sort(colours.begin(), colours.end());
        int count = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                count += !std::binary_search(colours.begin(), colours.end(), At(x, y));
        return count;
    }
    // True when the pictures differ nowhere outside the rectangles.
    bool SameOutside(const CRgbPicture& other, std::initializer_list<CRect> except) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool excepted = std::any_of(except.begin(), except.end(), [&](const CRect& r) {
                    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                });
                if (!excepted && At(x, y) != other.At(x, y)) return false;
            }
        return true;
    }
    bool SameInside(const CRgbPicture& other, const CRect& r) const {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (At(x, y) != other.At(x, y)) return false;
        return true;
    }
};

// Painted over the masked rectangles in both the reading and the committed picture.
constexpr uint32_t kMaskColour = 0xFF00FF;

class RealWindowRoad : public RealWindowFixture {
protected:
    explicit RealWindowRoad(std::string folderPrefix) : RealWindowFixture(std::move(folderPrefix)) {}

    // The default scenario with nothing that moves on its own, whose walks and talk would
    // change every picture of the world: its account, servers (with their ping answers),
    // places and things are the new user's. Without people, or with them standing still and
    // silent where they start (the vendor still sells and the pedlar still trades). No tip of the
    // day comes at login.
    enum class People { Gone, Still };
    std::string WriteStillHamlet(People people = People::Gone) {
        std::ifstream in(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/example.txt");
        const std::string path = m_Dir + "/hamlet.txt";
        std::ofstream out(path);
        // Items worn by a person go with the person, and so do the contents of such items.
        std::set<std::string> dropped;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, serial, graphic, place, parent;
            words >> word >> serial >> graphic >> place >> parent;
            if (word == "walk" || word == "say" || word == "answer") continue;
            if (word == "tip") continue;
            if (people == People::Gone) {
                if (word == "mobile" || word == "vendor") continue;
                if (word == "item" && (place == "on" || (place == "in" && dropped.count(parent)))) {
                    dropped.insert(serial);
                    continue;
                }
            } else if (word == "mobile") {
                line = WithoutOption(WithoutOption(line, "step"), "talk");
            }
            out << line << '\n';
        }
        return path;
    }

    void Press(int button, bool down) {
        XTestFakeButtonEvent(m_Display, static_cast<unsigned>(button), down ? True : False, 0);
        XFlush(m_Display);
        Serve(30);
    }
    // The presses a tenth of a second apart: a frame or more between them, well within the
    // double-click time.
    void DoubleClick(int x, int y) {
        MovePointer(x, y);
        Serve(100);
        for (int press = 0; press < 2; ++press) {
            Press(1, true);
            Serve(70);
            Press(1, false);
            Serve(70);
        }
    }
    void RightClick(int x, int y) {
        MovePointer(x, y);
        Serve(60);
        Press(3, true);
        Press(3, false);
    }

    // scripts/run of this build on the scenario, up to the start screen drawn: the window
    // titled, the main loop running and a picture shown.
    void StartRunScript(const std::string& scenario) {
        std::vector<std::string> env = ClientEnvironment();
        env.push_back("QM_RUN_BUILD=" + std::string(QM_BUILD_DIR));
        env.push_back("QM_RUN_SCENARIO=" + scenario);
        env.push_back("QM_STARTUP_TRACE=" + m_Dir + "/trace");
        m_Client = StartChild("/bin/bash", {std::string(QM_SOURCE_DIR) + "/scripts/run"}, env, m_Dir);
        ASSERT_GT(m_Client.pid, 0);
        std::string title;
        ASSERT_TRUE(WaitForTitle("Quellmoor", 60000, title)) << ReadFileText(m_Client.stderrPath);
        ASSERT_TRUE(WaitForFileText(m_Dir + "/trace", "RunMainLoop", 60000))
            << ReadFileText(m_Client.stderrPath);
        ASSERT_TRUE(WaitForPainted(60000).Painted()) << "the start screen was never drawn";
    }

    CRgbPicture ReadPicture() {
        CRgbPicture picture;
        picture.rgb = ReadRgb(picture.width, picture.height);
        return picture;
    }

    // The picture once the place has stayed the same over three readings in a row (what came
    // before, a pointer's move or a click, has been drawn there), at most timeoutMs: the
    // picture a change is then looked for against.
    CRgbPicture ReadSteadyInside(const CRect& place, int timeoutMs = 5000) {
        CRgbPicture last = ReadPicture();
        int same = 0;
        for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
             same < 2 && Clock::now() < end;) {
            Serve(120);
            CRgbPicture now = ReadPicture();
            const bool covers = now.width >= place.x + place.w && now.height >= place.y + place.h;
            same =
                covers && now.width == last.width && now.height == last.height && now.SameInside(last, place)
                    ? same + 1
                    : 0;
            last = std::move(now);
        }
        return last;
    }

    // Waits until the window has the size and shows the committed picture, with the
    // rectangles of mask painted over in both; the last difference when it never does. A
    // step's picture may take a while on a loaded machine, and the hamlet's torch flickers:
    // the first reading that matches will do. The reading goes to shown. (With
    // QM_WRITE_PICTURES set, the picture two seconds after the window has the size is the
    // one written.)
    ::testing::AssertionResult Shows(const std::string& name, int width, int height,
                                     CRgbPicture* shown = nullptr, std::initializer_list<CRect> mask = {}) {
        const bool writing = std::getenv("QM_WRITE_PICTURES") != nullptr;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
        Clock::time_point sized = end;
        ::testing::AssertionResult result = ::testing::AssertionFailure() << name << ": never read";
        while (Clock::now() < end) {
            Serve(250);
            CRgbPicture now = ReadPicture();
            if (now.width != width || now.height != height) {
                result = ::testing::AssertionFailure() << name << ": the window is " << now.width << "x"
                                                       << now.height << ", not " << width << "x" << height;
                continue;
            }
            sized = std::min(sized, Clock::now());
            if (writing && Clock::now() < sized + std::chrono::seconds(2)) continue;
            for (const CRect& r : mask)
                now.Fill(r, kMaskColour);
            result = MatchesCommittedPicture(name, now.width, now.height, now.rgb);
            if (shown) *shown = std::move(now);
            if (result) break;
        }
        return result;
    }

    // The point of the window that shows the point (x, y) of the 640 x 480 picture, scaled to
    // the window's size at the picture's shape.
    void MovePointerInPicture(int x, int y) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_Display, ClientWindow(), &attributes);
        const double scale = std::min(attributes.width / 640.0, attributes.height / 480.0);
        MovePointer(static_cast<int>((attributes.width - 640 * scale) / 2 + x * scale),
                    static_cast<int>((attributes.height - 480 * scale) / 2 + y * scale));
    }

    // A scenario line without one of its "NAME VALUE" options.
    static std::string WithoutOption(const std::string& line, const std::string& name) {
        std::istringstream words(line);
        std::string out;
        for (std::string word; words >> word;) {
            if (word == name) {
                words >> word;
                continue;
            }
            out += out.empty() ? word : " " + word;
        }
        return out;
    }
};

#endif
