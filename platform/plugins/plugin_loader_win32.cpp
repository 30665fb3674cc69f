/*
 * Loads a plugin DLL on Windows and calls one of its entry points, which takes nothing and returns
 * a long. A relative path is joined to the application folder and its slashes are turned to
 * backslashes. The resulting path keys the loaded_ map, so each library is loaded once and later
 * calls reuse its handle. Each failure (no file, a folder, a refused load, a missing export)
 * returns an outcome with a French reason; a refused load's reason holds the system's message.
 */
#include "platform/plugins/plugin_loader.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/files/system_error_win32.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

bool isAbsolute(const std::string& path) {
    // A drive path needs its separator: "C:\x" and "C:/x" count as absolute, "C:x" does not;
    // "\\server" and "//server" count as absolute too.
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.starts_with("\\\\") || path.starts_with("//");
}

}  // namespace

WindowsPluginLoader::WindowsPluginLoader(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

std::string WindowsPluginLoader::resolve(const std::string& libraryPath) const {
    std::string file =
        isAbsolute(libraryPath) ? libraryPath : applicationFolder_ + "\\" + libraryPath;
    // With folder "C:\App", "plugins/a.dll" becomes "C:\App\plugins\a.dll", so both spellings of
    // one file share a map entry.
    std::replace(file.begin(), file.end(), '/', '\\');
    return file;
}

PluginCall WindowsPluginLoader::call(const std::string& libraryPath,
                                     const std::string& entryPoint) {
    PluginCall result;
    result.file = resolve(libraryPath);
    // A new path gets a null handle from operator[], which marks it as not loaded yet.
    void*& handle = loaded_[result.file];
    if (!handle) {
        const std::wstring file = text::widen(result.file);
        const DWORD attributes = GetFileAttributesW(file.c_str());
        // A folder of that name counts as missing, like a path with no file.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            loaded_.erase(result.file);
            result.outcome = PluginCall::Outcome::LibraryMissing;
            result.reason = "le fichier est introuvable";
            return result;
        }
        // No "insert a disk" box from the system when the plugin needs a missing
        // library: the failure comes back here instead.
        DWORD previousMode = 0;
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
        // The full path: nothing is looked for in the current folder. Never freed: the
        // plugin may have left threads or windows behind.
        handle = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // The load's error is read before SetThreadErrorMode runs, since that call could replace
        // the last error.
        const DWORD error = GetLastError();
        SetThreadErrorMode(previousMode, nullptr);
        if (!handle) {
            loaded_.erase(result.file);
            result.outcome = PluginCall::Outcome::LibraryUnloadable;
            result.reason =
                "ce n'est pas une bibliothèque utilisable (" + win32::systemMessage(error) + ")";
            return result;
        }
    }
    const FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), entryPoint.c_str());
    if (!symbol) {
        result.outcome = PluginCall::Outcome::EntryPointMissing;
        result.reason = "la bibliothèque n'offre pas le point d'entrée " + entryPoint;
        return result;
    }
    using EntryPoint = long(CALLBACK*)();
    // FARPROC is cast through void* before the cast to the entry point's type.
    result.value = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(symbol))();
    result.outcome = PluginCall::Outcome::Called;
    return result;
}

}  // namespace tovrin::platform
