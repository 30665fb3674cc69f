/*
 * Maps Windows error codes to errno values and to the system's own message text. errnoOf folds
 * groups of related codes into a single errno. systemMessage asks FormatMessageW for the text,
 * trims its tail, and narrows it from UTF-16.
 */
#include "platform/files/system_error_win32.h"

#include <windows.h>

#include <cerrno>

#include "platform/text/wide_text.h"

namespace tovrin::platform::win32 {

int errnoOf(unsigned long windowsError) {
    // Several Windows codes share one errno. For example, ERROR_DIRECTORY (a path that is not a
    // folder where one was needed) counts as ENOENT, like a missing path.
    switch (windowsError) {
        case ERROR_SUCCESS:
            return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CANNOT_MAKE:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_FUNCTION:
            return EINVAL;
        default:
            // Any code not listed here becomes EIO.
            return EIO;
    }
}

std::string systemMessage(unsigned long windowsError) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, the system allocates the text and writes its address
    // through the pointer passed in, which explains the cast of &buffer; that text must be freed
    // with LocalFree. Language 0 lets the system choose.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, windowsError, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    // "Access is denied.\r\n" ends as "Access is denied".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    // An unknown code, or one whose text is nothing but trailing punctuation, falls back to the
    // number.
    if (text.empty()) return "erreur " + std::to_string(windowsError);
    return text::narrow(text);
}

}  // namespace tovrin::platform::win32
