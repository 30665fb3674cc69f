/*
 * Runs a piece of work on a worker thread while the calling thread shows a topmost popup with a
 * text and a moving marquee bar. Meanwhile it disables the thread's visible, enabled windows and
 * keeps dispatching messages. When the work ends it re-enables them, removes the popup, gives
 * activation back to the window that was active, posts any quit request again and rethrows the
 * work's exception.
 */
#include "ui/busy_wait.h"

#include <exception>
#include <thread>
#include <vector>

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

constexpr const wchar_t* kBusyClass = L"TovrinBusy";
constexpr const char* kBusyTitle = "Tovrin";
constexpr const char* kBusyBarName = "Opération en cours";
constexpr UINT kDoneMessage = WM_APP + 20;

// Neither its close box nor Escape takes it away: it goes when the work is done.
LRESULT CALLBACK busyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeBusyWindow(const std::string& text, HWND over) {
    // The class is registered once, on the first call; the progress control class must be set up
    // before the bar can be created.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = busyProc;
        wc.hInstance = win32::instance();
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));  // IDC_WAIT
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kBusyClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    // Sizes are twips turned into pixels at the screen's dpi: at 96 dpi the popup is 360 pixels
    // wide and the padding is 12.
    const int width = win32::toPixels(5400);
    const int pad = win32::toPixels(180);
    const int textHeight = win32::toPixels(720);
    const int barHeight = win32::toPixels(270);
    // The client area holds three paddings plus the text and the bar, which is 102 pixels at 96
    // dpi. AdjustWindowRectEx then grows it to the outer size that the caption and frame need.
    RECT r{0, 0, width, pad * 3 + textHeight + barHeight};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    // Over the middle of the window that waits, or of the screen.
    RECT place{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (over) GetWindowRect(over, &place);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Adding the edges and subtracting the size, then halving, centres the popup. Owned by the
    // waiting window, it stays above it.
    HWND busy = CreateWindowExW(
        WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kBusyClass, win32::wide(kBusyTitle).c_str(), style,
        (place.left + place.right - w) / 2, (place.top + place.bottom - h) / 2, w, h, over, nullptr,
        win32::instance(), nullptr);
    HWND label =
        CreateWindowExW(0, L"STATIC", win32::wide(text).c_str(), WS_CHILD | WS_VISIBLE, pad, pad,
                        width - 2 * pad, textHeight, busy, nullptr, win32::instance(), nullptr);
    SendMessageW(label, WM_SETFONT, WPARAM(win32::font(Font{})), FALSE);
    HWND bar =
        CreateWindowExW(0, PROGRESS_CLASSW, win32::wide(kBusyBarName).c_str(),
                        WS_CHILD | WS_VISIBLE | PBS_MARQUEE, pad, pad * 2 + textHeight,
                        width - 2 * pad, barHeight, busy, nullptr, win32::instance(), nullptr);
    // 30 is the time in milliseconds between marquee steps.
    SendMessageW(bar, PBM_SETMARQUEE, TRUE, 30);
    return busy;
}

// Only windows that are visible and enabled are recorded, so windows already disabled stay
// disabled afterwards. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collect(HWND hwnd, LPARAM list) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

void runWhileBusy(const std::string& text, const std::function<void()>& work) {
    HWND waiting = GetActiveWindow();
    // The program's windows go on drawing themselves but take no input meanwhile.
    std::vector<HWND> disabled;
    // Collected before the popup exists, so the popup is never among the windows disabled.
    EnumThreadWindows(GetCurrentThreadId(), collect, LPARAM(&disabled));
    HWND busy = makeBusyWindow(text, waiting);
    for (HWND w : disabled) EnableWindow(w, FALSE);
    ShowWindow(busy, SW_SHOWNORMAL);
    SetForegroundWindow(busy);
    SetFocus(busy);

    std::exception_ptr failure;
    // A manual-reset event: once the worker sets it, every later wait returns at once.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Captures by reference: failure and done outlive the thread, which is joined below.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        SetEvent(done);
    });
    bool quit = false;
    int quitCode = 0;
    // Wakes for either the event or any queued input or message. Draining the queue keeps windows
    // painting and the marquee moving.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit request is held rather than ending the loop, so the worker is always joined
            // first.
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = int(msg.wParam);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    worker.join();
    CloseHandle(done);
    // IsWindow skips windows destroyed while the work ran.
    for (HWND w : disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    // The windows are enabled again before the popup goes, so an enabled window is there to take
    // activation back.
    DestroyWindow(busy);
    if (waiting && IsWindow(waiting)) SetActiveWindow(waiting);
    if (quit) PostQuitMessage(quitCode);
    // Rethrown only after all cleanup, so the caller sees the work's own exception.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovrin::ui
