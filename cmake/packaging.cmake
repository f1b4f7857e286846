# Packages of what `cmake --install` puts in place: a Debian package whose
# dependencies dpkg-shlibdeps finds, and a .tar.gz that also holds LICENSE.
set(CPACK_PACKAGE_NAME rur-s)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "rur-s")
set(CPACK_PACKAGE_CONTACT "${RUR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts the pupil file DATEN into class files for VELDA PC")
# One line of the Debian control file each, at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "rur-s reads the pupil file DATEN of the Bavarian school administration
software and writes, for every class with pupils, the two class files that
the grading program VELDA PC takes over. It runs full-screen in a terminal
or, with --convert, without one. Its texts are German.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rur-s)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

# What only one of the packages holds, laid out in a folder of its own that
# packaging/cpack_generators.cmake hands to that package: the Debian
# package's lintian overrides; LICENSE in the .tar.gz (the Debian package
# has the licence in its copyright file).
set(CPACK_RUR_DEB_EXTRA ${CMAKE_BINARY_DIR}/package-deb)
set(CPACK_RUR_TGZ_EXTRA ${CMAKE_BINARY_DIR}/package-tgz)
file(MAKE_DIRECTORY ${CPACK_RUR_DEB_EXTRA}/share/lintian/overrides
     ${CPACK_RUR_TGZ_EXTRA}/share/doc/rur-s)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
               ${CPACK_RUR_DEB_EXTRA}/share/lintian/overrides/rur-s COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CPACK_RUR_TGZ_EXTRA}/share/doc/rur-s/LICENSE COPYONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_generators.cmake)

include(CPack)
