# Tovrin for 32-bit Windows, built on Debian with mingw-w64 (g++-mingw-w64-i686-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# 32-bit because the emulator's plugins are 32-bit DLLs the program loads into itself;
# linked statically so that the program and its tests need no MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TOVRIN_MINGW_TRIPLET i686-w64-mingw32)
# The posix flavour: std::thread and std::mutex come from its winpthreads; the win32 one
# has none.
set(CMAKE_C_COMPILER ${TOVRIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVRIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVRIN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run through Wine (CTest's add_test and try_run alike). The Wine prefix
# and its server are the test script's business (scripts/build-windows --test).
find_program(TOVRIN_WINE wine)
if(TOVRIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVRIN_WINE})
endif()

# -O2 rather than CMake's -O3 for Release: smaller programs, quicker to start under Wine.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
