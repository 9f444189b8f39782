# One static library per layer or subsystem folder. Sources are collected from the
# folder and its detail/ subfolder (the library's private part), so adding a file needs
# no edit here; a folder with no sources yet gives an interface library, so the
# dependency graph stays the same as the tree grows. The folder is kept on the target
# (BELTRIX_DIR), where the layering test reads it.
function(beltrix_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp"
                                   "${CMAKE_SOURCE_DIR}/src/${dir}/detail/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_SYSTEM})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_SYSTEM})
  endif()
  set_property(TARGET ${name} PROPERTY BELTRIX_DIR "${dir}")
endfunction()
