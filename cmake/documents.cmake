# What the installed program comes with besides itself: the manual page, the
# README, the German guide, the licence as a machine-readable copyright file,
# the changelog and a demo DATEN of invented pupils. The manual page and the
# changelog are compressed as Debian keeps them (gzip -9n: no name, no time,
# so that two builds give the same bytes).
find_program(RUR_GZIP gzip REQUIRED)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/rur-s)
set(RUR_MAINTAINER "rur-s maintainers <maintainers@rur-s.invalid>")
set(made ${CMAKE_BINARY_DIR}/documents)
file(MAKE_DIRECTORY ${made})

# The manual page states the version of the one header that holds it.
configure_file(doc/rur-s.1.in ${CMAKE_BINARY_DIR}/rur-s.1 @ONLY)
add_custom_command(OUTPUT ${made}/rur-s.1.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/rur-s.1 ${made}/rur-s.1
  COMMAND ${RUR_GZIP} -9nf ${made}/rur-s.1
  DEPENDS ${CMAKE_BINARY_DIR}/rur-s.1
  COMMENT "Compressing the manual page" VERBATIM)
# The packages are made by the program's own authors, so Debian reads their
# changelog.gz as its own changelog, in its format.
add_custom_command(OUTPUT ${made}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${made}/changelog -DPACKAGE=rur-s
    "-DMAINTAINER=${RUR_MAINTAINER}" -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND ${RUR_GZIP} -9nf ${made}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the changelog" VERBATIM)

# The copyright file in Debian's machine-readable format, with the licence
# text of LICENSE: its lines after the copyright line, each indented by one
# blank, an empty line as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(after_copyright FALSE)
foreach(line IN LISTS licence_lines)
  if(after_copyright)
    if(line STREQUAL "")
      string(APPEND licence_text " .\n")
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  elseif(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(RUR_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
    set(after_copyright TRUE)
  endif()
endforeach()
# The empty line after the copyright line.
string(REGEX REPLACE "^ \\.\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" RUR_LICENCE_TEXT "${licence_text}")
configure_file(packaging/debian/copyright.in ${made}/copyright @ONLY)

# The demo DATEN, as tools/run-demo.sh lays it out.
add_custom_command(OUTPUT ${made}/examples/daten/DATEN
  COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/examples/daten
  COMMAND make-demo-daten ${made}/examples/daten
  DEPENDS make-demo-daten
  COMMENT "Writing the demo DATEN" VERBATIM)

add_custom_target(documents ALL DEPENDS ${made}/rur-s.1.gz ${made}/changelog.gz ${made}/examples/daten/DATEN)

install(FILES ${made}/rur-s.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md doc/ANLEITUNG.md ${made}/copyright ${made}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${made}/examples/daten/DATEN DESTINATION ${doc_dir}/examples/daten)
