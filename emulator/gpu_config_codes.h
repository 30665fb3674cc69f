#pragma once

// The exit codes of gpuconfig.exe, shared by the helper and the launcher that reads them.
namespace tovrin::gpuconfig {

inline constexpr int kCalled = 0;
inline constexpr int kUsage = 2;
inline constexpr int kLibraryMissing = 3;
inline constexpr int kLibraryUnloadable = 4;
inline constexpr int kEntryPointMissing = 5;

}  // namespace tovrin::gpuconfig
