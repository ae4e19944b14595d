/*
 * Maps a file through the platform's mapping class and turns each failure into a null view, with a
 * message box on request. Map first probes the file with stdio for its length and any open error,
 * then maps it. The view lasts until Unmap, the next Map or destruction.
 */
#include "base/mapped_file.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "platform/message_box.h"

namespace {

// The allocation-failure handler of the program ends it; without one a mapping that runs
// out of memory is an ordinary failure.
void HandleOutOfMemory() {
    // A handler may also return, and the caller then goes on with its ordinary failure path.
    if (std::new_handler handler = std::get_new_handler()) handler();
}

void ShowFileError(const char* format, const std::string& path, int error) {
    char text[1200];
    std::snprintf(text, sizeof text, format, path.c_str(), error);
    platform::ShowMessageBox(text, "File Error", platform::MessageBoxButtons::Ok);
}

} // namespace

CMappedFile::CMappedFile(std::string_view path) : m_Path(path) {}

CMappedFile::~CMappedFile() {
    Unmap();
}

const uint8_t* CMappedFile::Map(bool report) {
    Unmap();
    if (m_Path.empty()) return nullptr;

    long measured = 0;
    FILE* probe = std::fopen(m_Path.c_str(), "rb");
    if (!probe) {
        // Saved at once, because later library calls may change errno.
        int error = errno;
        if (error == ENOMEM) HandleOutOfMemory();
        if (report) ShowFileError("Failed to open file %s: Error %d.", m_Path, error);
        return nullptr;
    }
    if (std::fseek(probe, 0, SEEK_END) == 0) measured = std::ftell(probe);
    std::fclose(probe);

    // An empty file cannot be mapped.
    int error = EINVAL;
    // For an empty or unmeasurable file Open is not called, so the error reported is the EINVAL
    // set above.
    if (measured <= 0 || !m_File.Open(m_Path, &error)) {
        if (error == ENOMEM) HandleOutOfMemory();
        if (report) ShowFileError("Failed to create mapping for file %s: Error %d.", m_Path, error);
        m_File.Close();
        return nullptr;
    }
    m_View = m_File.Data();
    m_Size = m_File.Size();
    if (!m_View) m_Size = 0;
    return m_View;
}

void CMappedFile::Unmap() {
    if (m_File.IsOpen()) m_File.Close();
    m_View = nullptr;
    m_Size = 0;
}
