# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads,
# which std::thread and Qt need). QPC80_PREFIXOS_WINDOWS lists the prefixes
# holding the Windows builds of the dependencies; libraries, headers and
# CMake packages are looked up only there, programs (moc, rcc) on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplo x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplo}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplo}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplo}-windres)
set(CMAKE_AR ${_triplo}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triplo}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects re-read this file; they must see the same prefixes.
if(NOT QPC80_PREFIXOS_WINDOWS AND DEFINED ENV{QPC80_PREFIXOS_WINDOWS})
  set(QPC80_PREFIXOS_WINDOWS "$ENV{QPC80_PREFIXOS_WINDOWS}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QPC80_PREFIXOS_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplo} ${QPC80_PREFIXOS_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, too, sees only the Windows prefixes, never the host's .pc files.
set(_pkgconfig "")
foreach(_prefixo ${QPC80_PREFIXOS_WINDOWS})
  list(APPEND _pkgconfig ${_prefixo}/lib/pkgconfig ${_prefixo}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" _pkgconfig "${_pkgconfig}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")
