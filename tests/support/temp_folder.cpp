/*
 * Creates a uniquely named folder for each CTempFolder and deletes it with the object, ignoring
 * errors while deleting.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <system_error>
#include <unistd.h>

CTempFolder::CTempFolder() {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directories gives false for a folder that already exists, so a taken name ending in
    // _0 is followed by one ending in _1.
    for (;;) {
        m_Path = std::filesystem::temp_directory_path() /
                 ("qm_test_" + std::to_string(getpid()) + "_" + std::to_string(stamp) + "_" +
                  std::to_string(counter++));
        std::error_code ec;
        if (std::filesystem::create_directories(m_Path, ec)) break;
    }
}

CTempFolder::~CTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::filesystem::path CTempFolder::Write(std::string_view relative, std::string_view content) const {
    std::filesystem::path path = m_Path / std::filesystem::path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    // read() reports a failed read in the stream's state; a stream iterator would throw.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char block[4096];
    // The last block is usually short and makes read() fail, so the byte count decides: 5000 bytes
    // arrive as 4096, then 904, then 0 ends the loop.
    while (in.read(block, sizeof block), in.gcount() > 0)
        bytes.insert(bytes.end(), block, block + in.gcount());
    return bytes;
}
