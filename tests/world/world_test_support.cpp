/*
 * Writes a test's files into the temporary installation folder, in binary mode so that no newline
 * is translated; an existing file is replaced.
 */
#include "world_test_support.h"

#include <fstream>

void CTempInstall::Write(const std::string& name, std::span<const uint8_t> bytes) const {
    std::ofstream out(m_Dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CTempInstall::WriteText(const std::string& name, const std::string& text) const {
    std::ofstream out(m_Dir + "/" + name, std::ios::binary);
    out << text;
}
