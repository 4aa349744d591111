# The browser build's libraries: SDL2, Bullet, FreeType and SQLite built with emscripten from Debian's source packages by
# scripts/web.sh into FW_WEB_PREFIX, and the header-only libraries copied there. They take the names the
# desktop build gets from find_package, so the rest of the build is the same for both.
set(FW_WEB_PREFIX "" CACHE PATH "Folder of the browser build's libraries (scripts/web.sh fills it)")
if(NOT EXISTS "${FW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "FW_WEB_PREFIX='${FW_WEB_PREFIX}' holds no browser libraries; build with scripts/web.sh")
endif()
# Our SDL2 and headers come before emscripten's own SDL headers.
include_directories(BEFORE SYSTEM ${FW_WEB_PREFIX}/include/SDL2 ${FW_WEB_PREFIX}/include)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(fw_web_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES ${ARGN})
endfunction()
fw_web_lib(SDL2::SDL2 INTERFACE_LINK_LIBRARIES ${FW_WEB_PREFIX}/lib/libSDL2.a)
fw_web_lib(Freetype::Freetype INTERFACE_LINK_LIBRARIES ${FW_WEB_PREFIX}/lib/libfreetype.a
           INTERFACE_INCLUDE_DIRECTORIES ${FW_WEB_PREFIX}/include/freetype2)
fw_web_lib(SQLite::SQLite3 INTERFACE_LINK_LIBRARIES ${FW_WEB_PREFIX}/lib/libsqlite3.a)
fw_web_lib(fmt::fmt INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
fw_web_lib(spdlog::spdlog INTERFACE_LINK_LIBRARIES fmt::fmt)
# WebGL 2 is OpenGL ES 3.0 with emscripten's own headers: no loader library.
fw_web_lib(PkgConfig::EPOXY INTERFACE_LINK_OPTIONS -sMAX_WEBGL_VERSION=2)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(BULLET_INCLUDE_DIRS ${FW_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES ${FW_WEB_PREFIX}/lib/libBulletDynamics.a ${FW_WEB_PREFIX}/lib/libBulletCollision.a
    ${FW_WEB_PREFIX}/lib/libLinearMath.a)
set(FW_STB_INCLUDE_DIR ${FW_WEB_PREFIX}/include/stb)
set(FW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(FW_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# The page's program: assets and scenarios packed into freewheel.data, IndexedDB for the data folder, the
# browser's own frame loop, memory that grows with the maps.
function(fw_web_program target)
  # JavaScript helpers SDL's audio calls (names with '$' go in a file, out of the shell's way).
  file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(${target} PRIVATE
    "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=134217728"
    "-sDISABLE_EXCEPTION_CATCHING=0" "-sFULL_ES3=1" "-sEXIT_RUNTIME=0"
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json" "-lidbfs.js" "-sFORCE_FILESYSTEM=1")
  # The packed folders follow the tree at every build: the link step that packs them depends on each of their
  # files (a changed one is newer than the program) and on a list of their names, rewritten only when a file
  # is added or removed (the glob is checked again at every build, which configures afresh when it changed).
  set(packed_files "")
  foreach(dir assets tests/scenarios tests/web bench/rides)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/${dir}@/${dir}")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*)
    list(APPEND packed_files ${found})
  endforeach()
  list(SORT packed_files)
  list(JOIN packed_files "\n" listing)
  file(WRITE ${CMAKE_BINARY_DIR}/packed_files.txt.new "${listing}\n")
  configure_file(${CMAKE_BINARY_DIR}/packed_files.txt.new ${CMAKE_BINARY_DIR}/packed_files.txt COPYONLY)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed_files} ${CMAKE_BINARY_DIR}/packed_files.txt)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
