/*
 * Draws a picture control itself and reports its mouse clicks. Each paint first fills in what lies
 * beneath the control: the form's colour, then every picture or coloured opaque control built
 * earlier that shows. It then blends its own image over that. Presses and releases go through the
 * control's ClickOrder, which decides when a click counts. The image is decoded at the control's
 * size in pixels, and an optional mouse pointer is kept as a window property.
 */
#include "ui/picture.h"

#include "ui/form.h"
#include "ui/win32/native.h"

namespace tovrin::ui {

namespace win32 {

// Stretches the whole bitmap over the box using its per-pixel alpha. A null bitmap, or one that
// cannot be read, draws nothing.
void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& box) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source, 0, 0,
               info.bmWidth, info.bmHeight, blend);
    SelectObject(source, old);
    DeleteDC(source);
}

void paintBeneath(HWND child, HDC dc) {
    HWND parent = GetParent(child);
    Form* form = Native::formOf(parent);
    RECT own;
    GetClientRect(child, &own);
    // A parent that is no form gets the plain button-face colour.
    if (!form) {
        FillRect(dc, &own, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    FillRect(dc, &own, brush(Native::impl(*form).backColor));
    // Controls built before the child lie beneath it. Their screen boxes are moved into the
    // child's coordinates: with the child at (100,50) in the parent, a picture at
    // (80,40)-(180,140) is drawn at (-20,-10)-(80,90).
    POINT origin{0, 0};
    MapWindowPoints(child, parent, &origin, 1);
    // What was built before the control lies under it.
    for (Control* c : Native::controls(*form)) {
        const Native::ControlImpl& impl = Native::impl(*c);
        HWND below = impl.made;
        if (below == child) break;
        // Skips unmade or hidden windows, and those with neither an image nor an opaque back
        // colour.
        if (!below || !IsWindowVisible(below) || (!impl.bitmap && !(impl.opaque && impl.backColor))) continue;
        RECT box;
        GetWindowRect(below, &box);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
        OffsetRect(&box, -origin.x, -origin.y);
        if (impl.bitmap)
            drawBitmap(dc, impl.bitmap, box);
        else
            FillRect(dc, &box, brush(*impl.backColor));
    }
}

// Mouse messages carry no Alt flag, so Alt is read from the keyboard state. Shift with Ctrl held
// gives 3.
int shiftState(WPARAM keys) {
    return (keys & MK_SHIFT ? 1 : 0) | (keys & MK_CONTROL ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

}  // namespace win32

Picture::Picture(Form& owner)
    : Control(owner, Native::make(owner, L"STATIC", L"static", SS_NOTIFY)) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.paint = [this](HDC dc, const RECT& box) {
        win32::paintBeneath(Native::impl(*this).made, dc);
        win32::drawBitmap(dc, Native::impl(*this).bitmap, box);
    };
    // Capture on press lets the release arrive even outside the window. The release counts as a
    // click only if ClickOrder allows it and it lands inside the client box.
    impl.hook = [this](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // Messages come only once the window is made.
        HWND hwnd = Native::impl(*this).made;
        ClickOrder& order = Native::impl(*this).clicks;
        switch (message) {
            case WM_LBUTTONDOWN:
                order.press();
                SetCapture(hwnd);
                return 0;
            case WM_LBUTTONDBLCLK:
                order.doubleClick();
                SetCapture(hwnd);
                if (onDblClick) onDblClick();
                return 0;
            case WM_LBUTTONUP: {
                if (GetCapture() == hwnd) ReleaseCapture();
                RECT box;
                GetClientRect(hwnd, &box);
                // The short cast keeps coordinates negative when the mouse is released left of or
                // above the window.
                const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
                if (order.release(PtInRect(&box, at) != FALSE).click && onClick) onClick();
                return 0;
            }
            case WM_SETCURSOR:
                if (HANDLE pointer = GetPropW(hwnd, win32::kPointerProperty)) {
                    SetCursor(static_cast<HCURSOR>(pointer));
                    return TRUE;
                }
                return std::nullopt;
            default:
                return std::nullopt;
        }
    };
}

// An empty path clears the image. A path that fails to decode returns false and keeps the old
// image.
bool Picture::LoadPicture(const std::string& path) {
    Native::ControlImpl& impl = Native::impl(*this);
    HBITMAP image = nullptr;
    if (!path.empty()) {
        // The size it shows at, whether or not its window is made yet.
        image = win32::loadBitmap(path, win32::toPixels(Width()), win32::toPixels(Height()));
        if (!image) return false;
    }
    if (impl.bitmap) DeleteObject(impl.bitmap);
    impl.bitmap = image;
    path_ = image ? path : std::string();
    // What lies on the picture shows it through itself: it is drawn anew as well.
    if (!impl.made) return true;
    HWND parent = GetParent(impl.made);
    RECT box;
    GetWindowRect(impl.made, &box);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
    // Invalidating with its children makes controls lying over the picture repaint what shows
    // through them.
    RedrawWindow(parent, &box, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return true;
}

bool Picture::hasPicture() const {
    return Native::impl(*this).bitmap != nullptr;
}

void Picture::setMousePointer(const std::string& path, int hotX, int hotY) {
    // Makes the window if needed. A pointer that fails to load leaves the old one, and a replaced
    // pointer is destroyed.
    HWND hwnd = Native::impl(*this).hwnd();
    HICON pointer = win32::loadIcon(path, GetSystemMetrics(SM_CXCURSOR), true, hotX, hotY);
    if (!pointer) return;
    if (HANDLE old = RemovePropW(hwnd, win32::kPointerProperty))
        DestroyCursor(static_cast<HCURSOR>(old));
    SetPropW(hwnd, win32::kPointerProperty, pointer);
}

}  // namespace tovrin::ui
