// A small cliloc table for a test: the texts are written as "cliloc.enu" into a temporary
// installation that the file manager finds, and loaded as the client's table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "base/file_manager.h"
#include "child_process.h"
#include "platform/registry.h"

// Turns id and text pairs into a table file on disk and makes the global g_ClilocTable read it
// back through the file manager. The constructor works in a fixed order: folder, registry, file
// manager, file, load. The destructor drops the table and the file manager before it deletes the
// folder. The registry path, file manager and table are global, so two fixtures alive together
// would disturb each other.
class CClilocFixture {
public:
    explicit CClilocFixture(const std::vector<std::pair<int32_t, std::string>>& texts)
        : m_Dir(MakeTempDir("qm-cliloc")) {
        platform::SetRegistryFilePath(m_Dir + "/registry");
        platform::RegistrySet(platform::kClientRegistryKey, "ExePath", m_Dir + "/client.exe");
        ShutdownFileManager();
        // The length is given because the bytes include zeros, which would end a plain C string
        // early.
        std::string file("\x02\x00\x00\x00\x01\x00", 6);
        for (const auto& [id, text] : texts) {
            // Seven bytes precede each text: the id in bytes 0 to 3, a zero byte, then the length
            // in bytes 5 and 6. A text of 300 bytes stores 2C 01. The length has 16 bits, so a
            // text may have at most 65535 bytes.
            char head[7] = {};
            StoreU32LE(head, static_cast<uint32_t>(id));
            StoreU16LE(head + 5, static_cast<uint16_t>(text.size()));
            file.append(head, 7);
            file += text;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load opens it.
        std::ofstream(m_Dir + "/cliloc.enu", std::ios::binary) << file;
        g_ClilocTable = std::make_unique<CClilocTable>();
        m_Loaded = g_ClilocTable->Load("cliloc.enu");
    }
    ~CClilocFixture() {
        g_ClilocTable.reset();
        ShutdownFileManager();
        platform::SetRegistryFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    bool Loaded() const { return m_Loaded; }
    const std::string& Dir() const { return m_Dir; }

private:
    std::string m_Dir;
    bool m_Loaded = false;
};
