// What every part of the Win32 layer shares: text, screen units, brushes and fonts, and
// the pictures decoded by the system's codecs.

// clang-format off
// The system headers below need it first.
#include <windows.h>
// clang-format on
#include <objbase.h>
#include <wincodec.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "platform/text/wide_text.h"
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
    // Made the first time a picture must be decoded: the codecs cost a start of the
    // program more than its window does.
    static IWICImagingFactory* made = [] {
        useCom();
        IWICImagingFactory* f = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&f))))
            return static_cast<IWICImagingFactory*>(nullptr);
        return f;
    }();
    return made;
}

// Premultiplied 32-bit pixels, top row first, in a bitmap GDI can draw; nullptr when
// there are none.
HBITMAP newBitmap(int width, int height, BYTE*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<BYTE*>(memory);
    return bitmap;
}

const BYTE* resourceBytes(const std::wstring& name, DWORD& size) {
    HRSRC found = FindResourceW(instance(), name.c_str(), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance(), found) : nullptr;
    size = found ? SizeofResource(instance(), found) : 0;
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

// The artwork the main window shows at start is also in the program as its pixels
// (ART_NAME_PIXELS: a PAM picture, a few lines of text giving its size, then red, green,
// blue and alpha, a byte each, top row first), so that a start decodes no picture. Drawn
// at its own size or a whole fraction of it (the icons); nullptr otherwise, and for
// anything else, which the codecs then decode.
HBITMAP fromPixels(const std::string& path, int width, int height) {
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(resourceName(path, false) + L"_PIXELS", size);
    if (!bytes) return nullptr;
    const std::string_view all(reinterpret_cast<const char*>(bytes), size);
    const std::size_t end = all.find("ENDHDR\n");
    if (all.rfind("P7\n", 0) != 0 || end == std::string_view::npos) return nullptr;
    auto field = [&](std::string_view name) {
        const std::size_t at = all.substr(0, end).find(std::string("\n") + std::string(name) + " ");
        return at == std::string_view::npos ? -1 : std::atoi(all.data() + at + name.size() + 2);
    };
    const int w = field("WIDTH"), h = field("HEIGHT");
    const std::size_t start = end + 7;
    if (field("DEPTH") != 4 || field("MAXVAL") != 255 || w <= 0 || h <= 0 ||
        size - start < std::size_t(w) * std::size_t(h) * 4)
        return nullptr;
    if (width <= 0 || height <= 0) {
        width = w;
        height = h;
    }
    const int step = w / width;
    if (step < 1 || w != width * step || h != height * step) return nullptr;
    BYTE* out = nullptr;
    HBITMAP bitmap = newBitmap(width, height, out);
    if (!bitmap) return nullptr;
    const BYTE* in = bytes + start;
    // Each pixel shown is the average of the step x step it stands for, premultiplied.
    const int area = step * step;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < step; ++dy) {
                const BYTE* p = in + (std::size_t(y * step + dy) * std::size_t(w) +
                                      std::size_t(x * step)) * 4;
                for (int dx = 0; dx < step; ++dx, p += 4) {
                    r += unsigned(p[0]) * p[3];
                    g += unsigned(p[1]) * p[3];
                    b += unsigned(p[2]) * p[3];
                    a += p[3];
                }
            }
            BYTE* q = out + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            const unsigned scale = 255u * unsigned(area);
            q[0] = BYTE((b + scale / 2) / scale);
            q[1] = BYTE((g + scale / 2) / scale);
            q[2] = BYTE((r + scale / 2) / scale);
            q[3] = BYTE((a + unsigned(area) / 2) / unsigned(area));
        }
    }
    return bitmap;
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
    if (isResource(path)) {
        // On a denser screen the larger drawing is decoded instead, for sharpness.
        if (dpi() <= 96)
            if (HBITMAP bitmap = fromPixels(path, width, height)) return bitmap;
    } else {
        // A screenshot that is not there needs no codecs to say so.
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return nullptr;
    }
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
    BYTE* bits = nullptr;
    HBITMAP bitmap = newBitmap(width, height, bits);
    if (!bitmap) return nullptr;
    const UINT stride = UINT(width) * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * UINT(height), bits))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

std::wstring wide(const std::string& utf8) {
    return tovrin::text::widen(utf8);
}

std::string narrow(const wchar_t* utf16, int length) {
    if (length <= 0) return {};
    return tovrin::text::narrow(std::wstring_view(utf16, std::size_t(length)));
}

std::string narrow(const std::wstring& utf16) {
    return tovrin::text::narrow(utf16);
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

FARPROC systemFunction(const wchar_t* library, const char* name) {
    static std::mutex lock;
    static std::map<std::wstring, HMODULE> loaded;
    std::lock_guard<std::mutex> hold(lock);
    auto [at, added] = loaded.try_emplace(library, nullptr);
    if (added) {
        // Only the system's own: never a library of that name lying in the program's
        // folder or the current one.
        std::wstring path(MAX_PATH, L'\0');
        const UINT n = GetSystemDirectoryW(path.data(), UINT(path.size()));
        if (n > 0 && n < path.size()) {
            path.resize(n);
            at->second = LoadLibraryW((path + L"\\" + library).c_str());
        }
    }
    return at->second ? GetProcAddress(at->second, name) : nullptr;
}

void useCom() {
    // COM stays initialised on the thread for the program's life; a caller that
    // initialised it already keeps its own apartment.
    thread_local bool started = false;
    if (started) return;
    started = true;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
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
