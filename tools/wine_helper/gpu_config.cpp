// gpuconfig.exe: "Configurer" for a Windows emulator run under Wine. The GPU plugins are
// 32-bit Windows libraries, so only a 32-bit Windows program can load them; this one
// sits beside Tovrin, loads plugins\<file> from its own folder and calls GPUconfigure,
// which shows the plugin's settings dialog and returns once the user has closed it.
// The exit code tells the launcher what went wrong.

#include <windows.h>

#include <string>

#include "emulator/gpu_config_codes.h"

namespace {

using namespace tovrin::gpuconfig;

using ConfigureEntry = long(CALLBACK*)();

// Only a bare file name: the plugin comes from our plugins folder and nowhere else.
bool isBareFileName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring::npos;
}

std::wstring ownFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2 || !isBareFileName(argv[1])) return kUsage;
    const std::wstring library = ownFolder() + L"\\plugins\\" + argv[1];
    LocalFree(argv);

    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) return kLibraryMissing;
    // No "insert the disk" box from the system if the plugin needs a missing library.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE plugin = LoadLibraryW(library.c_str());
    if (!plugin) return kLibraryUnloadable;
    auto configure = reinterpret_cast<ConfigureEntry>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "GPUconfigure")));
    if (!configure) return kEntryPointMissing;
    configure();
    FreeLibrary(plugin);
    return kCalled;
}
