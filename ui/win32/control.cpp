#include "ui/control.h"

// clang-format off
// The system headers below need it first.
#include <windows.h>
// clang-format on
#include <oleacc.h>
#include <uxtheme.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/win32/native.h"

namespace tovrin::ui {

namespace win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;

bool usable(HWND hwnd) {
    return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

bool& readerAsked() {
    static bool asked = false;
    return asked;
}

// The controls whose name or state waits for a screen reader to ask.
std::vector<Control*>& waiting() {
    static std::vector<Control*> controls;
    return controls;
}

// A control's name for screen readers, where its window text is already its content
// (a text box) or its caption (a button): the name is given beside the window.
// The accessibility layer, loaded the first time a reader asks and kept from then on:
// controls that show later (the edit panel) are handed over as their windows are made.
IAccPropServices* accessibility() {
    static IAccPropServices* services = [] {
        useCom();
        IAccPropServices* made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&made))))
            return static_cast<IAccPropServices*>(nullptr);
        return made;
    }();
    return services;
}

void handOver(const Native::ControlImpl& impl) {
    // A window not made yet is handed over as it is made.
    if (!impl.made) return;
    IAccPropServices* services = accessibility();
    if (!services) return;
    if (impl.accessibleName && !impl.accessibleName->empty())
        services->SetHwndPropStr(impl.made, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                 impl.accessibleName->c_str());
    if (impl.accessibleHidden) {
        VARIANT state{};
        state.vt = VT_I4;
        state.lVal = STATE_SYSTEM_INVISIBLE;
        services->SetHwndProp(impl.made, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_STATE,
                              state);
    }
}

std::vector<HWND> tabChain(Form& form) {
    const auto& impl = Native::impl(form);
    std::vector<HWND> chain;
    // A control whose window is not made yet has never shown: it takes no focus.
    for (Control* c : impl.tabOrder)
        if (HWND w = Native::impl(*c).made) chain.push_back(w);
    for (Control* c : Native::controls(form))
        if (HWND w = Native::impl(*c).made; w && std::find(chain.begin(), chain.end(), w) == chain.end())
            chain.push_back(w);
    return chain;
}

bool takesFocus(HWND hwnd) {
    return usable(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP);
}

void focusControl(HWND hwnd) {
    SetFocus(hwnd);
    // As in a dialog, a text box reached with the keyboard has its text selected.
    if (Control* c = Native::controlOf(hwnd); c && Native::impl(*c).kind == L"edit")
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
}

void moveFocus(Form& form, HWND from, bool backwards) {
    const std::vector<HWND> chain = tabChain(form);
    if (chain.empty()) return;
    const auto n = std::ptrdiff_t(chain.size());
    std::ptrdiff_t at = std::find(chain.begin(), chain.end(), from) - chain.begin();
    if (at == n) at = backwards ? 0 : n - 1;
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const std::ptrdiff_t i = ((at + (backwards ? -step : step)) % n + n) % n;
        if (takesFocus(chain[std::size_t(i)])) {
            focusControl(chain[std::size_t(i)]);
            return;
        }
    }
}

void pressButton(HWND button) {
    if (!usable(button)) return;
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 LPARAM(button));
}

}  // namespace

bool screenReaderAsks() {
    if (readerAsked()) return false;
    readerAsked() = true;
    accessibility();
    for (Control* c : std::exchange(waiting(), {})) handOver(Native::impl(*c));
    return true;
}

void annotate(Control& control) {
    if (readerAsked()) {
        handOver(Native::impl(control));
        return;
    }
    std::vector<Control*>& controls = waiting();
    if (std::find(controls.begin(), controls.end(), &control) == controls.end())
        controls.push_back(&control);
}

void forgetAnnotation(Control& control) {
    std::vector<Control*>& controls = waiting();
    controls.erase(std::remove(controls.begin(), controls.end(), &control), controls.end());
}

HWND createControl(HWND parent, const wchar_t* windowClass, DWORD style, const std::wstring& text,
                   DWORD exStyle, bool visible) {
    static int nextId = 100;
    // Clipped by their siblings, so a picture never draws over what lies on it.
    HWND hwnd = CreateWindowExW(exStyle, windowClass, text.c_str(),
                                style | WS_CHILD | (visible ? WS_VISIBLE : 0) | WS_CLIPSIBLINGS, 0, 0, 0,
                                0, parent,
                                reinterpret_cast<HMENU>(INT_PTR(nextId++)), instance(), nullptr);
    // Below the ones built before it: a screen reader reads the controls in the order of
    // their windows, which is then the order the form builds them in.
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, WPARAM(font(Font{})), FALSE);
    return hwnd;
}

bool handleWindowKey(HWND hwnd, WPARAM key) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    Form* form = Native::formOf(top);
    if (!form) return false;
    const auto& impl = Native::impl(*form);
    switch (key) {
        case VK_TAB:
            moveFocus(*form, hwnd, GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_RETURN:
            if (Control* c = Native::controlOf(hwnd); c && Native::impl(*c).wantsReturn)
                return false;
            if (!usable(impl.defaultButton)) return false;
            pressButton(impl.defaultButton);
            return true;
        case VK_ESCAPE:
            if (!usable(impl.cancelButton)) return false;
            pressButton(impl.cancelButton);
            return true;
        default:
            return false;
    }
}

void restack(Form& form) {
    // A control lies over every control built before it that it overlaps (a picture
    // under its captions). Otherwise they keep the order they were built in, which is
    // the order a screen reader reads them in: from the top down, each place goes to the
    // first-built control that nothing still to be placed must lie over.
    // Windows not made yet have no place to take; each is ordered as it is made.
    std::vector<Control*> built;
    for (Control* c : Native::controls(form))
        if (Native::impl(*c).made) built.push_back(c);
    auto overlap = [](const Control* a, const Control* b) {
        return a->Left() < b->Left() + b->Width() && b->Left() < a->Left() + a->Width() &&
               a->Top() < b->Top() + b->Height() && b->Top() < a->Top() + a->Height();
    };
    std::vector<Control*> order;
    std::vector<bool> placed(built.size(), false);
    while (order.size() < built.size()) {
        for (std::size_t i = 0; i < built.size(); ++i) {
            if (placed[i]) continue;
            bool free = true;
            for (std::size_t later = i + 1; later < built.size() && free; ++later)
                free = placed[later] || !overlap(built[i], built[later]);
            if (!free) continue;
            placed[i] = true;
            order.push_back(built[i]);
            break;
        }
    }
    Native::impl(form).restackPending = false;
    // Only the windows out of place move: those outside the longest run of controls that
    // already lie in the wanted order (as the ones built one under the other do).
    std::vector<HWND> chain;
    for (HWND w = GetWindow(form.widget(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        chain.push_back(w);
    const std::size_t n = order.size();
    std::vector<std::ptrdiff_t> at(n);
    for (std::size_t i = 0; i < n; ++i)
        at[i] = std::find(chain.begin(), chain.end(), order[i]->widget()) - chain.begin();
    std::vector<std::size_t> runLength(n, 1), previous(n, n);
    std::size_t best = n;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (at[j] < at[i] && runLength[j] + 1 > runLength[i]) {
                runLength[i] = runLength[j] + 1;
                previous[i] = j;
            }
        if (best == n || runLength[i] > runLength[best]) best = i;
    }
    std::vector<bool> inPlace(n, false);
    for (std::size_t i = best; i < n; i = previous[i]) inPlace[i] = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (inPlace[i]) continue;
        SetWindowPos(order[i]->widget(), i == 0 ? HWND_TOP : order[i - 1]->widget(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void restackSoon(Form& form) {
    // A hidden window is ordered once, as it is shown: placing its controls one after the
    // other would order them all again after each.
    if (IsWindowVisible(form.widget()))
        restack(form);
    else
        Native::impl(form).restackPending = true;
}

void focusFirst(Form& form) {
    for (HWND hwnd : tabChain(form))
        if (takesFocus(hwnd)) {
            SetFocus(hwnd);
            return;
        }
    SetFocus(form.widget());
}

LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR data) {
    auto* control = reinterpret_cast<Control*>(data);
    Native::ControlImpl& impl = Native::impl(*control);
    if (impl.hook)
        if (auto handled = impl.hook(message, wParam, lParam)) return *handled;
    switch (message) {
        case WM_KEYDOWN:
            if (handleWindowKey(hwnd, wParam)) return 0;
            break;
        case WM_CHAR:
            // The key went to the window (or was none of this control's): no beep.
            if (wParam == '\t' || wParam == 27 || (wParam == '\r' && !impl.wantsReturn)) return 0;
            break;
        case WM_ERASEBKGND:
            if (impl.paint) return 1;
            break;
        case WM_PAINT:
            if (impl.paint) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                RECT r;
                GetClientRect(hwnd, &r);
                // Drawn aside and copied at once, so a counter changing fast does not flicker.
                HDC memory = CreateCompatibleDC(dc);
                HBITMAP canvas = CreateCompatibleBitmap(dc, std::max<LONG>(r.right, 1),
                                                        std::max<LONG>(r.bottom, 1));
                HGDIOBJ old = SelectObject(memory, canvas);
                impl.paint(memory, r);
                BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(canvas);
                DeleteDC(memory);
                EndPaint(hwnd, &ps);
                return 0;
            }
            break;
        case WM_GETOBJECT:
            // The first question of a screen reader brings in what it is to be told; the
            // question is then asked again of whatever answers it now.
            if (screenReaderAsks()) return SendMessageW(hwnd, message, wParam, lParam);
            break;
        case WM_PRINTCLIENT:
            if (impl.paint) {
                RECT r;
                GetClientRect(hwnd, &r);
                impl.paint(reinterpret_cast<HDC>(wParam), r);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace win32

Control* Native::controlOf(HWND hwnd) {
    DWORD_PTR data = 0;
    if (!hwnd || !GetWindowSubclass(hwnd, win32::controlProc, win32::kSubclassId, &data))
        return nullptr;
    return reinterpret_cast<Control*>(data);
}

Native::ControlImpl Native::make(Form& owner, const wchar_t* windowClass, const wchar_t* kind,
                                 DWORD style, const std::string& text, DWORD exStyle) {
    ControlImpl impl;
    impl.parent = owner.widget();
    impl.windowClass = windowClass;
    impl.style = style;
    impl.exStyle = exStyle;
    impl.text = win32::wide(text);
    impl.kind = kind;
    return impl;
}

HWND Control::Impl::hwnd() const {
    if (!made) Native::realize(*self);
    return made;
}

void Native::realize(const Control& control) {
    Control::Impl& impl = *control.impl_;
    if (impl.made) return;
    const bool shown = control.visible_ && !control.cutOff_ && !control.beyondRightEdge_;
    impl.made = win32::createControl(impl.parent, impl.windowClass, impl.style, impl.text,
                                     impl.exStyle, shown);
    HWND hwnd = impl.made;
    SetWindowSubclass(hwnd, win32::controlProc, win32::kSubclassId,
                      reinterpret_cast<DWORD_PTR>(impl.self));
    if (impl.fontSet) SendMessageW(hwnd, WM_SETFONT, WPARAM(win32::font(impl.font)), FALSE);
    if (impl.classicTheme) SetWindowTheme(hwnd, L"", L"");
    if (!impl.enabled) EnableWindow(hwnd, FALSE);
    int pixelHeight = win32::toPixels(control.height_);
    if (impl.kind == L"combobox") pixelHeight += win32::toPixels(2400);
    if (control.width_ || control.height_ || control.left_ || control.top_)
        MoveWindow(hwnd, win32::toPixels(control.left_), win32::toPixels(control.top_),
                   win32::toPixels(control.width_), pixelHeight, FALSE);
    if (impl.fit) impl.fit();
    if (impl.accessibleName || impl.accessibleHidden) win32::annotate(*impl.self);
    if (Form* form = Native::formOf(impl.parent)) win32::restackSoon(*form);
}

void Native::realizeShown(const Form& form) {
    for (Control* c : form.controls_)
        if (c->visible_ && !c->cutOff_ && !c->beyondRightEdge_) realize(*c);
}

Control::Control(Form& owner, Impl impl) : impl_(std::make_unique<Impl>(std::move(impl))) {
    impl_->self = this;
    owner.controls_.push_back(this);
}

Control::~Control() {
    win32::forgetAnnotation(*this);
    if (HWND hwnd = impl_->made) {
        RemoveWindowSubclass(hwnd, win32::controlProc, win32::kSubclassId);
        if (HANDLE pointer = RemovePropW(hwnd, win32::kPointerProperty))
            DestroyCursor(static_cast<HCURSOR>(pointer));
        DestroyWindow(hwnd);
    }
    if (impl_->bitmap) DeleteObject(impl_->bitmap);
}

void Control::Move(int left, int top, int width, int height) {
    // Placed again where it is (as every control is when its window takes its size), the
    // window is left alone.
    const bool moved = left != left_ || top != top_ || width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    int pixelHeight = win32::toPixels(height);
    // A drop-down list's window reaches down over its open list.
    if (impl_->kind == L"combobox") pixelHeight += win32::toPixels(2400);
    if (moved && impl_->made)
        MoveWindow(impl_->made, win32::toPixels(left), win32::toPixels(top),
                   win32::toPixels(width), pixelHeight, TRUE);
    RECT client{};
    GetClientRect(impl_->parent, &client);
    beyondRightEdge_ = client.right > 0 && win32::toPixels(left) >= client.right;
    applyVisibility();
    if (!impl_->made) return;
    if (impl_->fit) impl_->fit();
    if (Form* form = Native::formOf(impl_->parent)) win32::restackSoon(*form);
}

void Control::applyVisibility() {
    const bool shown = visible_ && !cutOff_ && !beyondRightEdge_;
    if (!impl_->made) {
        // Made when it first shows in a shown window; until then the window shows it
        // nowhere, so nothing waits for it.
        if (shown && IsWindowVisible(impl_->parent)) Native::realize(*this);
        return;
    }
    if (!shown && GetFocus() == impl_->made) {
        // The focus leaves with the control rather than staying on nothing.
        if (Form* form = Native::formOf(impl_->parent)) {
            ShowWindow(impl_->made, SW_HIDE);
            win32::focusFirst(*form);
        }
    }
    if (((GetWindowLongW(impl_->made, GWL_STYLE) & WS_VISIBLE) != 0) != shown)
        ShowWindow(impl_->made, shown ? SW_SHOWNA : SW_HIDE);
}
bool Control::Enabled() const {
    if (!impl_->made) return impl_->enabled;
    return IsWindowEnabled(impl_->made) != FALSE;
}
void Control::setEnabled(bool enabled) {
    impl_->enabled = enabled;
    if (impl_->made) EnableWindow(impl_->made, enabled);
}

void Control::setForeColor(Color c) {
    impl_->foreColor = c;
    // A themed check box draws its caption in the theme's colour; the classic look keeps ours.
    if (impl_->kind == L"button") {
        impl_->classicTheme = true;
        if (impl_->made) SetWindowTheme(impl_->made, L"", L"");
    }
    if (impl_->made) InvalidateRect(impl_->made, nullptr, TRUE);
}

void Control::setBackColor(Color c) {
    impl_->backColor = c;
    impl_->opaque = true;
    if (impl_->made) InvalidateRect(impl_->made, nullptr, TRUE);
}

void Control::setFont(const Font& f) {
    impl_->font = f;
    impl_->fontSet = true;
    if (!impl_->made) return;
    SendMessageW(impl_->made, WM_SETFONT, WPARAM(win32::font(f)), TRUE);
    if (impl_->fit) impl_->fit();
    InvalidateRect(impl_->made, nullptr, TRUE);
}

void Control::setTabStop(bool stop) {
    if (!impl_->made) {
        impl_->style = stop ? (impl_->style | WS_TABSTOP) : (impl_->style & ~DWORD(WS_TABSTOP));
        return;
    }
    LONG style = GetWindowLongW(impl_->made, GWL_STYLE);
    style = stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    SetWindowLongW(impl_->made, GWL_STYLE, style);
}

void Control::setAccessibleName(const std::string& name) {
    // A picture, a line or a list shows no window text of its own: the text is its name.
    if (impl_->kind == L"static" || impl_->kind == L"listbox") {
        if (impl_->made)
            SetWindowTextW(impl_->made, win32::wide(name).c_str());
        else
            impl_->text = win32::wide(name);
        return;
    }
    impl_->accessibleName = win32::wide(name);
    win32::annotate(*this);
}

void Control::setDecorative() {
    if (impl_->made)
        SetWindowTextW(impl_->made, L"");
    else
        impl_->text.clear();
    setTabStop(false);
    impl_->accessibleHidden = true;
    win32::annotate(*this);
}

void Control::SetFocus() {
    ::SetFocus(impl_->hwnd());
}

}  // namespace tovrin::ui
