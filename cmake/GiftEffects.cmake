# Gift effects (src/gifts/effects): formations drawn with fixed-function GL through OSMesa into
# our own buffer, SWF gifts played by the engine; the formation tables join the resources.
# Included at the end of src/gifts/CMakeLists.txt, after kavuno_gifts exists.
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
target_link_libraries(kavuno_gifts PUBLIC kavuno_swf PkgConfig::OSMESA)

# resources/gifts/formations/*.plist -> <build>/resources/gifts/formations/
file(GLOB kavuno_formation_tables CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/gifts/formations/*.plist)
set(kavuno_formation_out)
foreach(table IN LISTS kavuno_formation_tables)
  get_filename_component(name ${table} NAME)
  set(out ${PROJECT_BINARY_DIR}/resources/gifts/formations/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${table} ${out}
    DEPENDS ${table} VERBATIM)
  list(APPEND kavuno_formation_out ${out})
endforeach()
add_custom_target(kavuno_gift_formations ALL DEPENDS ${kavuno_formation_out})
add_dependencies(kavuno_gifts kavuno_gift_formations)

# The SWF gift view's tests and the effects benchmark build their movies with the test movie
# builder; the tests folder is added after this one, so the link is made once all are known.
function(kavuno_gift_effects_link_builder)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/tests/gifts PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    if(t MATCHES "^gifts_swf_gift_view")
      target_link_libraries(${t} PRIVATE kavuno_swfbuilder)
    endif()
  endforeach()
endfunction()
if(EXISTS ${PROJECT_SOURCE_DIR}/tests/gifts/CMakeLists.txt)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kavuno_gift_effects_link_builder)
endif()
