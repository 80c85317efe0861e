# Cross build for 64-bit Windows with Debian's mingw-w64. The posix thread model is the
# one with std::mutex and std::thread (GoogleTest needs them); everything is linked
# statically so that the programs run under Wine without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MRV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MRV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MRV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MRV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MRV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Wide-character Windows calls throughout; no min/max macros.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# Tests (and test discovery) run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)
