# Read by cpack once for each package it makes: the files that only this
# package holds (cmake/packaging.cmake lays them out).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_RUR_DEB_EXTRA};usr")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_RUR_TGZ_EXTRA};.")
endif()
