// A command line made by the program comes back, cut by Windows' own rules, as the very
// arguments it was made of: checked with CommandLineToArgvW, then with a real program
// whose C runtime cuts its own line, started by the runner and by the starter.

#include <gtest/gtest.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "platform/processes/command_line_win32.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/text/wide_text.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case targets one part of the Windows splitting rules: blanks and tabs, empty arguments,
// quotes, backslashes at the end or before a quote, UNC-style leading backslashes, non-ASCII text
// including a four-byte UTF-8 character, and a line break.
const ArgumentsCase kCases[] = {
    {"Plain", {"-nogui", "-loadiso", "C:\\Jeux\\crash.bin"}},
    {"Blanks", {"C:\\Mes jeux\\Crash Bandicoot.bin", "a\tb"}},
    {"Empty", {"", "x", ""}},
    {"Quotes", {"dit \"bonjour\"", "\"", "\"\""}},
    {"TrailingBackslashWithoutBlank", {"C:\\Jeux\\"}},
    {"TrailingBackslashesWithBlank", {"C:\\Mes jeux\\", "D:\\a b\\\\"}},
    {"BackslashesBeforeAQuote", {"a\\\"b", "a\\\\\"b c", "\\\\\""}},
    {"BackslashesElsewhere", {"\\\\serveur\\partage\\jeu.bin", "a\\\\b"}},
    {"Accents", {"Jeux\\Élan.bin", "Catalogue élève", "\xF0\x9F\x8E\xAE manette"}},
    {"LineBreak", {"deux\nlignes"}},
};

// Writes length, colon, bytes and a newline per argument, so empty arguments and embedded newlines
// stay visible: {"", "x"} gives "0:\n1:x\n".
std::string described(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& argument : args) {
        out += std::to_string(argument.size()) + ":" + argument + "\n";
    }
    return out;
}

class CommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLine, CommandLineToArgvWGivesTheArgumentsBack) {
    const std::string program = "C:\\Program Files\\ePSXe\\epsxe.exe";
    // The program path with its blank is quoted along with the arguments, and the whole line is
    // widened for the wide-character API.
    const std::wstring line = text::widen(commandLineOf(program, GetParam().args));
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(text::narrow(argv[i]));
    // CommandLineToArgvW returns one allocation, which LocalFree releases after every argument has
    // been narrowed back.
    LocalFree(argv);
    // The program itself comes back as the first argument, ahead of the case's own.
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), GetParam().args.begin(), GetParam().args.end());
    EXPECT_EQ(back, expected);
}

TEST_P(CommandLine, ARunProgramGetsTheArgumentsBack) {
    WindowsProcessRunner runner(platform::currentApplication().folder);
    // The "echo" mode asks the child program to report its arguments; the test expects exit code 7
    // and its error output in the described form.
    std::vector<std::string> args{"echo"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const RunResult run = runner.run(testing::childProgram(), args, std::chrono::seconds(60));
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.error;
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.errorOutput, described(GetParam().args));
}

TEST_P(CommandLine, AStartedProgramGetsTheArgumentsAndTheWindowStyle) {
    const testing::TempFolder dir;
    const std::string out = dir.file("sortie élève.txt");
    WindowsProcessStarter starter(platform::currentApplication().folder);
    // The output file name holds a blank and accented letters, so it also tests quoting, as an
    // argument ahead of the case's own.
    std::vector<std::string> args{"echo-file", out};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const StartResult started =
        starter.start(testing::childProgram(), args, WindowStyle::Minimized);
    ASSERT_TRUE(started.started) << started.error;
    // The starter returns without waiting, so the child must end before its file is read.
    ASSERT_TRUE(testing::waitForEnd(started.pid));
    // The first line proves the minimized style reached the child as SW_SHOWMINIMIZED; the rest
    // must match the arguments.
    EXPECT_EQ(testing::readFile(dir / "sortie élève.txt"),
              "show=" + std::to_string(SW_SHOWMINIMIZED) + "\n" + described(GetParam().args));
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovrin::platform
