// The video's picture on its way to the screen: the doubled copy of a decoded 320 x 240 frame
// into a 640 x 480 16-bit buffer in both pixel formats (the work of every draw while a video
// plays, new frame or not), and a whole frame of the publisher's logo clip decoded by FFmpeg
// (FFV1, converted to RGB) and copied, which a new frame adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tools/make_install/install_writer.h"

namespace {

// The logo clip in a file of its own, written once.
const std::string& LogoClipPath() {
    static const std::string s_Path = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "qm-bench-zvlogo.bik";
        const std::vector<uint8_t> bytes = EncodeVideoClip(SyntheticVideoClips()[0]);
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path.string();
    }();
    return s_Path;
}

void BM_DoubledCopy(benchmark::State& state) {
    const bool use565 = state.range(0) != 0;
    platform::VideoInfo info;
    std::unique_ptr<platform::CVideoStream> video = platform::VideoOpen(LogoClipPath(), &info);
    if (!video || !video->DecodeFrame()) {
        state.SkipWithError("the clip does not play (built without FFmpeg?)");
        return;
    }
    std::vector<uint16_t> screen(640 * 480);
    for (auto _ : state) {
        video->CopyFrame(screen.data(), 640, 640, 480, 0, 0, true, use565);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(use565 ? "565" : "555");
}
BENCHMARK(BM_DoubledCopy)->Arg(1)->Arg(0);

void BM_DecodeAndCopyFrame(benchmark::State& state) {
    platform::VideoInfo info;
    std::unique_ptr<platform::CVideoStream> video = platform::VideoOpen(LogoClipPath(), &info);
    if (!video) {
        state.SkipWithError("the clip does not play (built without FFmpeg?)");
        return;
    }
    std::vector<uint16_t> screen(640 * 480);
    for (auto _ : state) {
        if (!video->DecodeFrame()) {
            // At the clip's end it starts again (outside the timing).
            state.PauseTiming();
            video = platform::VideoOpen(LogoClipPath(), &info);
            video->DecodeFrame();
            state.ResumeTiming();
        }
        video->CopyFrame(screen.data(), 640, 640, 480, 0, 0, true, true);
        video->NextFrame();
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndCopyFrame);

} // namespace
