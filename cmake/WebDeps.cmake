# The browser build's own settings. Its libraries are built from their sources like those of every build that
# takes nothing from the system (cmake/SourceDeps.cmake); scripts/web.sh lays the sources out.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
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
