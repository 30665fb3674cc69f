#include "ui/main_thread.h"

#include <deque>
#include <mutex>

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

constexpr const wchar_t* kUiClass = L"TovrinInterfaceThread";
constexpr UINT kTasksMessage = WM_APP + 1;

std::mutex& tasksLock() {
    static std::mutex lock;
    return lock;
}
std::deque<std::function<void()>>& tasks() {
    static std::deque<std::function<void()>> queue;
    return queue;
}

void runTasks() {
    // Only those waiting now: a task that posts another leaves it for the next turn.
    std::deque<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> hold(tasksLock());
        now.swap(tasks());
    }
    for (auto& task : now) task();
}

LRESULT CALLBACK uiProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            win32::timerFired(wParam);
            return 0;
        case kTasksMessage:
            runTasks();
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND& uiHandle() {
    static HWND hwnd = nullptr;
    return hwnd;
}

}  // namespace

namespace win32 {

HWND uiWindow() {
    HWND& hwnd = uiHandle();
    if (hwnd) return hwnd;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = uiProc;
    wc.hInstance = instance();
    wc.lpszClassName = kUiClass;
    RegisterClassExW(&wc);
    // A window only for messages: the timers and the tasks other threads hand over come
    // through it, and the modal loops of message boxes and menus serve it too.
    hwnd = CreateWindowExW(0, kUiClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance(),
                           nullptr);
    return hwnd;
}

int runMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

void processEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace win32

void postToUiThread(std::function<void()> task) {
    HWND hwnd = uiHandle();
    // Without the interface thread's window there is no interface left to serve, only a
    // program on its way out.
    if (!hwnd) return;
    {
        std::lock_guard<std::mutex> hold(tasksLock());
        tasks().push_back(std::move(task));
    }
    PostMessageW(hwnd, kTasksMessage, 0, 0);
}

}  // namespace tovrin::ui
