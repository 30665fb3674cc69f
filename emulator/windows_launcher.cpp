#include "emulator/windows_launcher.h"

#include "emulator/launch_texts.h"
#include "emulator/reg_file_profiles.h"
#include "platform/files/short_path.h"
#include "platform/text/ansi_code_page.h"

namespace tovrin::emulator {

WindowsLauncher::WindowsLauncher(LaunchContext context, std::string emulator)
    : WindowsLauncher(std::move(context), std::move(emulator), platform::shortPathName) {}

WindowsLauncher::WindowsLauncher(LaunchContext context, std::string emulator,
                                 ShortPathLookup shortPath)
    : LocalLauncher(context, std::move(emulator), std::make_unique<RegFileProfiles>(context)),
      shortPath_(std::move(shortPath)) {}

std::optional<std::string> WindowsLauncher::imageForEmulator(const std::string& image,
                                                             std::string* problem) {
    if (text::utf8ToAnsi(image)) return image;
    const std::optional<std::string> shortPath = shortPath_(image);
    // An image that is not there: the emulator says so, as for any other missing image.
    if (!shortPath) return image;
    // A volume without short names gives the long path back, which does not fit either.
    if (text::utf8ToAnsi(*shortPath)) return shortPath;
    *problem = texts::noImageName(image);
    return std::nullopt;
}

}  // namespace tovrin::emulator
