// Tovrin.exe as a player meets it on Windows, driven from another program under Wine:
// catalogues someone else damaged, locked or made read-only, a folder deeper than
// MAX_PATH, two copies of the program editing one catalogue at once, and the main menu
// used with the mouse and the keyboard. Each time: a clear French message, the file as
// it was, and the program still running.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bad_catalogues.h"
#include "tests/support/outside_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kDamaged = "Le fichier ini est endommagé!";
constexpr const char* kNotConfigured = "Veuillez configurer le launcher!";
constexpr const char* kEditNotStored = "Les modifications de ce jeu n'ont pas été enregistrées";
constexpr const char* kWriteFailed = "Impossible d'enregistrer dans le fichier";

const std::string kThreeGames =
    "[config]\r\nconfig=1\r\n[exe]\r\nexe=C:\\ePSXe\\ePSXe.exe\r\n[nombre_de_jeux]\r\nnbr=3\r\n"
    "[nom]\r\nnom1=Final Fantasy VII\r\nnom2=Vagrant Story\r\nnom3=Tekken 3\r\n"
    "[jeux]\r\njeux1=C:\\Jeux\\ff7.bin\r\njeux2=C:\\Jeux\\vagrant.bin\r\njeux3=C:\\Jeux\\tekken."
    "bin\r\n"
    "[image]\r\nimage1=\r\nimage2=\r\nimage3=\r\n";
const std::vector<std::string> kThreeRows{"Final Fantasy VII", "Vagrant Story", "Tekken 3"};

// The program the build made, reached through the drive Wine gives the whole file system.
fs::path builtProgram() {
    std::wstring path = L"Z:" + wide(TOVRIN_EXE);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// The whole file, or nothing when it cannot be read; through the system's own calls, so
// that a folder longer than MAX_PATH is read like any other.
std::optional<std::string> bytesOf(const fs::path& file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(handle);
    return bytes;
}

// A folder as a player unpacks the program into it: Tovrin.exe, and its catalogue.
class AppFolder {
public:
    AppFolder() {
        folder_ = scratch_.path() / L"Jeux PS1 élève";
        fs::create_directories(folder_);
        install();
    }
    // A folder whose path is longer than MAX_PATH: made, and filled, through the
    // system's long paths.
    struct Deep {};
    explicit AppFolder(Deep) {
        folder_ = scratch_.path();
        std::wstring longPath = L"\\\\?\\" + folder_.wstring();
        for (int level = 0; folder_.wstring().size() <= MAX_PATH + 20; ++level) {
            const std::wstring name = L"Dossier de jeux numéro " + std::to_wstring(level);
            folder_ /= name;
            longPath += L"\\" + name;
            CreateDirectoryW(longPath.c_str(), nullptr);
        }
        install();
    }

    fs::path catalogue() const { return folder_ / L"Tovrin.ini"; }
    fs::path exe() const { return folder_ / L"Tovrin.exe"; }

    void write(std::string_view bytes) const {
        const HANDLE handle = CreateFileW(longName(catalogue()).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        while (!bytes.empty()) {
            ASSERT_TRUE(WriteFile(handle, bytes.data(),
                                  DWORD(std::min<std::size_t>(bytes.size(), 1u << 24)), &written,
                                  nullptr));
            bytes.remove_prefix(written);
        }
        CloseHandle(handle);
    }
    std::optional<std::string> bytes() const { return bytesOf(longName(catalogue())); }

private:
    static std::wstring longName(const fs::path& path) { return L"\\\\?\\" + path.wstring(); }
    void install() {
        ASSERT_TRUE(CopyFileW(builtProgram().c_str(), longName(exe()).c_str(), FALSE))
            << "cannot copy " << utf8(builtProgram().wstring());
    }

    TempFolder scratch_;
    fs::path folder_;
};

// Another program holding the catalogue open without sharing it, as a backup tool or an
// editor may.
class Lock {
public:
    explicit Lock(const fs::path& file)
        : handle_(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Lock() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// The main window "Tovrin", once shown with its list filled.
HWND mainWindow(const Program& program) {
    return program.waitForm("Tovrin");
}

HWND listOf(HWND form) {
    const std::vector<HWND> lists = childrenOf(form, L"ListBox");
    return lists.empty() ? nullptr : lists.front();
}

// The edit panel's name box: the one text box there that the player may type in.
HWND nameBox(HWND form) {
    for (HWND edit : childrenOf(form, L"Edit"))
        if (!(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) return edit;
    return nullptr;
}

// Opens the edit panel on game `row` + 1 as the keyboard does: the row chosen, the
// list's menu key, "Modifier les infos de ce jeu" (the menu's only entry), Enter.
bool openEditPanel(const Program& program, HWND form, int row) {
    HWND list = listOf(form);
    if (!list) return false;
    SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
    PostMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), LPARAM(list));
    PostMessageW(list, WM_CONTEXTMENU, WPARAM(list), LPARAM(-1));
    if (!waitUntil([&] { return !program.windows(L"#32768").empty(); })) return false;
    // The menu reads the keys its program's queue holds: Down to its first entry, then
    // the character Enter makes.
    PostMessageW(form, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(form, WM_CHAR, L'\r', 1);
    return waitUntil([&] { return nameBox(form) != nullptr; });
}

void typeName(HWND box, const std::string& name) {
    const std::wstring text = wide(name);
    SendMessageW(box, WM_SETTEXT, 0, LPARAM(text.c_str()));
}

bool pressPanelOk(HWND form) {
    // Posted: a message box it shows must not hold this test up.
    HWND ok = buttonOf(form, "OK");
    return ok && PostMessageW(ok, BM_CLICK, 0, 0);
}

// What the program's message boxes say now, for a failure's report.
std::string messagesOf(const Program& program) {
    std::string said;
    for (HWND box : program.windows(L"#32770")) said += "[" + read(box).text + "] ";
    return said;
}

// ---- Catalogues the program only reads ----------------------------------------------

struct StartCase {
    const char* name;
    std::function<void(AppFolder&)> make;
    // The message it must show, or none: then the main window and its rows.
    const char* message;
    std::vector<std::string> rows;
};

// Whatever it finds beside itself, the program says so in French or starts as
// documented, and never writes the catalogue it could not use.
TEST(TovrinOutside, BadCataloguesAtStartUp) {
    const std::vector<StartCase> cases{
        {"binary garbage", [](AppFolder& f) { f.write(garbage(4096)); }, kDamaged, {}},
        {"NUL bytes in a name",
         [](AppFolder& f) {
             f.write(
                 "[config]\r\nconfig=1\r\n[nombre_de_jeux]\r\nnbr=1\r\n[nom]\r\nnom1=Tek\0ken\r\n"s);
         },
         nullptr,
         {"Tek"}},
        {"NUL bytes everywhere",
         [](AppFolder& f) { f.write(std::string(1000, '\0')); },
         kDamaged,
         {}},
        {"a catalogue cut in mid-section",
         [](AppFolder& f) { f.write("[config]\r\nconfig=1\r\n[nombre_de_jeux]\r\nnbr=2\r\n[no"); },
         nullptr,
         {"", ""}},
        {"a folder named Tovrin.ini",
         [](AppFolder& f) { ASSERT_TRUE(CreateDirectoryW(f.catalogue().c_str(), nullptr)); },
         kDamaged,
         {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        c.make(folder);
        const std::optional<std::string> before = folder.bytes();
        Program program(folder.exe());
        ASSERT_TRUE(program.started());
        // Form_Load speaks before the main window is shown.
        const std::optional<MessageSeen> seen = program.nextMessage("Tovrin");
        if (c.message) {
            ASSERT_TRUE(seen) << "no message";
            EXPECT_EQ(seen->title, "Tovrin");
            EXPECT_EQ(seen->text, c.message);
            ASSERT_TRUE(pressOk(*seen));
            // Then the help on making a catalogue by hand, a window without a caption.
            HWND help = program.waitForm("");
            ASSERT_NE(help, nullptr) << "no help window";
            EXPECT_TRUE(answers(help));
        } else {
            ASSERT_FALSE(seen) << seen->text;
            HWND form = mainWindow(program);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(rowsOf(listOf(form)), c.rows);
            EXPECT_TRUE(answers(form));
        }
        EXPECT_TRUE(program.running());
        EXPECT_TRUE(folder.bytes() == before) << "the catalogue was written";
        if (std::string(c.name) == "a folder named Tovrin.ini") {
            EXPECT_TRUE(fs::is_directory(folder.catalogue()));
        }
    }
}

// Another program holds the catalogue open without sharing it: the program cannot read
// it, says so, and the catalogue is left as it was.
TEST(TovrinOutside, LockedCatalogueAtStartUp) {
    AppFolder folder;
    folder.write(kThreeGames);
    Lock lock(folder.catalogue());
    ASSERT_TRUE(lock.held());
    Program program(folder.exe());
    const std::optional<MessageSeen> seen = program.nextMessage("Tovrin");
    ASSERT_TRUE(seen) << "no message";
    EXPECT_EQ(seen->title, "Tovrin");
    EXPECT_EQ(seen->text, kDamaged);
    ASSERT_TRUE(pressOk(*seen));
    HWND help = program.waitForm("");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(answers(help));
    lock.release();
    EXPECT_EQ(folder.bytes(), kThreeGames);
}

// A hundred megabytes of catalogue: the list fills and the file stays as it was.
TEST(TovrinOutside, HugeCatalogueLoadsUntouched) {
    AppFolder folder;
    const std::string text = hugeCatalogue(kThreeGames, "\r\n");
    folder.write(text);
    Program program(folder.exe());
    EXPECT_FALSE(program.nextMessage("Tovrin", 120s)) << "a message came";
    HWND form = program.waitForm("Tovrin");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(rowsOf(listOf(form)), kThreeRows);
    EXPECT_TRUE(answers(form));
    EXPECT_TRUE(folder.bytes() == text) << "the catalogue was written";
}

// ---- Writes the catalogue refuses ------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Makes the catalogue refuse writes; the result undoes it.
    std::function<std::function<void()>(AppFolder&)> refuse;
    // Before the program starts, or once it has read the catalogue (a program that
    // shares nothing keeps it from being read at all).
    bool beforeStart;
};

// An edit the catalogue cannot take: a French message says it was not stored, the
// catalogue stays as it was, and the panel keeps what the player typed, so that "OK"
// stores it once the catalogue takes writes again.
TEST(TovrinOutside, RefusedEditKeepsTheCatalogueAndThePlayersText) {
    const std::vector<RefusalCase> cases{
        {"read-only",
         [](AppFolder& f) -> std::function<void()> {
             const fs::path file = f.catalogue();
             EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
             return [file] { SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); };
         },
         true},
        {"locked by another program",
         [](AppFolder& f) -> std::function<void()> {
             auto lock = std::make_shared<Lock>(f.catalogue());
             EXPECT_TRUE(lock->held());
             return [lock] { lock->release(); };
         },
         false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        folder.write(kThreeGames);
        std::function<void()> undo;
        if (c.beforeStart) undo = c.refuse(folder);
        Program program(folder.exe());
        HWND form = mainWindow(program);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(rowsOf(listOf(form)), kThreeRows);
        ASSERT_TRUE(openEditPanel(program, form, 1));
        if (!c.beforeStart) undo = c.refuse(folder);
        typeName(nameBox(form), "Vagrant Story (PAL)");
        ASSERT_TRUE(pressPanelOk(form));

        const std::optional<MessageSeen> seen = program.nextMessage();
        ASSERT_TRUE(seen) << "no message";
        EXPECT_EQ(seen->title, "Tovrin");
        EXPECT_TRUE(seen->text.starts_with(kEditNotStored)) << seen->text;
        EXPECT_NE(seen->text.find(kWriteFailed), std::string::npos) << seen->text;
        ASSERT_TRUE(pressOk(*seen));
        EXPECT_TRUE(answers(form));
        ASSERT_NE(nameBox(form), nullptr) << "the panel closed";
        EXPECT_EQ(textOf(nameBox(form)), "Vagrant Story (PAL)");
        undo();
        EXPECT_EQ(folder.bytes(), kThreeGames);

        // The catalogue takes writes again: the same "OK" stores what was typed.
        ASSERT_TRUE(pressPanelOk(form));
        ASSERT_TRUE(waitUntil([&] { return nameBox(form) == nullptr; })) << "the panel stayed open";
        EXPECT_TRUE(program.windows(L"#32770").empty());
        EXPECT_EQ(
            rowsOf(listOf(form)),
            (std::vector<std::string>{"Final Fantasy VII", "Vagrant Story (PAL)", "Tekken 3"}));
        EXPECT_NE(folder.bytes().value_or("").find("nom2=Vagrant Story (PAL)\r\n"),
                  std::string::npos);
    }
}

// UTF-8 text in the system's ANSI code page, as Windows' own profile functions write it.
std::string ansi(const std::string& text) {
    const std::wstring wideText = wide(text);
    const int n = WideCharToMultiByte(CP_ACP, 0, wideText.data(), int(wideText.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wideText.data(), int(wideText.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// ---- A folder deeper than MAX_PATH -------------------------------------------------------

// Started as a player on Linux starts it, "wine /its/folder/Tovrin.exe": Windows' own
// CreateProcess takes no program deeper than MAX_PATH, Wine's loader does.
std::unique_ptr<Program> startThroughWine(const fs::path& exe) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) return nullptr;
    char* name = unixName((L"\\\\?\\" + exe.wstring()).c_str());
    if (!name) return nullptr;
    std::wstring wine = L"Z:" + wide(TOVRIN_WINE);
    for (wchar_t& c : wine)
        if (c == L'/') c = L'\\';
    std::wstring command = L"\"" + wine + L"\" \"" + wide(name) + L"\"";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION launcher{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &launcher))
        return nullptr;
    if (launcher.hThread) CloseHandle(launcher.hThread);
    if (launcher.hProcess) CloseHandle(launcher.hProcess);
    return Program::find(exe.wstring());
}

// Unpacked deep in a player's folders: the program finds its catalogue there, lists it,
// and stores an edit in it.
TEST(TovrinOutside, FolderLongerThanMaxPath) {
    AppFolder folder{AppFolder::Deep{}};
    ASSERT_GT(folder.catalogue().wstring().size(), std::size_t(MAX_PATH));
    folder.write(kThreeGames);
    const std::unique_ptr<Program> started = startThroughWine(folder.exe());
    ASSERT_TRUE(started) << "Tovrin.exe did not start from " << utf8(folder.exe().wstring());
    const Program& program = *started;
    const std::optional<MessageSeen> seen = program.nextMessage("Tovrin");
    ASSERT_FALSE(seen) << seen->text;
    HWND form = mainWindow(program);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(rowsOf(listOf(form)), kThreeRows);
    ASSERT_TRUE(openEditPanel(program, form, 2));
    typeName(nameBox(form), "Tekken 3 (édition Platinum)");
    ASSERT_TRUE(pressPanelOk(form));
    ASSERT_TRUE(
        waitUntil([&] { return nameBox(form) == nullptr || !program.windows(L"#32770").empty(); }));
    EXPECT_EQ(messagesOf(program), "");
    // Stored, in the catalogue's own encoding, and read back by the program into its list.
    const std::string bytes = folder.bytes().value_or("");
    EXPECT_TRUE(bytes.find("nom3=" + ansi("Tekken 3 (édition Platinum)") + "\r\n") !=
                    std::string::npos ||
                bytes.find("nom3=Tekken 3 (édition Platinum)\r\n") != std::string::npos)
        << bytes;
    EXPECT_EQ(rowsOf(listOf(form)), (std::vector<std::string>{"Final Fantasy VII", "Vagrant Story",
                                                              "Tekken 3 (édition Platinum)"}));
    EXPECT_TRUE(answers(form));
}

// ---- Two copies of the program at once -----------------------------------------------------

// Two copies of the program started from one folder, each editing its own game and
// pressing "OK" at the same moment, round after round: each store keeps the other's.
TEST(TovrinOutside, TwoProgramsEditingOneCatalogueAtOnceLoseNothing) {
    constexpr int kRounds = 10;
    AppFolder folder;
    folder.write(kThreeGames);
    Program first(folder.exe());
    HWND firstForm = mainWindow(first);
    Program second(folder.exe());
    HWND secondForm = mainWindow(second);
    ASSERT_NE(firstForm, nullptr);
    ASSERT_NE(secondForm, nullptr);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string firstName = "Final Fantasy VII, partie " + std::to_string(round);
        const std::string secondName = "Vagrant Story, partie " + std::to_string(round);
        ASSERT_TRUE(openEditPanel(first, firstForm, 0));
        ASSERT_TRUE(openEditPanel(second, secondForm, 1));
        typeName(nameBox(firstForm), firstName);
        typeName(nameBox(secondForm), secondName);
        ASSERT_TRUE(pressPanelOk(firstForm));
        ASSERT_TRUE(pressPanelOk(secondForm));
        ASSERT_TRUE(waitUntil([&] {
            return nameBox(firstForm) == nullptr && nameBox(secondForm) == nullptr;
        })) << "a panel stayed open; messages: "
            << messagesOf(first) << messagesOf(second);
        EXPECT_TRUE(first.windows(L"#32770").empty());
        EXPECT_TRUE(second.windows(L"#32770").empty());
        const std::string bytes = folder.bytes().value_or("");
        EXPECT_NE(bytes.find("\r\nnom1=" + firstName + "\r\n"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("\r\nnom2=" + secondName + "\r\n"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("\r\nnom3=Tekken 3\r\n"), std::string::npos) << bytes;
    }
    EXPECT_TRUE(answers(firstForm));
    EXPECT_TRUE(answers(secondForm));
}

// ---- The main menu under the mouse and the keyboard ---------------------------------------

// The shown pop-up menus of the program, the first one opened first.
std::vector<HWND> menusOf(const Program& program) {
    std::vector<HWND> menus = program.windows(L"#32768");
    // Listed from the front: the last one opened comes first.
    return {menus.rbegin(), menus.rend()};
}

POINT rowOfMenu(HWND menu, int row, int rows) {
    RECT client{};
    GetClientRect(menu, &client);
    POINT at{client.right / 2, (2 * row + 1) * client.bottom / (2 * rows)};
    ClientToScreen(menu, &at);
    return at;
}

// How the player opens "Configuration" in the menu "Menu" opened, and clicks one of its
// greyed entries.
struct SubmenuWay {
    const char* name;
    std::function<void(HWND menu)> open;
    // 1 "&Configuration video", 2 "&Ajouter un jeu".
    int greyedRow;
    Button button;
    int clicks;
};

// "Menu", "Configuration", a click on one of its greyed entries: Escape then closes the
// submenu, Escape again the menu, and the keyboard goes on working, as in any Windows
// menu. However the submenu was opened (the pointer resting on "Configuration", a click
// on it, the arrow keys) and however the entry was clicked (either button, twice).
TEST(TovrinOutside, EscapeClosesTheMenusAfterAClickOnAGreyedEntry) {
    AppFolder folder;
    // Not configured: "Configuration video" and "Ajouter un jeu" are greyed.
    folder.write("[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n");
    Program program(folder.exe());
    const std::optional<MessageSeen> seen = program.nextMessage("Tovrin");
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->text, kNotConfigured);
    ASSERT_TRUE(pressOk(*seen));
    HWND form = mainWindow(program);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == form; }))
        << "the main window is not in front";
    HWND menuButton = buttonOf(form, "Menu");
    ASSERT_NE(menuButton, nullptr);

    // "Configuration" is the menu's first entry.
    const auto overConfiguration = [](HWND menu) {
        RECT box{};
        GetWindowRect(menu, &box);
        return POINT{(box.left + box.right) / 2, box.top + 12};
    };
    const auto restOn = [&](HWND menu) { moveMouseTo(overConfiguration(menu)); };
    const std::vector<SubmenuWay> ways{
        {"the pointer resting on it, a click", restOn, 1, Button::Left, 1},
        {"a click on it, a click", [&](HWND menu) { clickAt(overConfiguration(menu)); }, 2,
         Button::Left, 1},
        {"the arrow keys, a double click",
         [&](HWND) {
             pressKey(VK_DOWN);
             pressKey(VK_RIGHT);
         },
         1, Button::Left, 2},
        {"the pointer resting on it, a right click", restOn, 2, Button::Right, 1},
    };
    for (const SubmenuWay& way : ways) {
        SCOPED_TRACE(way.name);
        // The pointer away from where the menu opens, then "Menu" clicked.
        moveMouseTo(POINT{10, 700});
        clickAt(centreOf(menuButton));
        ASSERT_TRUE(waitUntil([&] { return menusOf(program).size() == 1; })) << "no menu opened";
        way.open(menusOf(program).front());
        // A hand on the mouse is never quite still. A pointer that came to rest before the
        // menu began to follow it (a busy machine) would otherwise never be seen resting.
        int polls = 0;
        const auto nudge = [&polls] {
            if (++polls % 25 != 0) return;
            POINT at{};
            GetCursorPos(&at);
            moveMouseTo(POINT{at.x + (polls % 50 == 0 ? -1 : 1), at.y});
        };
        ASSERT_TRUE(waitUntil([&] {
            nudge();
            return menusOf(program).size() == 2;
        })) << "no submenu opened";
        const POINT greyed = rowOfMenu(menusOf(program).back(), way.greyedRow, 3);
        moveMouseTo(greyed);
        clickAt(greyed, way.button, way.clicks);
        // A greyed entry does nothing; both menus stay.
        ASSERT_TRUE(answers(form));
        ASSERT_EQ(menusOf(program).size(), 2u);

        pressKey(VK_ESCAPE);
        EXPECT_TRUE(waitUntil([&] { return menusOf(program).size() == 1; }, 10s))
            << "Escape left " << menusOf(program).size() << " menus open";
        pressKey(VK_ESCAPE);
        ASSERT_TRUE(waitUntil([&] { return menusOf(program).empty(); }, 10s))
            << "Escape twice left " << menusOf(program).size() << " menus open";
    }

    // The keyboard still works: "Menu", which has the focus, opens the menu with the
    // space bar, and Escape closes it.
    ASSERT_TRUE(answers(form));
    pressKey(VK_SPACE);
    EXPECT_TRUE(waitUntil([&] { return menusOf(program).size() == 1; }, 10s))
        << "the space bar on \"Menu\" opened no menu";
    pressKey(VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return menusOf(program).empty(); }, 10s))
        << "Escape left the menu open";
}

}  // namespace
}  // namespace tovrin::testing
