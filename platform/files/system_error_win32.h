#pragma once

#include <string>

// Windows' error codes (GetLastError) where the program speaks errno, and as the
// system's own words where a message shows them.
namespace tovrin::platform::win32 {

// The errno nearest to a Windows error: EACCES for a refused or shared file, ENOSPC
// for a full disk, EIO for anything without a near one.
int errnoOf(unsigned long windowsError);

// The system's text for the error, in the system's language, without its closing
// period and line break.
std::string systemMessage(unsigned long windowsError);

}  // namespace tovrin::platform::win32
