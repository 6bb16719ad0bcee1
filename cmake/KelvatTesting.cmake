# Helpers that every test folder uses, so tests are declared the same way everywhere.
include(GoogleTest)
find_package(GTest QUIET)

# kelvat_add_test(NAME SOURCES a.cpp b.cpp LIBS kelvat_rtl ... [ENV VAR=VALUE ...] [MYSQL] [SERIAL])
# Builds one GoogleTest executable and registers each of its cases with CTest, and the executable
# as a whole as NAME.whole. MYSQL marks tests that use the shared MariaDB test server: ctest runs
# them (cases and whole runs alike) one at a time, since they create and drop databases and
# accounts on it. SERIAL marks tests that drive the shared X display with the real pointer and
# keyboard: ctest runs them alone, so that no other test's window takes the focus or the click.
function(kelvat_add_test name)
  cmake_parse_arguments(T "MYSQL;SERIAL" "" "SOURCES;LIBS;ENV" ${ARGN})
  set(lock "")
  if(T_MYSQL)
    set(lock RESOURCE_LOCK kelvat_mysql_server)
  endif()
  if(T_SERIAL)
    list(APPEND lock RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KELVAT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELVAT_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KELVAT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The case runs get their environment through env(1) in front of the executable: the discovery
  # script splits its property list at every ";", so a second ENVIRONMENT entry became a property
  # name of its own, was never set, and took the TIMEOUT after it with it.
  if(T_ENV)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${T_ENV})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${lock})
  # The whole executable once more in one process: state one case leaves behind (a pending timer,
  # a global, a file) shows only there, never in the one-process-per-case runs above.
  add_test(NAME ${name}.whole COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}.whole PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}" TIMEOUT 600 LABELS whole ${lock})
endfunction()
