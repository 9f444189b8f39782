# The palette files that come with the program: copied into a palettes folder beside
# the program at build time (build/palettes), so it finds them when run from the build
# folder, and installed into share/beltrix/palettes.
file(GLOB palette_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/palettes/*.pal")
get_target_property(beltrix_dir beltrix RUNTIME_OUTPUT_DIRECTORY)
if(NOT beltrix_dir)
  get_target_property(beltrix_dir beltrix BINARY_DIR)
endif()
set(copied)
foreach(pal ${palette_files})
  get_filename_component(name "${pal}" NAME)
  set(out "${beltrix_dir}/palettes/${name}")
  add_custom_command(OUTPUT "${out}"
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different "${pal}" "${out}"
                     DEPENDS "${pal}"
                     COMMENT "Copying palettes/${name}"
                     VERBATIM)
  list(APPEND copied "${out}")
endforeach()
add_custom_target(beltrix_palettes ALL DEPENDS ${copied})
install(FILES ${palette_files} DESTINATION "${BELTRIX_DATA_DESTINATION}/palettes")
