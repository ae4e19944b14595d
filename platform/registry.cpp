// The registry store: a small text file of sections and values.
//
//   [SOFTWARE\Dunmarrowsoft\Quellmoor\1.0]
//   ExePath=/home/me/quellmoor
//
// '%', control characters, and whatever would end a field ('=' in names, ']' in
// keys) are written as %XX. Keys and names match without regard to ASCII case,
// as the values' callers expect of a registry. The file is replaced through a
// temporary file and a rename, under a lock file, so a failed or concurrent
// write never loses the old contents.
#include "platform/registry.h"

#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct CRegistryValue {
    std::string key;
    std::string name;
    std::string value;
};

std::mutex g_Mutex;
std::string g_PathOverride;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Escape(std::string_view text, std::string_view alsoEscape) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || alsoEscape.find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' not followed by two hex digits (a hand-edited file) stays as it is.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A key exists once its section is in the file, with values or without, as a
// registry key may exist without the value a caller asks for.
struct CRegistryStore {
    std::vector<std::string> keys;
    std::vector<CRegistryValue> values;

    bool HasKey(std::string_view key) const {
        for (const std::string& known : keys)
            if (EqualNoCase(known, key)) return true;
        return false;
    }
    void AddKey(const std::string& key) {
        if (!HasKey(key)) keys.push_back(key);
    }
};

CRegistryStore ReadStore(const std::string& path) {
    CRegistryStore store;
    std::ifstream file(path, std::ios::binary);
    std::string line, key;
    bool inSection = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t end = line.find(']');
            key = Unescape(
                std::string_view(line).substr(1, end == std::string::npos ? std::string::npos : end - 1));
            inSection = true;
            store.AddKey(key);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Values before any section belong to the key with the empty name.
        if (!inSection) store.AddKey(key);
        store.values.push_back({key, Unescape(std::string_view(line).substr(0, equals)),
                                Unescape(std::string_view(line).substr(equals + 1))});
    }
    return store;
}

std::string FormatStore(const CRegistryStore& store) {
    std::string out = "# Quellmoor settings. %XX stands for the byte XX.\n";
    const std::vector<CRegistryValue>& values = store.values;
    for (const std::string& key : store.keys) {
        out += '\n';
        out += '[' + Escape(key, "]") + "]\n";
        for (const CRegistryValue& value : values) {
            if (!EqualNoCase(value.key, key)) continue;
            // A leading '[', '#' or ';' would read back as a section or a comment.
            std::string name = Escape(value.name, "=");
            if (!name.empty() && (name[0] == '[' || name[0] == '#' || name[0] == ';'))
                name = Escape(name.substr(0, 1), name.substr(0, 1)) + name.substr(1);
            out += name + '=' + Escape(value.value, "") + '\n';
        }
    }
    return out;
}

bool MakeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG base folders must be absolute; a relative value is ignored.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
    std::string base;
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        base = value;
    else
        base = HomeDir() + "/" + fallbackUnderHome;
    const std::string dir = base + "/quellmoor";
    MakeDirectories(dir);
    return dir;
}

// Another copy of the client may write the store at the same moment.
class CStoreLock {
public:
    explicit CStoreLock(const std::string& path) {
        m_Fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_Fd >= 0)
            while (flock(m_Fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~CStoreLock() {
        if (m_Fd >= 0) close(m_Fd);
    }
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

private:
    int m_Fd = -1;
};

} // namespace

std::string UserConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}
std::string UserDataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::string RegistryFilePath() {
    {
        std::lock_guard lock(g_Mutex);
        if (!g_PathOverride.empty()) return g_PathOverride;
    }
    return UserConfigDir() + "/registry";
}

void SetRegistryFilePath(const std::string& path) {
    std::lock_guard lock(g_Mutex);
    g_PathOverride = path;
}

std::optional<std::string> RegistryGet(const std::string& key, const std::string& name) {
    const std::string path = RegistryFilePath();
    std::lock_guard lock(g_Mutex);
    for (const CRegistryValue& entry : ReadStore(path).values)
        if (EqualNoCase(entry.key, key) && EqualNoCase(entry.name, name)) return entry.value;
    return std::nullopt;
}

bool RegistryKeyExists(const std::string& key) {
    const std::string path = RegistryFilePath();
    std::lock_guard lock(g_Mutex);
    return ReadStore(path).HasKey(key);
}

bool RegistrySet(const std::string& key, const std::string& name, const std::string& value) {
    const std::string path = RegistryFilePath();
    std::lock_guard lock(g_Mutex);
    if (!MakeDirectories(ParentDir(path))) return false;
    CStoreLock storeLock(path);
    CRegistryStore store = ReadStore(path);
    bool found = false;
    for (CRegistryValue& entry : store.values) {
        if (EqualNoCase(entry.key, key) && EqualNoCase(entry.name, name)) {
            entry.value = value;
            found = true;
            break;
        }
    }
    if (!found) {
        store.AddKey(key);
        store.values.push_back({key, name, value});
    }
    return ReplaceFileContents(path, FormatStore(store), 0600);
}

} // namespace platform
