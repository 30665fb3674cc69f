// The failures a start reports on Windows, told in French.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/files/utf8_path.h"
#include "platform/processes/process_starter.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

struct StartFailureCase {
    const char* name;
    const char* file;     // made in the application folder; none when empty
    const char* content;  // the file's bytes, or nullptr for a folder
    const char* program;  // as the caller names it
    const char* message;  // what the user reads, the folder put for {app}
};

void PrintTo(const StartFailureCase& c, std::ostream* out) {
    *out << c.name;
}

const StartFailureCase kStartFailures[] = {
    {"Missing", "", "", "absent.exe", "Programme introuvable : absent.exe"},
    {"MissingWithFolder", "", "", "{app}\\absent.exe", "Programme introuvable : {app}\\absent.exe"},
    {"Folder", "dossier.exe", nullptr, "dossier.exe", "Programme non exécutable : dossier.exe"},
    {"NotAProgram", "texte.exe", "ceci n'est pas un programme", "{app}\\texte.exe",
     "Programme non exécutable : {app}\\texte.exe"},
};

std::string withApp(std::string text, const std::string& app) {
    if (const auto at = text.find("{app}"); at != std::string::npos) text.replace(at, 5, app);
    return text;
}

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, IsToldInFrench) {
    const StartFailureCase& c = GetParam();
    const testing::TempFolder dir;
    const std::string app = utf8Of(dir.path());
    if (*c.file) {
        if (c.content)
            testing::writeFile(dir / c.file, c.content);
        else
            fs::create_directory(dir / c.file);
    }
    WindowsProcessStarter starter(app);
    const StartResult result = starter.start(withApp(c.program, app), {}, WindowStyle::Normal);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.error, withApp(c.message, app));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovrin::platform
