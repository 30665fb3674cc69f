#pragma once

#include <map>
#include <string>

namespace tovrin::platform {

struct PluginCall {
    enum class Outcome { Called, LibraryMissing, LibraryUnloadable, EntryPointMissing };
    Outcome outcome = Outcome::LibraryMissing;
    std::string file;    // the library file, as it was looked for
    std::string reason;  // why it failed, in French; empty when called
    long value = 0;      // what the entry point returned, when called
};

// Loads a plugin library and calls one of its entry points, `long name(void)` as the
// PSEmu Pro family exports them. The call runs on the caller's thread and returns
// when the entry point returns.
class PluginLoader {
public:
    virtual ~PluginLoader() = default;
    virtual PluginCall call(const std::string& libraryPath, const std::string& entryPoint) = 0;
};

#ifndef _WIN32
// A relative library path is taken from the application folder and from nowhere else:
// dlopen would look for it in the current folder, where any file could be planted to
// run inside the program. A library stays loaded, once loaded, until the program ends.
class DlopenPluginLoader final : public PluginLoader {
public:
    explicit DlopenPluginLoader(std::string applicationFolder);
    PluginCall call(const std::string& libraryPath, const std::string& entryPoint) override;

    // The file a library path stands for.
    std::string resolve(const std::string& libraryPath) const;

private:
    std::string applicationFolder_;
    std::map<std::string, void*> loaded_;
};
#else
// The same rule on Windows: a relative path is taken from the application folder, and
// the library is loaded by its full path (LoadLibraryExW with an altered search path),
// so that the libraries it needs itself are found beside it, as the emulator loads it.
// The entry point is called as the PSEmu Pro plugins export it, __stdcall.
class WindowsPluginLoader final : public PluginLoader {
public:
    explicit WindowsPluginLoader(std::string applicationFolder);
    PluginCall call(const std::string& libraryPath, const std::string& entryPoint) override;

    // The file a library path stands for.
    std::string resolve(const std::string& libraryPath) const;

private:
    std::string applicationFolder_;
    std::map<std::string, void*> loaded_;
};
#endif

}  // namespace tovrin::platform
