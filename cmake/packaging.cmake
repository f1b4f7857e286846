# Packages of what `cmake --install` puts in place: a Debian package whose
# dependencies dpkg-shlibdeps finds, and a .tar.gz.
set(CPACK_PACKAGE_NAME rur-s)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "rur-s")
set(CPACK_PACKAGE_CONTACT "rur-s maintainers <maintainers@rur-s.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts the pupil file DATEN into class files for VELDA PC")
set(CPACK_PACKAGE_DESCRIPTION
    "rur-s reads the pupil file DATEN of the Bavarian school administration software and writes, for every class with pupils, the two class files that the grading program VELDA PC takes over. It runs full-screen in a terminal or, with --convert, without one.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rur-s)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

include(CPack)
