// The Windows tests' other process: it says what it was given, stands in for a running
// emulator, or holds a folder's lock while the test writes there.
//   test_child echo ARG...               each argument on the error output; exit code 7
//   test_child echo-file FILE ARG...     the window style asked for, then each argument,
//                                        into FILE
//   test_child stay                      runs until it is ended (at most five minutes)
//   test_child hold-lock FOLDER HELD GO FILE
//                                        takes FOLDER's lock, signals the event HELD,
//                                        waits for the event GO, writes "child" into FILE
//                                        without any lock, and lets the lock go
//   test_child write-keys FILE FIRST COUNT VALUE GO
//                                        waits for the event GO, then writes the keys
//                                        "jeux" + FIRST ... of the catalogue FILE, one
//                                        write each; exit code 0 when all were stored
//   test_child write-until-killed FILE GO BOARD
//                                        waits for the event GO, then stores bursts of the
//                                        catalogue FILE for ever, from the generation it
//                                        holds on, saying in the shared memory BOARD when
//                                        it is inside a store
// Each argument is written as its length in bytes, ':', its UTF-8 bytes and a line break,
// so that blanks, quotes and line breaks inside it stay visible.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/module1.h"
#include "tests/win32/catalogue_generations.h"
#include "platform/files/file_io.h"
#include "platform/text/wide_text.h"

namespace {

using tovrin::text::narrow;

std::string described(int argc, wchar_t** argv, int first) {
    std::string out;
    for (int i = first; i < argc; ++i) {
        const std::string argument = narrow(argv[i]);
        out += std::to_string(argument.size()) + ":" + argument + "\n";
    }
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring mode = argv[1];
    if (mode == L"echo") {
        // Bytes as they are: no CR before each LF.
        _setmode(_fileno(stderr), _O_BINARY);
        const std::string out = described(argc, argv, 2);
        std::fwrite(out.data(), 1, out.size(), stderr);
        return 7;
    }
    if (mode == L"echo-file" && argc >= 3) {
        STARTUPINFOW startup{};
        GetStartupInfoW(&startup);
        const int style = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
        std::ofstream out(std::filesystem::path(argv[2]), std::ios::binary);
        out << "show=" << style << "\n" << described(argc, argv, 3);
        return out ? 0 : 1;
    }
    if (mode == L"stay") {
        Sleep(5 * 60 * 1000);
        return 0;
    }
    if (mode == L"hold-lock" && argc == 6) {
        const tovrin::platform::fileio::FolderLock lock(argv[2]);
        const HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
        const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
        if (!lock.ok() || !held || !go) return 3;
        SetEvent(held);
        if (WaitForSingleObject(go, 5 * 60 * 1000) != WAIT_OBJECT_0) return 4;
        std::ofstream(std::filesystem::path(argv[5]), std::ios::binary) << "child";
        return 0;
    }
    if (mode == L"write-keys" && argc == 7) {
        const std::string file = narrow(argv[2]);
        const int first = std::stoi(argv[3]), count = std::stoi(argv[4]);
        const std::string value = narrow(argv[5]);
        const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[6]);
        if (!go || WaitForSingleObject(go, 5 * 60 * 1000) != WAIT_OBJECT_0) return 4;
        bool allStored = true;
        for (int k = first; k < first + count; ++k) {
            allStored &= tovrin::WriteIni("jeux", "jeux" + std::to_string(k), value, file);
        }
        return allStored ? 0 : 1;
    }
    if (mode == L"write-until-killed" && argc == 5) {
        const std::string file = narrow(argv[2]);
        const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
        const HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, argv[4]);
        auto* board = mapping ? static_cast<tovrin::wintest::WriterBoard*>(MapViewOfFile(
                                    mapping, FILE_MAP_WRITE, 0, 0, sizeof(tovrin::wintest::WriterBoard)))
                              : nullptr;
        if (!go || !board || WaitForSingleObject(go, 5 * 60 * 1000) != WAIT_OBJECT_0) return 4;
        for (int generation = tovrin::wintest::generationIn(file) + 1;; ++generation) {
            tovrin::wintest::writeGeneration(file, generation, board);
        }
    }
    return 2;
}
