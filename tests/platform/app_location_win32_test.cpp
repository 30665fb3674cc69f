// Where the program finds itself on Windows.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/files/app_location.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

TEST(AppLocation, IsTheFolderAndNameOfTheRunningProgram) {
    wchar_t path[MAX_PATH] = {};
    // Asks Windows for the full path of the running executable, which currentApplication must
    // reproduce as UTF-8.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const fs::path self(path);
    const AppLocation location = currentApplication();
    EXPECT_EQ(location.folder, utf8Of(self.parent_path()));
    EXPECT_EQ(location.baseName, "platform_tests");
    EXPECT_EQ(locationOf("C:\\Jeux\\Élan\\Tovrin.exe").folder, "C:\\Jeux\\Élan");
    // A file at a drive root keeps the root with its backslash as its folder, not a bare "C:".
    EXPECT_EQ(locationOf("C:\\Tovrin.exe").folder, "C:\\");
}

}  // namespace
}  // namespace tovrin::platform
