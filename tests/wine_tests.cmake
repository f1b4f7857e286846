# Tests of the Windows build. Cross-built, they run under wine, in a prefix of
# the build tree. Every wine process needs the wine server; one started by a
# test would inherit CTest's output pipe and hold each test up until it ends.
# So a setup fixture starts it apart from the pipe and a cleanup fixture
# stops it (this prefix's server only). A server that already runs for the
# prefix is kept.
if(CMAKE_CROSSCOMPILING AND RUR_WINE)
  set(RUR_TESTS_UNDER_WINE ON)
  set(RUR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(RUR_WINE_ENVIRONMENT WINEPREFIX=${RUR_WINE_PREFIX} WINEDEBUG=-all LC_ALL=C.UTF-8)
  find_program(RUR_WINESERVER NAMES wineserver REQUIRED)

  add_test(NAME wine_server_start
    COMMAND sh -c "mkdir -p '${RUR_WINE_PREFIX}' && { '${RUR_WINESERVER}' -p </dev/null >/dev/null 2>&1 || true; } && '${RUR_WINE}' cmd /c exit </dev/null >/dev/null 2>&1")
  add_test(NAME wine_server_stop COMMAND sh -c "'${RUR_WINESERVER}' -k 2>/dev/null; exit 0")
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${RUR_WINE_ENVIRONMENT}" TIMEOUT 300)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${RUR_WINE_ENVIRONMENT}")
else()
  set(RUR_TESTS_UNDER_WINE OFF)
  if(CMAKE_CROSSCOMPILING)
    message(WARNING "wine not found: the Windows tests are registered but cannot run here")
  endif()
endif()

# add_test() for a test of the Windows build.
function(rur_add_wine_test name)
  add_test(NAME ${name} ${ARGN})
  if(RUR_TESTS_UNDER_WINE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${RUR_WINE_ENVIRONMENT}")
  endif()
endfunction()
