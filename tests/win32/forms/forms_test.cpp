// The windows on the Win32 layer, driven through the messages Windows sends its controls
// and read as a screen reader reads them: start-up, the list and its preview, the launch,
// the edit panel, the menus, adding a game, detection and naming, the video window.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "add_game/form4.h"
#include "main_window/frm_about.h"
#include "setup_wizard/dialog.h"
#include "setup_wizard/form2.h"
#include "setup_wizard/form3.h"
#include "tests/support/form1_messages.h"
#include "tests/support/form_harness_win32.h"
#include "tests/support/input_win32.h"
#include "tests/support/pictures_win32.h"
#include "ui/busy_wait.h"
#include "ui/main_thread.h"
#include "video_config/form5.h"

using namespace tovrin;
using namespace tovrin::testing;

namespace {

using Message = tovrin::testing::ScriptedDialogs::Message;

// A configured catalogue of three games with CRLF line ends and an accented name. It has no
// [image] section, so the edit panel shows "---" for the picture.
const std::string kThreeGames =
    "[config]\r\nconfig=1\r\n[exe]\r\nexe=C:\\ePSXe\\ePSXe.exe\r\n[nombre_de_jeux]\r\nnbr=3\r\n"
    "[nom]\r\nnom1=Élan vital\r\nnom2=Crash Bandicoot\r\nnom3=Vagrant Story\r\n"
    "[jeux]\r\njeux1=D:\\Jeux\\Élan.bin\r\njeux2=D:\\Jeux\\crash.iso\r\n"
    "jeux3=D:\\Jeux\\vagrant story.img\r\n";

// Each buffer holds the row's length plus one for the terminating null. It is then cut to the
// length that LB_GETTEXT returns, which drops the terminator, and narrowed by ui::win32::narrow to
// compare with the UTF-8 strings of the tests.
std::vector<std::string> rowsOf(HWND list) {
    std::vector<std::string> rows;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        text.resize(std::size_t(SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()))));
        rows.push_back(ui::win32::narrow(text));
    }
    return rows;
}

// The same reading as rowsOf, with the messages of a combo box's list.
std::vector<std::string> itemsOf(HWND combo) {
    std::vector<std::string> items;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(std::size_t(SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1,
                          L'\0');
        text.resize(std::size_t(SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()))));
        items.push_back(ui::win32::narrow(text));
    }
    return items;
}

// The catalogue and the pictures are named in UTF-8, as the program names them.
void put(const std::string& file, std::string_view bytes) {
    writeFile(platform::pathFromUtf8(file), bytes);
}
std::string got(const std::string& file) {
    return readFile(platform::pathFromUtf8(file));
}

// Shown, as far as the control itself goes: its window may lie in a hidden form.
bool visibleStyle(HWND hwnd) {
    // Reads only the control's own WS_VISIBLE bit. IsWindowVisible, used by shown, is false
    // whenever a parent is hidden.
    return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool shown(HWND hwnd) {
    return IsWindowVisible(hwnd) != FALSE;
}

// rfind with a start position of 0 only matches at the beginning, so this counts the log lines
// that begin with "start ".
int starts(const Log& log) {
    return int(std::count_if(log.begin(), log.end(),
                             [](const std::string& line) { return line.rfind("start ", 0) == 0; }));
}

// What a control draws, as the system asks it to draw into a picture of it.
struct Drawn {
    // Paints the control's client area into a memory bitmap the size of that area. The bitmap is
    // compatible with the screen, so colours compare as the screen shows them.
    explicit Drawn(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        width = r.right;
        height = r.bottom;
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        // WM_PRINTCLIENT asks the control to draw its client area into the given device context
        // instead of onto the screen.
        SendMessageW(hwnd, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    }
    // The original object is selected back into the context before the bitmap is deleted, because
    // a bitmap still selected into a context should not be deleted.
    ~Drawn() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // Scans every pixel, row by row, and stops at the first exact match.
    bool any(COLORREF colour) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == colour) return true;
        return false;
    }
    int width = 0, height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

}  // namespace

// Each state of the catalogue at start-up, as a screen reader finds the windows.
TEST(Win32Forms, StartUpStates) {
    // killed expects the log to hold "kill epsxe.exe". damaged expects the help Dialog to be
    // loaded and the main window hidden. configBlinks expects the Config button shown with its
    // timer on and "Ajout" disabled.
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no catalogue at all
        std::vector<Message> messages;
        std::vector<std::string> rows;
        bool killed;
        bool damaged;
        bool configBlinks;
    };
    const std::string beyond16Bits = "[config]\r\nconfig=1\r\n[nombre_de_jeux]\r\nnbr=40000\r\n";
    // In this table only "configured" and "count beyond 16 bits" expect the emulator to be killed,
    // and only the latter does so while still counting as damaged.
    const Case cases[] = {
        {"configured",
         kThreeGames.c_str(),
         {},
         {"Élan vital", "Crash Bandicoot", "Vagrant Story"},
         true,
         false,
         false},
        {"not configured", "[config]\r\nconfig=0\r\n", {kNotConfigured}, {}, false, false, true},
        {"no catalogue", nullptr, {kDamaged}, {}, false, true, true},
        {"config not a number", "[config]\r\nconfig=oui\r\n", {kDamaged}, {}, false, true, true},
        {"count beyond 16 bits", beyond16Bits.c_str(), {kDamaged}, {}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32Harness h;
        // A null ini leaves the harness's folder without any catalogue file.
        if (c.ini) put(h.catalogue(), c.ini);
        Form1& form = h.start();
        // Seen before the messages are handled: on a loaded machine the start-up may
        // outlast the blink's first 500 ms, and its tick would hide "Config".
        const bool configShown = visibleStyle(form.Command1.widget());
        // Runs the messages queued by the start, so that its message boxes and the help window
        // have happened before the checks.
        pump();
        EXPECT_EQ(h.dialogs.messages, c.messages);
        EXPECT_EQ(h.log, c.killed ? Log{"kill epsxe.exe"} : Log{});
        EXPECT_EQ(rowsOf(form.List1.widget()), c.rows);
        EXPECT_EQ(textOf(form.List1.widget()), "Liste des jeux");
        // With no rows the list has no selection, -1. Otherwise the first row is selected at
        // start.
        EXPECT_EQ(SendMessageW(form.List1.widget(), LB_GETCURSEL, 0, 0), c.rows.empty() ? -1 : 0);
        EXPECT_EQ(textOf(form.widget()), "Tovrin");
        EXPECT_EQ(shown(form.widget()), !c.damaged);
        EXPECT_EQ(configShown, c.configBlinks);
        EXPECT_EQ(form.Timer1.Enabled(), c.configBlinks);
        EXPECT_EQ(form.m_ajout.Enabled(), !c.configBlinks);
        // ASSERT, not EXPECT, so a case whose help window state is wrong never enters the branch
        // below.
        ASSERT_EQ(h.forms.IsLoaded(ui::FormId::Dialog), c.damaged);
        if (c.damaged) {
            auto* help = h.forms.Get<Dialog>(ui::FormId::Dialog);
            EXPECT_TRUE(shown(help->widget()));
            // The help's text must include a minimal catalogue that shows the config entry.
            EXPECT_NE(textOf(help->Text1.widget()).find("[config]\r\nconfig=0\r\n"),
                      std::string::npos);
            // Closing the help brings the main window back, loaded anew.
            SendMessageW(help->widget(), WM_CLOSE, 0, 0);
            pump();
            EXPECT_FALSE(h.forms.IsLoaded(ui::FormId::Dialog));
            EXPECT_TRUE(h.forms.IsLoaded(ui::FormId::Form1));
        }
    }
}

// Timer1 fires every 500 ms. Config must first disappear and then reappear, which takes at least
// two ticks.
TEST(Win32Forms, ConfigBlinksOnItsTimer) {
    Win32Harness h;
    put(h.catalogue(), "[config]\r\nconfig=0\r\n");
    Form1& form = h.start();
    HWND config = form.Command1.widget();
    ASSERT_TRUE(shown(config));
    EXPECT_EQ(form.Timer1.Interval(), 500);
    EXPECT_TRUE(waitFor([&] { return !shown(config); }));
    EXPECT_TRUE(waitFor([&] { return shown(config); }));
}

TEST(Win32Forms, CloseBoxOfTheMainWindowEndsTheProgram) {
    Win32Harness h;
    put(h.catalogue(), "[config]\r\nconfig=0\r\n");
    Form1& form = h.start();
    // WM_CLOSE on the main window reaches forms.onEnd, which the harness turns into ended.
    SendMessageW(form.widget(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(h.ended);
}

// The folder and the pictures have accents: the program's own folder, the catalogue in
// it and the screenshots all go through the wide-character calls whole.
TEST(Win32Forms, PreviewFollowsTheSelectionFromAnAccentedFolder) {
    Win32Harness h("Catalogue élève");
    std::filesystem::create_directories(h.folder / platform::pathFromUtf8("Jeux"));
    const std::string jpeg = h.file("Jeux/Élan.jpg");
    const std::string bmp = h.file("Jeux/Crash été.bmp");
    // A green JPEG, a 40 × 30 red BMP, and a text file with a .jpg name that cannot be decoded.
    put((jpeg), greenJpeg());
    put((bmp), solidBmp(40, 30, 200, 0, 0));
    put((h.file("Jeux/pas une image.jpg")), "texte");
    put(h.catalogue(), kThreeGames + "[image]\r\nimage1=" + jpeg + "\r\nimage2=" + bmp +
                           "\r\nimage3=" + h.file("Jeux/pas une image.jpg") + "\r\n");
    Form1& form = h.start();
    pump();
    ASSERT_EQ(rowsOf(form.List1.widget()).size(), 3u);
    // Row 0 is selected at start, so the preview already shows the first game's JPEG.
    EXPECT_EQ(form.Image1.picturePath(), jpeg);
    EXPECT_EQ(textOf(form.Image1.widget()), "Aperçu du jeu sélectionné, cliquer pour jouer");

    // Decoded at the preview's own size, whatever the file's.
    BITMAP decoded{};
    // The bitmap held by the native picture control must have the size of the control's client
    // area.
    GetObjectW(ui::Native::impl(form.Image1).bitmap, sizeof decoded, &decoded);
    RECT frame;
    GetClientRect(form.Image1.widget(), &frame);
    EXPECT_EQ(decoded.bmWidth, frame.right);
    EXPECT_EQ(decoded.bmHeight, frame.bottom);

    struct Step {
        int row;
        std::string shown;
        COLORREF colour;
    };
    // A file that is no picture leaves the previous one in place.
    const Step steps[] = {
        {1, bmp, RGB(200, 0, 0)}, {2, bmp, RGB(200, 0, 0)}, {0, jpeg, RGB(32, 192, 64)}};
    HWND list = form.List1.widget();
    for (const Step& step : steps) {
        click(list, rowCentre(list, step.row));
        pump();
        EXPECT_EQ(form.List1.ListIndex(), step.row);
        EXPECT_EQ(form.Image1.picturePath(), step.shown);
        Drawn preview(form.Image1.widget());
        // Only the middle pixel is sampled. Each channel may be off by 12, to allow for decoding
        // and scaling.
        const COLORREF middle = preview.at(preview.width / 2, preview.height / 2);
        EXPECT_NEAR(GetRValue(middle), GetRValue(step.colour), 12);
        EXPECT_NEAR(GetGValue(middle), GetGValue(step.colour), 12);
        EXPECT_NEAR(GetBValue(middle), GetBValue(step.colour), 12);
    }
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(Win32Forms, JouerStartsTheSelectedGame) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    selectRow(form.List1.widget(), 2);
    // The log is cleared after the selection, so only the launch is compared. The expected line
    // brackets each argument, which shows that the image path is passed whole despite its space.
    h.log.clear();
    press(form.Command2.widget());
    EXPECT_EQ(h.log,
              Log{"start C:\\ePSXe\\ePSXe.exe [-nogui] [-loadiso] [D:\\Jeux\\vagrant story.img]"});
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// A double click on "Jouer" or the preview is one launch; on a row, DblClick launches and
// the first click of it selects.
TEST(Win32Forms, DoubleClicksStartTheGameOnce) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // Both the button and the preview must start the emulator exactly once when double-clicked.
    for (HWND target : {form.Command2.widget(), form.Image1.widget()}) {
        h.log.clear();
        doubleClick(target);
        pump();
        EXPECT_EQ(starts(h.log), 1) << textOf(target);
    }
    h.log.clear();
    HWND list = form.List1.widget();
    // On a row, the double click both selects row 1 and launches that row's crash.iso.
    doubleClick(list, rowCentre(list, 1));
    pump();
    EXPECT_EQ(form.List1.ListIndex(), 1);
    EXPECT_EQ(h.log, Log{"start C:\\ePSXe\\ePSXe.exe [-nogui] [-loadiso] [D:\\Jeux\\crash.iso]"});
}

// The second press of a double click is no click: the box is ticked once, as by one click.
TEST(Win32Forms, DoubleClickOnTheCheckBoxTicksItOnce) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    int clicks = 0;
    form.Check1.onClick = [&clicks] { ++clicks; };
    doubleClick(form.Check1.widget());
    EXPECT_TRUE(form.Check1.Value());
    EXPECT_EQ(clicks, 1);
}

TEST(Win32Forms, OwnSettingsWithoutAProfileSaySo) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // kThreeGames has no [config_jeux] section, so with own settings ticked Jouer shows
    // kNoOwnSettings and starts nothing.
    press(form.Check1.widget());
    ASSERT_TRUE(form.Check1.Value());
    EXPECT_EQ(SendMessageW(form.Check1.widget(), BM_GETCHECK, 0, 0), BST_CHECKED);
    h.log.clear();
    press(form.Command2.widget());
    EXPECT_EQ(h.dialogs.messages, std::vector<Message>{kNoOwnSettings});
    EXPECT_EQ(starts(h.log), 0);
}

TEST(Win32Forms, OwnSettingsWriteThePluginThenStartTheGame) {
    Win32Harness h;
    // Game 1 gets a plugin and a profile file. The profile is UTF-16LE text holding only the
    // header line that regedit writes.
    put(h.catalogue(), kThreeGames +
                           "[config_jeux]\r\npluginjeux1=gpuPeteOpenGL2.dll\r\n"
                           "configjeux1=jeux1.reg\r\n");
    std::filesystem::create_directories(h.folder / "config-jeux");
    writeFile(h.folder / "config-jeux" / "jeux1.reg",
              tovrin::testing::utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"));
    Form1& form = h.start();
    press(form.Check1.widget());
    h.log.clear();
    press(form.Command2.widget());
    ASSERT_FALSE(h.log.empty());
    // The plugin is written to the emulator's registry first, and the game is started last, once.
    EXPECT_EQ(h.log.front(),
              "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ");
    EXPECT_EQ(h.log.back(), "start C:\\ePSXe\\ePSXe.exe [-nogui] [-loadiso] [D:\\Jeux\\Élan.bin]");
    EXPECT_EQ(starts(h.log), 1);
}

// A right click on a row, or the keyboard's menu key on the list, brings the game's menu;
// its one entry opens the edit panel, whose "OK" stores the three values.
TEST(Win32Forms, EditPanelFromTheGameMenu) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    HWND list = form.List1.widget();

    // An lParam of -1 is how Windows reports a menu key press rather than a mouse click. The menu
    // must open for the row already selected, row 0.
    SendMessageW(list, WM_CONTEXTMENU, WPARAM(list), LPARAM(-1));
    ASSERT_EQ(h.popups, std::vector<ui::Menu*>{&form.m_jeux});
    EXPECT_EQ(form.List1.ListIndex(), 0);
    click(list, rowCentre(list, 1));
    // A left click on row 1, then a right click on row 2: the right click moves the selection to
    // row 2 before opening the menu.
    rightClick(list, rowCentre(list, 2));
    EXPECT_EQ(form.List1.ListIndex(), 2);
    EXPECT_EQ(h.popups.back(), &form.m_jeux);

    EXPECT_FALSE(shown(form.Text3.widget()));
    // The edit entry opens the panel: the form grows from 6210 to 9225, the list is disabled, and
    // the name box takes the focus.
    choose(form, form.m_modifier);
    EXPECT_EQ(form.Height(), 9225);
    for (HWND panel : {form.Text1.widget(), form.Text2.widget(), form.Text3.widget(),
                       form.Command4.widget(), form.Command6.widget()})
        EXPECT_TRUE(shown(panel));
    EXPECT_EQ(textOf(form.Text1.widget()), "D:\\Jeux\\vagrant story.img");
    EXPECT_EQ(textOf(form.Text2.widget()), "---");
    EXPECT_EQ(textOf(form.Text3.widget()), "Vagrant Story");
    EXPECT_FALSE(IsWindowEnabled(list));
    EXPECT_EQ(GetFocus(), form.Text3.widget());

    // The first answer goes to Command4's game file dialog. nullopt cancels Command5's picture
    // dialog.
    h.dialogs.fileAnswers = {"E:\\Jeux élève\\Vagrant.bin", std::nullopt};
    press(form.Command4.widget());
    press(form.Command5.widget());
    ASSERT_EQ(h.dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(h.dialogs.fileRequests[0].filter, "Imagdges CD(*.bin,*.iso,*.img)|*.bin;*.iso;*.img");
    EXPECT_EQ(h.dialogs.fileRequests[1].filter, "Images (*.jpg,*.bmp)|*.jpg;*.bmp");
    EXPECT_EQ(textOf(form.Text1.widget()), "E:\\Jeux élève\\Vagrant.bin");
    // A cancel leaves the box with what its dialog held before: nothing yet.
    EXPECT_EQ(textOf(form.Text2.widget()), "");
    type(form.Text3.widget(), "Vagrant Story (édition française)");

    // Command6 stores the three values, closes the panel and renames row 2 in the list.
    press(form.Command6.widget());
    pump();
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(form.Height(), 6210);
    EXPECT_FALSE(shown(form.Text3.widget()));
    EXPECT_TRUE(IsWindowEnabled(list));
    EXPECT_EQ(rowsOf(list)[2], "Vagrant Story (édition française)");
    const std::string stored = got(h.catalogue());
    EXPECT_NE(stored.find("nom3=Vagrant Story (édition française)\r\n"), std::string::npos);
    EXPECT_NE(stored.find("jeux3=E:\\Jeux élève\\Vagrant.bin\r\n"), std::string::npos);
}

// A list of 30,000 games reads only the names it shows, while whatever asks the system's
// list, as a screen reader does, still reads every row; rows kept stay as they were read.
TEST(Win32Forms, LongListReadsTheNamesItShowsAndEveryRowAsked) {
    // Counts every call to the row callback, so the test can tell which rows were read.
    std::vector<std::string> names;
    for (int i = 0; i < 30000; ++i) names.push_back("Jeu n°" + std::to_string(i + 1));
    int reads = 0;
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    pump();
    // Nothing is read at this point: the count is known at once, but each name is read only when
    // needed.
    form.List1.setRows(int(names.size()), [&](int row) {
        ++reads;
        return names[std::size_t(row)];
    });
    HWND list = form.List1.widget();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(form.List1.ListCount(), 30000);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 30000);
    // RDW_UPDATENOW paints straight away. Only the visible rows are read, so between 1 and 199
    // reads are expected.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(reads, 0);
    EXPECT_LT(reads, 200);

    // rowsOf asks the system list for every row, so each of the 30,000 names is read once here.
    const std::vector<std::string> rows = rowsOf(list);
    ASSERT_EQ(rows.size(), names.size());
    EXPECT_EQ(rows.front(), "Jeu n°1");
    EXPECT_EQ(rows.back(), "Jeu n°30000");
    EXPECT_EQ(form.List1.List(29999), "Jeu n°30000");
    // A row past the end reads as empty through the list, and as LB_ERR through the window.
    EXPECT_EQ(form.List1.List(30000), "");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 30000, 0), LB_ERR);

    // keepRows fixes the rows as read so far. A later change to names, here to row 1, no longer
    // reaches the list or its window.
    form.List1.keepRows();
    names[1] = "Renommé ailleurs";
    EXPECT_EQ(form.List1.List(1), "Jeu n°2");
    EXPECT_EQ(rowsOf(list)[1], "Jeu n°2");

    // A row added goes after the others, counted at once by the list and its window.
    form.List1.AddItem("Vagrant Story");
    EXPECT_EQ(form.List1.ListCount(), 30001);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 30001);
    form.List1.setListIndex(30000);
    EXPECT_EQ(form.List1.Text(), "Vagrant Story");

    // Clear empties both the list and its window.
    form.List1.Clear();
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(rowsOf(list).empty());
}

// A letter typed on the list selects the next game whose name begins with it, whatever
// its case, going round to the top; a letter no name begins with changes nothing.
TEST(Win32Forms, TypedLetterSelectsTheNextGameBeginningWithIt) {
    // Row 2 and row 0 both begin with c whatever the case, row 1 and row 4 with T, and row 3 with
    // an accented capital É.
    Win32Harness h;
    put(h.catalogue(), "[config]\r\nconfig=1\r\n[nombre_de_jeux]\r\nnbr=5\r\n[nom]\r\n"
                       "nom1=Crash Bandicoot\r\nnom2=Tekken 3\r\nnom3=cool boarders\r\n"
                       "nom4=Élan vital\r\nnom5=Tomba!\r\n");
    Form1& form = h.start();
    pump();
    HWND list = form.List1.widget();
    ASSERT_EQ(form.List1.ListIndex(), 0);
    int clicks = 0;
    form.List1.onClick = [&clicks] { ++clicks; };
    struct Step {
        wchar_t typed;
        int row;
        int clicks;
    };
    // Trace from row 0: c gives 2, C wraps round to 0, t gives 1, T gives 4, t wraps round to 1, é
    // gives 3. z finds nothing, so the row and the click count stay at 3 and 6.
    const Step steps[] = {{L'c', 2, 1}, {L'C', 0, 2}, {L't', 1, 3}, {L'T', 4, 4},
                          {L't', 1, 5}, {L'é', 3, 6}, {L'z', 3, 6}};
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.typed));
        // An lParam of 1 is a repeat count of one. Each move of the selection must also raise the
        // list's click event.
        SendMessageW(list, WM_CHAR, WPARAM(step.typed), 1);
        EXPECT_EQ(form.List1.ListIndex(), step.row);
        EXPECT_EQ(clicks, step.clicks);
    }
}

// The rows are drawn in the list's own colours, the selected one in the system's.
TEST(Win32Forms, RowsAreDrawnInTheListsColours) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    pump();
    HWND list = form.List1.widget();
    ASSERT_EQ(form.List1.ListIndex(), 0);
    // Row 0 is selected and row 1 is not. The right edge of each row is sampled, where no text
    // lies.
    Drawn drawn(list);
    RECT first{}, second{};
    SendMessageW(list, LB_GETITEMRECT, 0, LPARAM(&first));
    SendMessageW(list, LB_GETITEMRECT, 1, LPARAM(&second));
    // Rows must be taller than 8 pixels for the middle sample and the text scan to make sense.
    ASSERT_GT(second.bottom - second.top, 8);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(drawn.at(first.right - 2, (first.top + first.bottom) / 2), highlight);
    EXPECT_EQ(drawn.at(second.right - 2, (second.top + second.bottom) / 2), RGB(0, 0, 64));
    // "Crash Bandicoot" in the window colour on the dark blue.
    const COLORREF text = GetSysColor(COLOR_WINDOW);
    bool written = false;
    // The scan covers the left half of row 1, where the name's letters are drawn in the window
    // colour.
    for (int y = second.top; y < second.bottom && !written; ++y)
        for (int x = second.left; x < second.right / 2 && !written; ++x)
            written = drawn.at(x, y) == text;
    EXPECT_TRUE(written);
}

TEST(Win32Forms, MenuButtonAndTheAboutBox) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // Command3 pops up m_menu. The harness's hook records the menu instead of showing it.
    press(form.Command3.widget());
    pump();
    ASSERT_EQ(h.popups, std::vector<ui::Menu*>{&form.m_menu});
    HMENU menu = form.m_menu.nativeMenu();
    std::vector<std::string> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = 128;
        GetMenuItemInfoW(menu, UINT(i), TRUE, &info);
        // Separators are listed as "-". Other entries give their text up to its first null.
        entries.push_back(info.fType & MFT_SEPARATOR ? "-"
                                                     : ui::win32::narrow(text, lstrlenW(text)));
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Configuration", "-", "Tips pour les jeux PS1",
                                                 "-", "A Propos", "Quitter"}));
    // The Configuration entry's submenu holds three entries.
    EXPECT_EQ(GetMenuItemCount(form.m_config.nativeMenu()), 3);

    choose(form, form.m_about);
    auto* about = h.forms.Get<frmAbout>(ui::FormId::frmAbout);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(shown(about->widget()));
    EXPECT_EQ(textOf(about->widget()), "A Propos");
    // Escape presses its OK button, as Enter does.
    key(about->cmdOK.widget(), VK_ESCAPE);
    EXPECT_FALSE(shown(about->widget()));

    // The quit entry ends the program just as the main window's close box does.
    choose(form, form.m_quit);
    EXPECT_TRUE(h.ended);
}

TEST(Win32Forms, TabWalksTheControlsInTheFormsOrder) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // Tab from the list visits the check box, Jouer and the menu button, then returns to the list.
    SetFocus(form.List1.widget());
    const HWND expected[] = {form.Check1.widget(), form.Command2.widget(), form.Command3.widget(),
                             form.List1.widget()};
    for (HWND next : expected) {
        key(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), next) << textOf(next);
    }
}

TEST(Win32Forms, AddingAGame) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // Choosing m_ajout opens Form4 and unloads the main window.
    choose(form, form.m_ajout);
    pump();
    auto* add = h.forms.Get<Form4>(ui::FormId::Form4);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(shown(add->widget()));
    EXPECT_FALSE(h.forms.IsLoaded(ui::FormId::Form1));

    // With every field empty, Command4 shows a critical message and stores nothing.
    press(add->Command4.widget());
    EXPECT_EQ(h.dialogs.messages, (std::vector<Message>{{"tout les champs doivent être remplis",
                                                         ui::MsgIcon::Critical, "Tovrinel"}}));
    h.dialogs.messages.clear();

    // The answers are used in order: the first for Command1's game file, the second for Command2's
    // picture.
    h.dialogs.fileAnswers = {"D:\\Jeux\\Élan 2.bin", "D:\\Jeux\\Élan 2.jpg"};
    press(add->Command1.widget());
    press(add->Command2.widget());
    type(add->Text3.widget(), "Élan vital 2");
    press(add->Command4.widget());
    // After the game is stored, the name box is cleared for the next one, and the count goes from
    // 3 to 4.
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].title, "Tovrin.exe");
    EXPECT_EQ(textOf(add->Text3.widget()), "");
    const std::string stored = got(h.catalogue());
    EXPECT_NE(stored.find("nbr=4"), std::string::npos);
    EXPECT_NE(stored.find("nom4=Élan vital 2"), std::string::npos);
    EXPECT_NE(stored.find("jeux4=D:\\Jeux\\Élan 2.bin"), std::string::npos);
    EXPECT_NE(stored.find("image4=D:\\Jeux\\Élan 2.jpg"), std::string::npos);

    // Closing Form4 loads the main window again, and the new game appears as its last row.
    SendMessageW(add->widget(), WM_CLOSE, 0, 0);
    pump();
    auto* again = h.forms.Get<Form1>(ui::FormId::Form1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rowsOf(again->List1.widget()).back(), "Élan vital 2");
}

// The wizard's last steps over a real folder: the search finds the images in nested,
// mixed-case folders on its own thread, then each is named in turn.
TEST(Win32Forms, DetectionAndNaming) {
    Win32Harness h;
    const std::filesystem::path images = h.folder / platform::pathFromUtf8("Images CD");
    std::filesystem::create_directories(images / platform::pathFromUtf8("Sous Dossier"));
    // The search must go into the subfolder and accept an upper-case .BIN, while notes.txt is left
    // out.
    writeFile(images / platform::pathFromUtf8("Sous Dossier/GAME.BIN"), "x");
    writeFile(images / "b.iso", "x");
    writeFile(images / "notes.txt", "x");
    // config=0 keeps the Config button shown, which opens the wizard. The [isos] entry tells the
    // search which folder to use.
    put(h.catalogue(),
        "[config]\r\nconfig=0\r\n[exe]\r\nexe=C:\\ePSXe\\ePSXe.exe\r\n"
        "[isos]\r\ndir=" +
            platform::utf8Of(images) + "\r\n");
    Form1& form = h.start();
    // Clears the start-up's own message, so the only message left is the one the search shows when
    // it finishes.
    h.dialogs.messages.clear();
    press(form.Command1.widget());
    auto* wizard = h.forms.Get<Form2>(ui::FormId::Form2);
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(shown(wizard->widget()));
    ASSERT_TRUE(shown(wizard->Command3.widget()));
    press(wizard->Command3.widget());

    auto* detection = h.forms.Get<Form3>(ui::FormId::Form3);
    ASSERT_NE(detection, nullptr);
    const Message done{"Recherche terminé", ui::MsgIcon::None, "Tovrin"};
    // The search runs on its own thread. The test waits for its message, and sorts the rows
    // because their order is not fixed.
    ASSERT_TRUE(waitFor([&] { return !h.dialogs.messages.empty(); }));
    EXPECT_EQ(h.dialogs.messages, std::vector<Message>{done});
    std::vector<std::string> found = rowsOf(detection->List1.widget());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"GAME.BIN", "b.iso"}));
    EXPECT_FALSE(shown(wizard->widget()));

    // Command1 starts the naming. In each round a picture is loaded with Command5, a name is
    // typed, and Command2 moves to the next game.
    press(detection->Command1.widget());
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        EXPECT_NE(textOf(detection->Text1.widget()), "---");
        h.dialogs.fileAnswers = {h.file("capture.bmp")};
        // The picture is written after its answer is set and before Command5 is pressed, so the
        // file exists when it is loaded.
        put((h.file("capture.bmp")), solidBmp(8, 8, 0, 0, 255));
        press(detection->Command5.widget());
        EXPECT_TRUE(detection->Image2.hasPicture());
        type(detection->Text2.widget(), "Jeu n°" + std::to_string(game));
        press(detection->Command2.widget());
    }
    EXPECT_TRUE(shown(detection->Command4.widget()));
    h.dialogs.messages.clear();
    press(detection->Command4.widget());
    pump();
    EXPECT_EQ(h.dialogs.messages,
              (std::vector<Message>{{"Fermer puis relancer l'application,bon jeu ;) ",
                                     ui::MsgIcon::None, "Tovrin"}}));
    // In the ANSI code page, as Windows' own profile functions read a catalogue.
    const std::string stored = got(h.catalogue());
    // The literal is split after \xB0 because a hex escape would otherwise also take the digit 1.
    EXPECT_NE(stored.find("nom1=Jeu n\xB0" "1"), std::string::npos);
    EXPECT_NE(stored.find("nom2=Jeu n\xB0" "2"), std::string::npos);
    EXPECT_NE(stored.find("config=1"), std::string::npos);
    EXPECT_FALSE(h.forms.IsLoaded(ui::FormId::Form3));
    EXPECT_TRUE(h.forms.IsLoaded(ui::FormId::Form1));
}

TEST(Win32Forms, VideoWindowSwitchesBetweenItsViews) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    // The video entry opens Form5 and hides the main window. The list shows the catalogue's three
    // names, and the six-entry plugin box stays hidden.
    choose(form, form.m_configvideo);
    pump();
    auto* video = h.forms.Get<Form5>(ui::FormId::Form5);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(shown(video->widget()));
    EXPECT_FALSE(shown(form.widget()));
    HWND list = video->List1.widget();
    EXPECT_EQ(rowsOf(list),
              (std::vector<std::string>{"Élan vital", "Crash Bandicoot", "Vagrant Story"}));
    EXPECT_EQ(itemsOf(video->Combo1.widget()).size(), 6u);
    EXPECT_FALSE(shown(video->Combo1.widget()));

    // A double click on a row swaps the list for the plugin box, which takes the focus with entry
    // 0 selected.
    doubleClick(list, rowCentre(list, 1));
    pump();
    EXPECT_EQ(video->List1.ListIndex(), 1);
    EXPECT_TRUE(shown(video->Combo1.widget()));
    EXPECT_FALSE(shown(list));
    EXPECT_EQ(GetFocus(), video->Combo1.widget());
    EXPECT_EQ(SendMessageW(video->Combo1.widget(), CB_GETCURSEL, 0, 0), 0);
    selectItem(video->Combo1.widget(), 2);
    EXPECT_EQ(video->Combo1.ListIndex(), 2);

    // Command4 swaps back to the list. Closing Form5 shows the main window again.
    press(video->Command4.widget());
    EXPECT_TRUE(shown(list));
    EXPECT_FALSE(shown(video->Combo1.widget()));
    SendMessageW(video->widget(), WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(shown(h.forms.Get<Form1>(ui::FormId::Form1)->widget()));
}

// A red caption over the wizard's picture shows the picture around its letters.
TEST(Win32Forms, TransparentCaptionShowsThePictureBeneath) {
    Win32Harness h;
    put(h.catalogue(), "[config]\r\nconfig=0\r\n");
    h.forms.Show(ui::FormId::Form2);
    auto* wizard = h.forms.Get<Form2>(ui::FormId::Form2);
    ASSERT_NE(wizard, nullptr);
    HWND caption = wizard->Label1.widget();
    HWND picture = wizard->Image1.widget();
    Drawn label(caption);
    Drawn background(picture);
    // Red letters must appear in the label. Its bottom-right pixel must equal the picture's pixel
    // beneath it, once mapped into the picture's coordinates.
    EXPECT_TRUE(label.any(RGB(255, 0, 0)));
    POINT corner{label.width - 1, label.height - 1};
    MapWindowPoints(caption, picture, &corner, 1);
    EXPECT_EQ(label.at(label.width - 1, label.height - 1), background.at(corner.x, corner.y));
    EXPECT_EQ(textOf(caption), "Configuration de Tovrin");
    // The decoration says nothing to a reader.
    EXPECT_EQ(textOf(wizard->Label5.widget()), "");
}

TEST(Win32Layer, TasksPostedFromAnotherThreadRunOnTheInterfaceThread) {
    Win32Harness h;
    const DWORD ui = GetCurrentThreadId();
    // Atomic because it is written by the posted task and read in the test's waiting loop.
    std::atomic<DWORD> ranOn{0};
    // The other thread only posts the task and ends. The task must run later on the thread that
    // created the harness's window.
    std::thread other([&] { ui::postToUiThread([&] { ranOn = GetCurrentThreadId(); }); });
    other.join();
    EXPECT_TRUE(waitFor([&] { return ranOn != 0; }));
    EXPECT_EQ(ranOn, ui);
}

// The busy window is up and the program's windows take no input while the work runs;
// afterwards the busy window is gone and they take input again, and a failure of the work
// reaches the caller.
TEST(Win32Layer, BusyWindowWhileWorkRuns) {
    Win32Harness h;
    put(h.catalogue(), kThreeGames);
    Form1& form = h.start();
    std::promise<void> seen;
    auto seenOnce = seen.get_future();
    bool disabledMeanwhile = false;
    std::string busyText;
    // The work posts a task to the interface thread and waits for it. The call can only return if
    // the interface thread keeps handling messages while the work runs elsewhere.
    ui::runWhileBusy("Importation du profil", [&] {
        ui::postToUiThread([&] {
            // The busy window is found by its window class. Its caption and the main window's
            // disabled state are recorded while the work is still waiting.
            HWND busy = FindWindowW(L"TovrinBusy", nullptr);
            busyText = busy ? textOf(busy) : "";
            disabledMeanwhile = !IsWindowEnabled(form.widget());
            seen.set_value();
        });
        seenOnce.wait();
    });
    EXPECT_EQ(busyText, "Tovrin");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(form.widget()));
    EXPECT_EQ(FindWindowW(L"TovrinBusy", nullptr), nullptr);
    // An exception from the work reaches the caller, and the windows take input again afterwards.
    EXPECT_THROW(ui::runWhileBusy("x", [] { throw std::runtime_error("échec"); }),
                 std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(form.widget()));
}
