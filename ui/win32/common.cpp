// What every part of the Win32 layer shares: text, screen units, brushes and fonts, and
// the pictures decoded by the system's codecs.

// clang-format off
// The system headers below need it first.
#include <windows.h>
// clang-format on
#include <objbase.h>
#include <wincodec.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "ui/win32/native.h"

namespace tovrin::ui::win32 {

namespace {

// Holds one COM interface and lets it go.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_) p_->Release();
    }
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// The program's own artwork, ":/art/name.png", is the resource ART_NAME (ART_NAME_2X
// drawn twice as large for high-density screens).
std::wstring resourceName(const std::string& path, bool large) {
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    std::wstring out = L"ART_";
    for (char c : name) out += c >= 'a' && c <= 'z' ? wchar_t(c - 'a' + 'A') : wchar_t(c);
    if (large) out += L"_2X";
    return out;
}

bool isResource(const std::string& path) {
    return path.rfind(":/", 0) == 0;
}

IWICImagingFactory* factory() {
    // COM stays initialised on this thread for the program's life; a caller that
    // initialised it already keeps its own apartment.
    static IWICImagingFactory* made = [] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IWICImagingFactory* f = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&f))))
            return static_cast<IWICImagingFactory*>(nullptr);
        return f;
    }();
    return made;
}

bool openDecoder(const std::string& path, Com<IWICBitmapDecoder>& decoder,
                 Com<IWICStream>& stream) {
    IWICImagingFactory* f = factory();
    if (!f) return false;
    if (!isResource(path))
        return SUCCEEDED(f->CreateDecoderFromFilename(wide(path).c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand,
                                                      decoder.out()));
    HRSRC found = nullptr;
    // Any screen denser than 96 dpi: the larger drawing shrunk stays sharper than the
    // smaller one stretched.
    if (dpi() > 96) found = FindResourceW(instance(), resourceName(path, true).c_str(), RT_RCDATA);
    if (!found) found = FindResourceW(instance(), resourceName(path, false).c_str(), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance(), found) : nullptr;
    void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    return SUCCEEDED(f->CreateStream(stream.out())) &&
           SUCCEEDED(stream->InitializeFromMemory(static_cast<BYTE*>(bytes),
                                                  SizeofResource(instance(), found))) &&
           SUCCEEDED(f->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.out()));
}

// Premultiplied 32-bit pixels, top row first, in a bitmap GDI can draw.
HBITMAP decode(const std::string& path, int width, int height) {
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    if (!openDecoder(path, decoder, stream)) return nullptr;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return nullptr;
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0) return nullptr;
    if (width <= 0 || height <= 0) {
        width = int(w);
        height = int(h);
    }
    // The scaler asks the decoder for the size wanted: a JPEG decoder then scales while
    // decoding, and a large screenshot costs little more than a small one.
    IWICImagingFactory* f = factory();
    Com<IWICBitmapScaler> scaler;
    if (FAILED(f->CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(frame.get(), UINT(width), UINT(height),
                                  WICBitmapInterpolationModeFant)))
        return nullptr;
    Com<IWICFormatConverter> converter;
    if (FAILED(f->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    const UINT stride = UINT(width) * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * UINT(height),
                                     static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* utf16, int length) {
    if (length <= 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string narrow(const std::wstring& utf16) {
    return narrow(utf16.data(), int(utf16.size()));
}

std::string windowText(HWND hwnd) {
    std::wstring text(std::size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return narrow(text);
}

int dpi() {
    static const int value = [] {
        HDC screen = GetDC(nullptr);
        const int d = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return d > 0 ? d : 96;
    }();
    return value;
}

int toPixels(int twips) {
    return MulDiv(twips, dpi(), 1440);
}

int toTwips(int pixels) {
    return MulDiv(pixels, 1440, dpi());
}

COLORREF colorRef(Color c) {
    return RGB(c.r, c.g, c.b);
}

HBRUSH brush(Color c) {
    static std::map<std::tuple<int, int, int>, HBRUSH> made;
    HBRUSH& b = made[{c.r, c.g, c.b}];
    if (!b) b = CreateSolidBrush(colorRef(c));
    return b;
}

HFONT font(const Font& f) {
    static std::map<std::tuple<std::string, int, bool>, HFONT> made;
    const int height = -int(std::lround(f.points * dpi() / 72.0));
    HFONT& h = made[{f.family, height, f.bold}];
    if (!h)
        h = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, wide(f.family).c_str());
    return h;
}

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

HBITMAP loadBitmap(const std::string& path, int width, int height) {
    return decode(path, width, height);
}

HICON loadIcon(const std::string& path, int size, bool cursor, int hotX, int hotY) {
    HBITMAP colour = decode(path, size, size);
    if (!colour) return nullptr;
    // The colour bitmap's alpha says what shows; the mask is only asked for by the call.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = cursor ? FALSE : TRUE;
    info.xHotspot = DWORD(hotX);
    info.yHotspot = DWORD(hotY);
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace tovrin::ui::win32
