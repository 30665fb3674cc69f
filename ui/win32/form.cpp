/*
 * Backs each Form with a top-level window of one private class. The window procedure finds the
 * Form through the pointer stored in the window's user data at creation, and passes commands,
 * owner drawing and colour queries to the Control or Menu they concern. The control that had the
 * focus is saved when the form is deactivated or hidden, and gets the focus back when it is
 * activated or shown. PopupMenu only records the menu and the point and posts a private message;
 * the window opens the menu when that message arrives. Sizes come in as twips and are turned into
 * pixels here.
 */
#include "ui/form.h"

#include <algorithm>

#include "ui/control.h"
#include "ui/menu.h"
#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

constexpr const wchar_t* kFormClass = L"TovrinForm";
constexpr UINT kPopupMessage = WM_APP + 10;
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// A stale handle from a destroyed control fails IsWindow, and a hidden or disabled one cannot take
// the focus.
bool usable(HWND hwnd) {
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

// The saved control gets the focus back only while it is still usable and still inside this form;
// otherwise win32::focusFirst chooses one.
void restoreFocus(Form& form) {
    HWND last = Native::impl(form).lastFocus;
    if (usable(last) && IsChild(form.widget(), last))
        SetFocus(last);
    else
        win32::focusFirst(form);
}

// The default result is computed first, so a control with no colours, or with only a text colour,
// still gets the system's brush. A back colour sets the DC's background, and the returned brush
// paints the rest of the control.
LRESULT colours(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* control = Native::controlOf(reinterpret_cast<HWND>(lParam));
    const LRESULT standard = DefWindowProcW(window, message, wParam, lParam);
    if (!control) return standard;
    const Native::ControlImpl& impl = Native::impl(*control);
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (impl.foreColor) SetTextColor(dc, win32::colorRef(*impl.foreColor));
    if (!impl.backColor) return standard;
    SetBkColor(dc, win32::colorRef(*impl.backColor));
    return reinterpret_cast<LRESULT>(win32::brush(*impl.backColor));
}

}  // namespace

// The window procedure of every form.
class FormWindow {
public:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            // From here on, formOf finds the Form that the constructor passed as the creation
            // parameter.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
        }
        Form* form = Native::formOf(hwnd);
        // Messages that come before WM_NCCREATE, or after the destructor has cleared the pointer,
        // get only the default handling.
        if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
        Form::Impl& impl = *form->impl_;
        switch (message) {
            case WM_CLOSE:
                // The close box does not destroy the window; closeBoxPressed decides what happens.
                form->closeBoxPressed();
                return 0;
            case WM_ERASEBKGND: {
                RECT r;
                GetClientRect(hwnd, &r);
                FillRect(reinterpret_cast<HDC>(wParam), &r, win32::brush(impl.backColor));
                // Returning 1 tells the system the background is already erased, in the form's
                // colour.
                return 1;
            }
            case WM_COMMAND:
                // A nonzero lParam is a control's notification. A zero lParam with a zero high
                // word is a menu choice, with the item's id in the low word. A menu runs onClick
                // only while it is enabled.
                if (lParam) {
                    Control* control = Native::controlOf(reinterpret_cast<HWND>(lParam));
                    if (control && Native::impl(*control).command)
                        Native::impl(*control).command(HIWORD(wParam));
                } else if (HIWORD(wParam) == 0) {
                    Menu* menu = Native::menuOf(LOWORD(wParam));
                    if (menu && menu->Enabled() && menu->onClick) menu->onClick();
                }
                return 0;
            case WM_DRAWITEM: {
                // A control that leaves its items to us draws them itself.
                const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                Control* control = item ? Native::controlOf(item->hwndItem) : nullptr;
                // Items that no control draws fall through to DefWindowProcW.
                if (!control || !Native::impl(*control).drawItem) break;
                Native::impl(*control).drawItem(*item);
                return TRUE;
            }
            case WM_GETOBJECT:
                // The first question of a screen reader brings in what it is to be told;
                // the question is then asked again of whatever answers it now.
                if (win32::screenReaderAsks()) return SendMessageW(hwnd, message, wParam, lParam);
                break;
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
                return colours(hwnd, message, wParam, lParam);
            case WM_ACTIVATE:
                // High word zero on activation means the window is not minimized, so only then is
                // the focus handed back.
                if (LOWORD(wParam) == WA_INACTIVE) {
                    HWND focus = GetFocus();
                    if (focus && IsChild(hwnd, focus)) impl.lastFocus = focus;
                } else if (!HIWORD(wParam)) {
                    restoreFocus(*form);
                }
                return 0;
            case WM_SETFOCUS:
                // The window itself takes the focus only when none of its controls can.
                for (Control* c : form->controls_)
                    if (HWND w = Native::impl(*c).made;
                        usable(w) && (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP)) {
                        restoreFocus(*form);
                        break;
                    }
                return 0;
            case WM_KEYDOWN:
                if (win32::handleWindowKey(hwnd, wParam)) return 0;
                break;
            // Posted by PopupMenu. pendingPopup is cleared before tracking, so a second post with
            // no new PopupMenu opens nothing. IsMenu rejects a menu destroyed since it was
            // recorded.
            case kPopupMessage: {
                HMENU menu = impl.pendingPopup;
                impl.pendingPopup = nullptr;
                if (!menu || !IsMenu(menu)) return 0;
                // The menu closes when the user clicks elsewhere only if its window is in
                // front; the empty message after it lets the next click through at once.
                SetForegroundWindow(hwnd);
                TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                 impl.pendingAt.x, impl.pendingAt.y, hwnd, nullptr);
                PostMessageW(hwnd, WM_NULL, 0, 0);
                return 0;
            }
            default:
                break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    static void registerClass() {
        // The function-local static registers the class once per process. The result is not
        // checked here.
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = proc;
            wc.hInstance = win32::instance();
            wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
            // The program's icon, when the program carries one.
            wc.hIcon = LoadIconW(win32::instance(), MAKEINTRESOURCEW(1));
            wc.lpszClassName = kFormClass;
            return RegisterClassExW(&wc) != 0;
        }();
        (void)registered;
    }
};

namespace win32 {
// When this is set, PopupMenu hands the menu to it instead of opening a native menu.
std::function<void(Form&, Menu&)> popupMenuHook;
}

// The class name is checked before the user data is trusted, so any other window, a control
// included, yields nullptr rather than a pointer of the wrong type.
Form* Native::formOf(HWND window) {
    if (!window) return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpW(name, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window is made without WS_VISIBLE, at 320 by 240 pixels, until showWindow and setClientSize
// are called; `this` travels as the creation parameter for WM_NCCREATE.
Form::Form(FormManager& forms, FormId id)
    : forms_(forms), id_(id), impl_(std::make_unique<Impl>()) {
    win32::uiWindow();
    FormWindow::registerClass();
    impl_->window = CreateWindowExW(0, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                    320, 240, nullptr, nullptr, win32::instance(), this);
}

Form::~Form() {
    // Clearing the pointer first sends every message raised during DestroyWindow to default
    // handling, away from a Form being torn down.
    SetWindowLongPtrW(impl_->window, GWLP_USERDATA, 0);
    DestroyWindow(impl_->window);
    if (impl_->iconBig) DestroyIcon(impl_->iconBig);
    if (impl_->iconSmall) DestroyIcon(impl_->iconSmall);
}

void Form::showWindow() {
    HWND w = impl_->window;
    // Controls are realized, and restacked if that is pending, before the window appears, so they
    // show together with it.
    Native::realizeShown(*this);
    if (impl_->restackPending) win32::restack(*this);
    ShowWindow(w, SW_SHOW);
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(w);
    SetActiveWindow(w);
    // With no window manager to hand it over, keys reach the window only once it has
    // the focus.
    restoreFocus(*this);
}

void Form::hideWindow() {
    // The focus is saved before hiding, because hiding the window takes the focus away from its
    // controls.
    HWND focus = GetFocus();
    if (focus && IsChild(impl_->window, focus)) impl_->lastFocus = focus;
    ShowWindow(impl_->window, SW_HIDE);
}

bool Form::Visible() const {
    return IsWindowVisible(impl_->window) != FALSE;
}

void Form::showCaption() {
    SetWindowTextW(impl_->window, win32::wide(caption_).c_str());
}

void Form::setClientSize(int widthTwips, int heightTwips) {
    RECT r{0, 0, win32::toPixels(widthTwips), win32::toPixels(heightTwips)};
    // Grows the client rectangle by the caption and borders of kFormStyle; FALSE says there is no
    // menu bar.
    AdjustWindowRectEx(&r, kFormStyle, FALSE, 0);
    SetWindowPos(impl_->window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A control placed before the window had its size learns now whether it lies in it.
    for (Control* c : controls_) c->Move(c->Left(), c->Top(), c->Width(), c->Height());
}

int Form::frameTwips() const {
    RECT outer, inner;
    GetWindowRect(impl_->window, &outer);
    GetClientRect(impl_->window, &inner);
    // The client rectangle always starts at 0, so its bottom is the client height. Outer height
    // minus client height is the caption plus the borders.
    return win32::toTwips((outer.bottom - outer.top) - inner.bottom);
}

void Form::setClientHeight(int clientTwips) {
    RECT outer, inner;
    GetWindowRect(impl_->window, &outer);
    GetClientRect(impl_->window, &inner);
    // The width is kept and only the height changes. A frame of 30 pixels with 200 client pixels
    // gives a window 230 pixels high; a negative height gives a zero client area.
    const int frame = (outer.bottom - outer.top) - inner.bottom;
    SetWindowPos(impl_->window, nullptr, 0, 0, outer.right - outer.left,
                 std::max(0, win32::toPixels(clientTwips)) + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::Height() const {
    // A positive outerHeight_ is returned instead of the measured height.
    if (outerHeight_ > 0) return outerHeight_;
    RECT outer;
    GetWindowRect(impl_->window, &outer);
    return win32::toTwips(outer.bottom - outer.top);
}

int Form::ScaleHeight() const {
    RECT inner;
    GetClientRect(impl_->window, &inner);
    return win32::toTwips(inner.bottom);
}

void Form::setBackColor(Color c) {
    impl_->backColor = c;
    // TRUE erases the background, so WM_ERASEBKGND repaints it in the new colour.
    InvalidateRect(impl_->window, nullptr, TRUE);
}

void Form::setIcon(const std::string& path) {
    HICON big = win32::loadIcon(path, GetSystemMetrics(SM_CXICON), false, 0, 0);
    HICON small = win32::loadIcon(path, GetSystemMetrics(SM_CXSMICON), false, 0, 0);
    if (big) SendMessageW(impl_->window, WM_SETICON, ICON_BIG, LPARAM(big));
    if (small) SendMessageW(impl_->window, WM_SETICON, ICON_SMALL, LPARAM(small));
    // The form owns both icon handles: the previous ones are destroyed when replaced, and the
    // current ones in the destructor.
    if (impl_->iconBig) DestroyIcon(impl_->iconBig);
    if (impl_->iconSmall) DestroyIcon(impl_->iconSmall);
    impl_->iconBig = big;
    impl_->iconSmall = small;
}

void Form::PopupMenu(Menu& menu) {
    if (win32::popupMenuHook) {
        win32::popupMenuHook(*this, menu);
        return;
    }
    POINT at;
    // By default the menu opens at the pointer.
    GetCursorPos(&at);
    RECT frame;
    GetWindowRect(impl_->window, &frame);
    // Opened from the keyboard while the pointer rests elsewhere, the menu comes up by
    // the control that has the focus rather than far from where the user is looking.
    HWND focus = GetFocus();
    if (!PtInRect(&frame, at) && focus && IsChild(impl_->window, focus)) {
        RECT place;
        GetWindowRect(focus, &place);
        // The row is used only when the focus is a listbox with a selected row whose rectangle can
        // be read. The menu then opens under that row; otherwise it opens under the focused
        // control's lower-left corner.
        const LRESULT row = SendMessageW(focus, LB_GETCURSEL, 0, 0);
        RECT item;
        if (Native::controlOf(focus) &&
            Native::impl(*Native::controlOf(focus)).kind == L"listbox" && row >= 0 &&
            SendMessageW(focus, LB_GETITEMRECT, WPARAM(row), LPARAM(&item)) != LB_ERR) {
            POINT corner{item.left, item.bottom};
            ClientToScreen(focus, &corner);
            at = corner;
        } else {
            at = POINT{place.left, place.bottom};
        }
    }
    // Like a pop-up elsewhere in the program, the caller goes on at once; the menu opens
    // when its event has returned.
    impl_->pendingPopup = menu.nativeMenu();
    impl_->pendingAt = at;
    PostMessageW(impl_->window, kPopupMessage, 0, 0);
}

void Form::setTabOrder(std::initializer_list<Control*> controls) {
    // Copies the pointers in the given order; the form does not own the controls.
    impl_->tabOrder.assign(controls.begin(), controls.end());
}

}  // namespace tovrin::ui
