# Helpers that every test folder uses, so tests are declared the same way everywhere.
include(GoogleTest)
find_package(GTest QUIET)

# kelvat_add_test(NAME SOURCES a.cpp b.cpp LIBS kelvat_rtl ... [ENV VAR=VALUE ...] [MYSQL])
# Builds one GoogleTest executable and registers each of its cases with CTest. MYSQL marks tests
# that use the shared MariaDB test server: ctest runs them one at a time, since they create and
# drop databases and accounts on it.
function(kelvat_add_test name)
  cmake_parse_arguments(T "MYSQL" "" "SOURCES;LIBS;ENV" ${ARGN})
  set(lock "")
  if(T_MYSQL)
    set(lock RESOURCE_LOCK kelvat_mysql_server)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KELVAT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELVAT_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KELVAT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}" TIMEOUT 300 ${lock})
endfunction()
