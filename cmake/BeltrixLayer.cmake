# One static library per layer or subsystem folder. Sources are collected from the
# folder, so adding a file needs no edit here; a folder with no sources yet gives an
# interface library, so the dependency graph stays the same as the tree grows.
function(beltrix_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_SYSTEM})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_SYSTEM})
  endif()
endfunction()
