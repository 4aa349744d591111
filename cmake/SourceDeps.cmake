# Every library the game links, built from its sources with the game's own compiler and flags: the one path of
# the builds that take nothing from the system (the browser, Android, the portable preset). scripts/sources.sh
# lays the sources out (Debian 12's source packages) under FW_DEPS_SOURCES:
#
#   SDL2 bullet freetype sqlite spdlog fmt json tinygltf stb
#
# The libraries get the target names the desktop build gets from find_package and pkg-config, so the rest of
# the build is the same for every platform. The versions are the ones the desktop build links on Debian 12;
# another version is a configure error (docs/platform.md).
set(FW_DEPS_SOURCES "" CACHE PATH "Folder of the libraries' sources (scripts/sources.sh prints it)")
if(NOT FW_DEPS_SOURCES)
  # Where scripts/sources.sh lays them out by default.
  if(DEFINED ENV{FW_DEPS_CACHE})
    set(FW_DEPS_SOURCES $ENV{FW_DEPS_CACHE}/sources)
  else()
    set(FW_DEPS_SOURCES $ENV{HOME}/.cache/freewheel-deps/sources)
  endif()
endif()
if(NOT IS_DIRECTORY "${FW_DEPS_SOURCES}/SDL2")
  message(FATAL_ERROR "FW_DEPS_SOURCES='${FW_DEPS_SOURCES}' holds no library sources: run scripts/sources.sh "
                      "and pass the folder it prints (-DFW_DEPS_SOURCES=...)")
endif()
set(fw_src ${FW_DEPS_SOURCES})

# fw_dep_version(NAME FILE WANT REGEX...): each REGEX's first group read from FILE, joined with dots, must be WANT.
function(fw_dep_version name file want)
  if(NOT EXISTS ${fw_src}/${file})
    message(FATAL_ERROR "${name}: ${fw_src}/${file} is missing")
  endif()
  file(READ ${fw_src}/${file} text)
  set(parts "")
  foreach(re ${ARGN})
    if(NOT text MATCHES "${re}")
      message(FATAL_ERROR "${name}: no version in ${fw_src}/${file}")
    endif()
    list(APPEND parts ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN parts "." found)
  if(NOT found STREQUAL want)
    message(FATAL_ERROR "${name} ${found} in ${fw_src}: the game is built with ${name} ${want}")
  endif()
  message(STATUS "${name} ${found} from ${fw_src}/${file}")
endfunction()
fw_dep_version(SDL SDL2/include/SDL_version.h 2.26.5 "SDL_MAJOR_VERSION +([0-9]+)" "SDL_MINOR_VERSION +([0-9]+)"
               "SDL_PATCHLEVEL +([0-9]+)")
fw_dep_version(Bullet bullet/VERSION 3.24 "^([0-9]+)" "^[0-9]+\\.([0-9]+)")
fw_dep_version(FreeType freetype/include/freetype/freetype.h 2.12.1 "FREETYPE_MAJOR +([0-9]+)"
               "FREETYPE_MINOR +([0-9]+)" "FREETYPE_PATCH +([0-9]+)")
fw_dep_version(SQLite sqlite/sqlite3.h 3.40.1 "SQLITE_VERSION +\"([0-9.]+)\"")
fw_dep_version(spdlog spdlog/include/spdlog/version.h 1.10.0 "SPDLOG_VER_MAJOR ([0-9]+)"
               "SPDLOG_VER_MINOR ([0-9]+)" "SPDLOG_VER_PATCH ([0-9]+)")
fw_dep_version(fmt fmt/include/fmt/core.h 90100 "FMT_VERSION ([0-9]+)")
fw_dep_version(nlohmann-json json/include/nlohmann/detail/abi_macros.hpp 3.11.2
               "JSON_VERSION_MAJOR ([0-9]+)" "JSON_VERSION_MINOR ([0-9]+)" "JSON_VERSION_PATCH ([0-9]+)")
fw_dep_version(tinygltf tinygltf/CMakeLists.txt 2.7.0 "project\\(TinyGLTF VERSION ([0-9.]+)")
fw_dep_version(stb_image stb/stb_image.h 2.27 "stb_image - v([0-9.]+)")

# The libraries' own sources are not ours to warn about.
set(fw_dep_flags -w)

if(EMSCRIPTEN)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
else()
  find_package(Threads REQUIRED)
endif()

# The libraries' own sources are not ours to warn about.

# SDL2: its own CMake build as a subproject. Static everywhere but on Android, where SDL's Java activity loads
# libSDL2.so before the game's libmain.so. The window systems and sound servers it uses are loaded at run time.
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_UNINSTALL ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_SDL2MAIN ON CACHE BOOL "" FORCE)
if(ANDROID)
  set(SDL_SHARED ON CACHE BOOL "" FORCE)
  set(SDL_STATIC OFF CACHE BOOL "" FORCE)
else()
  set(SDL_SHARED OFF CACHE BOOL "" FORCE)
  set(SDL_STATIC ON CACHE BOOL "" FORCE)
endif()
if(EMSCRIPTEN)
  set(SDL_THREADS OFF CACHE BOOL "" FORCE)
endif()
# (SDL's build names the library SDL2::SDL2 whichever of the two it makes.)
add_subdirectory(${fw_src}/SDL2 ${CMAKE_BINARY_DIR}/deps/SDL2 EXCLUDE_FROM_ALL)
foreach(sdl_lib SDL2 SDL2-static)
  if(TARGET ${sdl_lib})
    target_compile_options(${sdl_lib} PRIVATE ${fw_dep_flags})
  endif()
endforeach()

# FreeType: its own CMake build, none of its optional helpers (the game reads plain TrueType files).
foreach(opt ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${opt} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${fw_src}/freetype ${CMAKE_BINARY_DIR}/deps/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE ${fw_dep_flags})
add_library(Freetype::Freetype ALIAS freetype)

# Bullet: its three libraries the game uses, each from the file that gathers its sources, single precision.
foreach(lib LinearMath BulletCollision BulletDynamics)
  add_library(fw_${lib} STATIC ${fw_src}/bullet/src/bt${lib}All.cpp)
  target_include_directories(fw_${lib} SYSTEM PUBLIC ${fw_src}/bullet/src)
  target_compile_options(fw_${lib} PRIVATE ${fw_dep_flags})
endforeach()
target_link_libraries(fw_BulletCollision PUBLIC fw_LinearMath)
target_link_libraries(fw_BulletDynamics PUBLIC fw_BulletCollision)
set(BULLET_INCLUDE_DIRS ${fw_src}/bullet/src)
set(BULLET_LIBRARIES fw_BulletDynamics)

# SQLite: its single file. The browser has no shared memory for the write-ahead log and no threads; the store
# falls back to a rollback journal there.
add_library(fw_sqlite3 STATIC ${fw_src}/sqlite/sqlite3.c)
target_include_directories(fw_sqlite3 SYSTEM PUBLIC ${fw_src}/sqlite)
target_compile_definitions(fw_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(fw_sqlite3 PRIVATE ${fw_dep_flags})
if(EMSCRIPTEN)
  target_compile_definitions(fw_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_WAL)
else()
  target_link_libraries(fw_sqlite3 PUBLIC Threads::Threads)
endif()
add_library(SQLite::SQLite3 ALIAS fw_sqlite3)

# The header-only libraries. spdlog and fmt are compiled from their headers (no C++ library types cross a
# prebuilt library's interface, so any C++ library works).
add_library(fw_dep_fmt INTERFACE)
target_include_directories(fw_dep_fmt SYSTEM INTERFACE ${fw_src}/fmt/include)
target_compile_definitions(fw_dep_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS fw_dep_fmt)
add_library(fw_dep_spdlog INTERFACE)
target_include_directories(fw_dep_spdlog SYSTEM INTERFACE ${fw_src}/spdlog/include)
target_compile_definitions(fw_dep_spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
target_link_libraries(fw_dep_spdlog INTERFACE fw_dep_fmt Threads::Threads)
add_library(spdlog::spdlog ALIAS fw_dep_spdlog)
add_library(fw_dep_json INTERFACE)
target_include_directories(fw_dep_json SYSTEM INTERFACE ${fw_src}/json/include)
add_library(fw_dep_tinygltf INTERFACE)
target_include_directories(fw_dep_tinygltf SYSTEM INTERFACE ${fw_src}/tinygltf)
target_link_libraries(fw_dep_tinygltf INTERFACE fw_dep_json)
set(FW_STB_INCLUDE_DIR ${fw_src}/stb)
set(FW_HEADER_LIBS fw_dep_tinygltf fw_dep_json)

# GL ES 3.0 from the platform's own headers and libraries: WebGL 2 in the browser, the NDK's GLESv3 on a
# phone, the system's libGLESv2 and libEGL elsewhere (the GL driver is the one library that is the machine's).
add_library(fw_gl INTERFACE)
if(EMSCRIPTEN)
  target_link_options(fw_gl INTERFACE -sMAX_WEBGL_VERSION=2)
elseif(ANDROID)
  target_link_libraries(fw_gl INTERFACE GLESv3 EGL)
  target_compile_definitions(fw_gl INTERFACE FW_GLES3_HEADERS)
else()
  find_path(FW_GLES3_INCLUDE_DIR GLES3/gl3.h REQUIRED)
  find_library(FW_GLESV2_LIBRARY GLESv2 REQUIRED)
  find_library(FW_EGL_LIBRARY EGL REQUIRED)
  target_link_libraries(fw_gl INTERFACE ${FW_GLESV2_LIBRARY} ${FW_EGL_LIBRARY})
  target_compile_definitions(fw_gl INTERFACE FW_GLES3_HEADERS)
endif()
