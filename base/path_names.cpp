/*
 * Turns file names with either separator and any letter case into paths that exist on a
 * case-sensitive file system. ResolvePathName walks the name one component at a time, and each
 * result is the folder in which the next is looked up.
 */
#include "base/path_names.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/ascii_case.h"

namespace fs = std::filesystem;

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

static bool PathExists(const std::string& path) {
    // With an error code, exists returns false on failure instead of throwing.
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

// The entry of folder whose name equals component ignoring case, or the component itself.
static std::string MatchComponent(const std::string& folder, std::string_view component) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) return std::string(component);
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        if (EqualsIgnoreCase(entry, component)) return entry;
    }
    return std::string(component);
}

// A base that is not empty must end in a separator, as none is added after it. With base "/game/",
// name "Music\Intro.mp3" and "music/intro.mp3" on disk, the result is "/game/music/intro.mp3".
std::string ResolvePathName(std::string_view base, std::string_view name) {
    std::string result(base);
    if (result.empty() && !name.empty() && IsPathSeparator(name.front())) result.push_back('/');

    std::vector<std::string_view> components;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end]))
            ++end;
        // Repeated and leading separators yield no empty components.
        if (end > start) components.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    const bool trailingSeparator = !name.empty() && IsPathSeparator(name.back());

    for (size_t i = 0; i < components.size(); ++i) {
        std::string_view component = components[i];
        std::string exact = result + std::string(component);
        // An exact match wins and spares the folder scan.
        if (component == "." || component == ".." || PathExists(exact))
            result = std::move(exact);
        else
            result += MatchComponent(result, component);
        if (i + 1 < components.size() || trailingSeparator) result += '/';
    }
    return result;
}

std::string JoinSearchPath(std::string_view searchPath, std::string_view name) {
    // Whatever follows the last separator is a prefix of the file name: "tutorial\map" and
    // "01.txt" give the folder "tutorial/" and the name "map01.txt".
    size_t cut = searchPath.size();
    while (cut > 0 && !IsPathSeparator(searchPath[cut - 1]))
        --cut;
    std::string rest(searchPath.substr(cut));
    rest += name;
    std::string base(searchPath.substr(0, cut));
    // A Windows-form separator at the end of a search path ("tutorial\") still ends a folder.
    if (!base.empty() && base.back() == '\\') base.back() = '/';
    return ResolvePathName(base, rest);
}
