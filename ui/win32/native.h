#pragma once

// The Win32 windows behind the layer's controls, windows, menus and timers. The Win32
// implementation reaches them through here, and so do the tests that drive the windows
// with real window messages; the windows' own code never does.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/click_order.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/style.h"
#include "ui/timer.h"

namespace tovrin::ui {

// The rows of a list, which the list keeps itself (list_box.cpp).
struct ListRows;

// A control's window and what the system control does not keep for us.
struct Control::Impl {
    // The control's window, made the first time anything needs it: a control that is
    // hidden from the start (the edit panel) costs the start nothing, and a hidden
    // control offers a screen reader nothing it should not read anyway. What the form
    // sets on it until then is kept here and given to the window as it is made.
    HWND hwnd() const;
    // The window, or nullptr while it is not made.
    HWND made = nullptr;
    Control* self = nullptr;
    HWND parent = nullptr;
    const wchar_t* windowClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The window text it is made with.
    std::wstring text;
    bool enabled = true;
    // Drawn in the classic look, whose colours are ours (a check box with a colour).
    bool classicTheme = false;
    // Given a font of its own (else the one every control is made with).
    bool fontSet = false;
    // The window class, lower case: "static", "edit", "button", "listbox", "combobox".
    std::wstring kind;

    std::optional<Color> foreColor;
    std::optional<Color> backColor;
    Font font;
    // Drawn by us: fills its box with its back colour, or shows what lies beneath it.
    bool opaque = false;
    // What a label draws; its window text is what a screen reader reads.
    std::wstring caption;
    // A picture's image, decoded at the size it was shown at.
    HBITMAP bitmap = nullptr;

    // Drawn by us instead of the system (labels, pictures, lines): fills the window.
    std::function<void(HDC, const RECT&)> paint;
    // Draws one item of a system control that leaves its items to us (a list's rows).
    std::function<void(const DRAWITEMSTRUCT&)> drawItem;
    // A list's rows.
    std::shared_ptr<ListRows> rows;
    // What a screen reader is told beside the window text: a name, or that the control
    // is mere decoration. Handed to the accessibility layer only once a reader asks.
    std::optional<std::wstring> accessibleName;
    bool accessibleHidden = false;
    // The parent's WM_COMMAND about this control, with its notification code.
    std::function<void(int code)> command;
    // Messages the control's kind handles before the system control sees them; a value
    // means handled.
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> hook;
    // Fits the control's contents to its new size or font.
    std::function<void()> fit;
    // A single-line or read-only text box takes Enter and Tab as the window's keys; a
    // multi-line one keeps Enter for its new lines.
    bool wantsReturn = false;
    // Set while the program itself changes the control: no event for that change.
    bool quiet = false;
    ClickOrder clicks;
};

struct Form::Impl {
    HWND window = nullptr;
    Color backColor = Color::system(SystemColor::ButtonFace);
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    // Tab order, when the form gives one; otherwise the order the controls were built in.
    std::vector<Control*> tabOrder;
    HWND defaultButton = nullptr;
    HWND cancelButton = nullptr;
    // The control that had the focus when the window was last left.
    HWND lastFocus = nullptr;
    // The pop-up menu asked for, opened once the event that asked has returned.
    HMENU pendingPopup = nullptr;
    POINT pendingAt{};
    // Controls were placed while the window was hidden: they are ordered as it shows.
    bool restackPending = false;
};

struct Menu::Impl {
    // The menu that lists this one's entries (made when the first entry comes), and this
    // one's command number in its parent's menu (0 for a pop-up of its own).
    HMENU menu = nullptr;
    UINT id = 0;
    bool enabled = true;
};

struct Timer::Impl {
    UINT_PTR id = 0;
    int interval = 0;
    bool enabled = false;
};

struct Native {
    using ControlImpl = Control::Impl;
    using FormImpl = Form::Impl;

    static HWND widget(const Control& control) { return control.impl_->hwnd(); }
    static HWND widget(const Form& form) { return form.impl_->window; }
    static HMENU menu(const Menu& menu) { return menu.impl_->menu; }
    // The command number the menu entry sends its window when chosen.
    static UINT entry(const Menu& menu) { return menu.impl_->id; }
    static UINT_PTR timer(const Timer& timer) { return timer.impl_->id; }

    // For the implementation.
    static Control::Impl& impl(const Control& control) { return *control.impl_; }
    static Form::Impl& impl(const Form& form) { return *form.impl_; }
    static const std::vector<Control*>& controls(const Form& form) { return form.controls_; }
    // Makes the control's window now, if it is not made yet.
    static void realize(const Control& control);
    // Makes the windows of the form's controls that show, as the form is shown.
    static void realizeShown(const Form& form);
    static Form* formOf(HWND window);
    static Control* controlOf(HWND hwnd);
    static Menu* menuOf(UINT id);
    static void closeBoxPressed(Form& form) { form.closeBoxPressed(); }
    // A new control's window in `owner`, of a system window class.
    static Control::Impl make(Form& owner, const wchar_t* windowClass, const wchar_t* kind,
                              DWORD style, const std::string& text = {}, DWORD exStyle = 0);
};

namespace win32 {

// UTF-8 inside, UTF-16 at every system call.
std::wstring wide(const std::string& utf8);
std::string narrow(const std::wstring& utf16);
std::string narrow(const wchar_t* utf16, int length);

// A window's text, whole.
std::string windowText(HWND hwnd);

// A button clicks by itself on release; the second press of a double click only loses
// its click, as the layer's click order wants.
std::optional<LRESULT> buttonClicks(Native::ControlImpl& impl, UINT message);

// Twips to the screen's pixels and back, at the screen's resolution.
int dpi();
int toPixels(int twips);
int toTwips(int pixels);

COLORREF colorRef(Color c);
// A brush of that colour, made once and kept for the program's life.
HBRUSH brush(Color c);
// The font at the screen's resolution, made once and kept.
HFONT font(const Font& f);

// The module the program's resources are in.
HINSTANCE instance();

// Makes a child window of `parent` for a control; its later siblings are drawn over it.
HWND createControl(HWND parent, const wchar_t* windowClass, DWORD style, const std::wstring& text,
                   DWORD exStyle = 0, bool visible = true);

// The accessibility layer is loaded only once a screen reader asks a window of the
// program about itself (WM_GETOBJECT): what the controls tell a reader beside their
// window text is kept until then. Called with each such message; true the first time,
// when what was kept has just been handed over.
bool screenReaderAsks();
// Hands the control's kept name and state to the accessibility layer, at once if a
// reader has asked already, else once one does.
void annotate(Control& control);
// A control going away: nothing of it is to be handed over any more.
void forgetAnnotation(Control& control);

// A function of a system library the program uses seldom, loaded from the system's own
// folder the first time it is needed (a start of the program does not pay for it);
// nullptr when it cannot be had.
FARPROC systemFunction(const wchar_t* library, const char* name);
template <class F>
F systemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(systemFunction(library, name)));
}
// COM on the interface thread, started the first time something needs it: the folder
// picker, the picture codecs, the accessibility layer.
void useCom();

// Handles the messages every control shares (keys, colours, painting) for the control
// `control`, then its own hook, then the system's procedure.
LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR data);

// Orders the form's control windows: each over the earlier ones it overlaps.
void restack(Form& form);
// The same, now if the form shows, else when it is next shown.
void restackSoon(Form& form);

// Gives the focus to the first control of the tab order that takes it, or the window.
void focusFirst(Form& form);

// Tab and Shift+Tab, Enter and Escape as a dialog knows them, for windows that are not
// dialogs: true when `key`, pressed in `hwnd`, was the window's.
bool handleWindowKey(HWND hwnd, WPARAM key);

// Decodes a picture file, or a ":/art/..." resource of the program, at the given size
// (stretched), through the system's codecs. Nothing when it is no picture.
HBITMAP loadBitmap(const std::string& path, int width, int height);
// A cursor or icon from a picture file or resource, at the given size.
HICON loadIcon(const std::string& path, int size, bool cursor, int hotX, int hotY);

// Paints, into `dc` (whose origin is `child`'s), the form's background and the pictures
// that lie under `child`: what a transparent control shows through itself.
void paintBeneath(HWND child, HDC dc);
// Draws a decoded picture stretched over `box`, its transparent parts showing what was there.
void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& box);
// The keys held during a mouse message, as MouseDown gives them: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(WPARAM keys);

// The window property that holds a picture's own mouse pointer.
inline constexpr const wchar_t* kPointerProperty = L"TovrinPointer";

// The hidden window of the interface thread that runs the timers and the posted tasks;
// made by the first call, which must come from that thread (the program's start, or
// the first form). Tasks posted before it exists are dropped.
HWND uiWindow();
// A timer's tick, from the interface thread's hidden window.
void timerFired(UINT_PTR id);

// Where a pop-up menu goes; tests record the menus instead of opening them.
extern std::function<void(Form&, Menu&)> popupMenuHook;

// Runs the program's message loop until End; returns the exit code.
int runMessageLoop();
// Handles the messages already waiting, for tests and long loops.
void processEvents();

}  // namespace win32

}  // namespace tovrin::ui
