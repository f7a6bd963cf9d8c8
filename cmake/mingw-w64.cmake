# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads).
# Qt for Windows comes from QUORVANE_QT_MINGW (default ~/.cache/quorvane/qt6-mingw); moc, rcc and
# uic are the host's, the same Qt version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT QUORVANE_QT_MINGW)
    set(QUORVANE_QT_MINGW "$ENV{HOME}/.cache/quorvane/qt6-mingw")
endif()
if(NOT QUORVANE_WIN_DEPS)
    set(QUORVANE_WIN_DEPS "$ENV{HOME}/.cache/quorvane/win64")
endif()
# Ghostscript for Windows, laid into the program's ps folder.
if(NOT QUORVANE_GS_WIN)
    set(QUORVANE_GS_WIN "$ENV{HOME}/.cache/quorvane/gs-mingw")
endif()
list(APPEND CMAKE_PREFIX_PATH "${QUORVANE_QT_MINGW}" "${QUORVANE_WIN_DEPS}")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${QUORVANE_QT_MINGW}" "${QUORVANE_WIN_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# Pass the variables above on to try_compile projects.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_QT_MINGW QUORVANE_WIN_DEPS QUORVANE_GS_WIN)
