/*
 * Converts between UTF-8 and the system's ANSI code page with the Windows conversion calls, going
 * through UTF-16.
 */
#include "platform/text/ansi_code_page.h"

#include <windows.h>

#include "platform/text/text_encoding.h"
#include "platform/text/wide_text.h"

namespace tovrin::text {

std::string ansiToUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    // The first call only measures; the second fills a buffer of exactly that length.
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    return narrow(wide);
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    // When the ANSI code page is UTF-8 itself, the already validated input is the answer.
    if (GetACP() == CP_UTF8) return std::string(utf8);
    if (utf8.empty()) return std::string();
    const std::wstring wide = widen(utf8);
    const int size = static_cast<int>(wide.size());
    BOOL defaulted = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                           0, nullptr, &defaulted);
    // defaulted is set when some character needed the default byte, and that counts as a failure.
    if (length <= 0 || defaulted) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length,
                        nullptr, &defaulted);
    // Some code pages map more than one character to a byte even without best fit.
    if (defaulted || ansiToUtf8(bytes) != utf8) return std::nullopt;
    return bytes;
}

}  // namespace tovrin::text
