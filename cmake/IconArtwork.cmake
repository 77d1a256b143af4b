# The icon artwork: every SVG under assets/iconsources is rendered at build
# time into the same relative path under <build>/rendered-assets, with .png in
# place of .svg, as white-on-transparent pictures the program tints. Pictures
# for displays above 150 DPI are 96 pixels square (6 mm at 406 DPI); a name
# ending in "LoRes" (the picture for 150 DPI and below) is 48. The program
# finds a package image in the package folder first and then here (see
# platform/storage PackageFile); an installed package holds both in one folder.
find_program(TAMBORELLE_RSVG_CONVERT rsvg-convert REQUIRED)

set(TAMBORELLE_ICON_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/assets/iconsources")
set(TAMBORELLE_RENDERED_ASSETS_DIR "${CMAKE_BINARY_DIR}/rendered-assets")

file(GLOB_RECURSE tamborelle_icon_sources CONFIGURE_DEPENDS "${TAMBORELLE_ICON_SOURCE_DIR}/*.svg")
set(tamborelle_rendered_icons)
foreach(source IN LISTS tamborelle_icon_sources)
  file(RELATIVE_PATH relative "${TAMBORELLE_ICON_SOURCE_DIR}" "${source}")
  string(REGEX REPLACE "\\.svg$" ".png" relative_png "${relative}")
  set(output "${TAMBORELLE_RENDERED_ASSETS_DIR}/${relative_png}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  get_filename_component(stem "${source}" NAME_WE)
  set(size 96)
  if(stem MATCHES "LoRes$")
    set(size 48)
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
    COMMAND "${TAMBORELLE_RSVG_CONVERT}" --width ${size} --height ${size} --keep-aspect-ratio
            --output "${output}.part" "${source}"
    COMMAND ${CMAKE_COMMAND} -E rename "${output}.part" "${output}"
    DEPENDS "${source}"
    COMMENT "Rendering icon ${relative_png}"
    VERBATIM)
  list(APPEND tamborelle_rendered_icons "${output}")
endforeach()
add_custom_target(tamborelle_icon_artwork ALL DEPENDS ${tamborelle_rendered_icons})

# The installed package: the shipped assets and the rendered pictures in one
# folder (the SVG sources stay out).
include(GNUInstallDirs)
install(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tamborelle"
        PATTERN "iconsources" EXCLUDE)
install(DIRECTORY "${TAMBORELLE_RENDERED_ASSETS_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tamborelle")
