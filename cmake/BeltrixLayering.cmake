# The layering of src/ as tests: every quoted include stays inside the links that
# src/CMakeLists.txt declares, and every header compiles on its own.

# Writes the link graph of the targets of src/ as the build has it, one target a line:
#   NAME <tab> FOLDERS <tab> LINKED TARGETS
# FOLDERS are relative to src/ ("." for src/ itself): a library's BELTRIX_DIR, or the
# folders of an executable's sources.
function(beltrix_write_link_graph out)
  set(src "${CMAKE_SOURCE_DIR}/src")
  get_property(targets DIRECTORY "${src}" PROPERTY BUILDSYSTEM_TARGETS)
  set(text "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} BELTRIX_DIR)
    if(dir)
      set(dirs "${dir}")
    elseif(type STREQUAL "EXECUTABLE")
      get_target_property(sources ${t} SOURCES)
      set(dirs "")
      foreach(s ${sources})
        get_filename_component(s "${s}" ABSOLUTE BASE_DIR "${src}")
        get_filename_component(d "${s}" DIRECTORY)
        file(RELATIVE_PATH d "${src}" "${d}")
        if(d STREQUAL "")
          set(d ".")
        endif()
        list(APPEND dirs "${d}")
      endforeach()
      list(REMOVE_DUPLICATES dirs)
    else()
      set(dirs "")
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${t} LINK_LIBRARIES)
    endif()
    if(NOT deps)
      set(deps "")
    endif()
    list(JOIN dirs " " dirs)
    list(JOIN deps " " deps)
    string(APPEND text "${t}\t${dirs}\t${deps}\n")
  endforeach()
  file(GENERATE OUTPUT "${out}" CONTENT "${text}")
endfunction()

# The test of the includes, run by the suite (label layering).
function(beltrix_add_layering_test)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(graph "${CMAKE_BINARY_DIR}/layering/link_graph.txt")
  beltrix_write_link_graph("${graph}")
  add_test(NAME layering.includes
           COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tests/layering/check_includes.py"
                   --src "${CMAKE_SOURCE_DIR}/src" --graph "${graph}")
  set_tests_properties(layering.includes PROPERTIES LABELS layering)
endfunction()

# One translation unit a header of src/, each including its header twice (so a missing
# #pragma once shows too), built as an object library of the test build: a header that
# leans on what its includer happened to include before it fails the build.
function(beltrix_add_header_check)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/src"
       "${CMAKE_SOURCE_DIR}/src/*.h")
  set(units "")
  foreach(h ${headers})
    string(MAKE_C_IDENTIFIER "${h}" id)
    set(unit "${CMAKE_BINARY_DIR}/header_check/${id}.cpp")
    file(GENERATE OUTPUT "${unit}" CONTENT "#include \"${h}\"\n#include \"${h}\"\n")
    list(APPEND units "${unit}")
  endforeach()
  add_library(beltrix_header_check OBJECT ${units})
  # The top of the link graph, so every header finds what its own library may include.
  target_link_libraries(beltrix_header_check PRIVATE beltrix_app beltrix_platform_curses)
endfunction()
