/*
 * Loads a plugin library on POSIX systems and calls one of its entry points, which takes nothing
 * and returns a long. A relative path is joined to the application folder. The resulting path keys
 * the loaded_ map of open handles, so each library is opened once and reused by later calls. A
 * file that is not a regular file, a dlopen refusal or a missing symbol each come back as an
 * outcome with a French reason rather than an exception.
 */
#include "platform/plugins/plugin_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <utility>

namespace tovrin::platform {

DlopenPluginLoader::DlopenPluginLoader(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

std::string DlopenPluginLoader::resolve(const std::string& libraryPath) const {
    // An absolute path is used as given; folder "/opt/app" and "plugins/a.so" give
    // "/opt/app/plugins/a.so".
    if (libraryPath.starts_with('/')) return libraryPath;
    return applicationFolder_ + "/" + libraryPath;
}

PluginCall DlopenPluginLoader::call(const std::string& libraryPath, const std::string& entryPoint) {
    PluginCall result;
    result.file = resolve(libraryPath);
    // operator[] inserts a null handle for a path not seen before, so null here means not opened
    // yet.
    void*& handle = loaded_[result.file];
    if (!handle) {
        struct stat st {};
        if (::stat(result.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            // The null entry just inserted is removed so that the next call for this path tries
            // the whole load again.
            loaded_.erase(result.file);
            result.outcome = PluginCall::Outcome::LibraryMissing;
            result.reason = "le fichier est introuvable";
            return result;
        }
        // The path always holds a '/', so dlopen takes this very file and searches
        // nowhere. Never closed: the plugin may have left threads or windows behind.
        handle = ::dlopen(result.file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded_.erase(result.file);
            const char* why = ::dlerror();
            result.outcome = PluginCall::Outcome::LibraryUnloadable;
            result.reason = std::string("ce n'est pas une bibliothèque utilisable (") +
                            (why ? why : "raison inconnue") + ")";
            return result;
        }
    }
    ::dlerror();
    void* symbol = ::dlsym(handle, entryPoint.c_str());
    if (!symbol) {
        result.outcome = PluginCall::Outcome::EntryPointMissing;
        result.reason = "la bibliothèque n'offre pas le point d'entrée " + entryPoint;
        return result;
    }
    using EntryPoint = long (*)();
    // The symbol is called as a function with no parameters returning long; what it returns
    // becomes result.value.
    result.value = reinterpret_cast<EntryPoint>(symbol)();
    result.outcome = PluginCall::Outcome::Called;
    return result;
}

}  // namespace tovrin::platform
