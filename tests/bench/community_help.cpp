// The help search at its heaviest: 2000 topics, each with a title, keywords and a text of about
// 300 characters, searched for two words (one found in a few topics, one in none), so every
// word is looked for in every topic's three texts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/file_manager.h"
#include "community/help.h"
#include "platform/registry.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr int32_t kTopics = 2000;
constexpr int32_t kFirstText = 3100000;

// Words of 3 to 9 letters from a seeded sequence, n characters in all.
std::string Prose(uint32_t seed, size_t n) {
    std::string text;
    while (text.size() < n) {
        seed = seed * 1103515245u + 12345u;
        const size_t letters = 3 + (seed >> 16) % 7;
        for (size_t letter = 0; letter < letters; ++letter) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        text.push_back(' ');
    }
    text.resize(n);
    return text;
}

void SetUpIndex() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/qm-bench-help-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    platform::SetRegistryFilePath(dir + "/registry");
    platform::RegistrySet(platform::kClientRegistryKey, "ExePath", dir + "/client.exe");
    ShutdownFileManager();
    std::vector<ClilocEntry> entries;
    for (int32_t topic = 0; topic < kTopics; ++topic) {
        const int32_t first = kFirstText + 3 * topic;
        std::string title = Prose(static_cast<uint32_t>(topic), 24);
        // Every hundredth topic names the lantern somewhere.
        std::string text = Prose(static_cast<uint32_t>(topic) + 7919u, 300);
        if (topic % 100 == 42) text.replace(150, 7, "Lantern");
        entries.push_back({first, title});
        entries.push_back({first + 1, Prose(static_cast<uint32_t>(topic) + 104729u, 40)});
        entries.push_back({first + 2, text});
        ParseHelpIndexLine(std::to_string(topic + 1) + "\t" + std::to_string(first) + "\t" +
                           std::to_string(first + 1) + "\t" + std::to_string(first + 2));
    }
    const std::vector<uint8_t> bytes = EncodeCliloc(entries);
    std::ofstream(dir + "/cliloc.enu", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    g_ClilocTable = std::make_unique<CClilocTable>();
    g_ClilocTable->Load("cliloc.enu");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_SearchHelpForTwoWords(benchmark::State& state) {
    SetUpIndex();
    int32_t found = 0;
    for (auto _ : state)
        found = SearchHelp(u"LANTERN quagmirex");
    if (found != kTopics / 100) state.SkipWithError("the lantern topics were not found");
    state.SetItemsProcessed(state.iterations() * kTopics);
}
BENCHMARK(BM_SearchHelpForTwoWords)->Unit(benchmark::kMillisecond);

} // namespace
