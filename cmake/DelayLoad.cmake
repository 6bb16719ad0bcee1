# kelvat_delay_loaded(TARGET IMPORTED LIBNAME): an interface target with the headers of the
# imported library and, as KELVAT_LIBRARY_FILE_<LIBNAME>, the file name (the SONAME) the runtime
# opens when one of its functions is first called; the library itself is not linked. Used for the
# libraries only some applications reach (the MySQL client, the internet transfers, mail,
# workbooks, zip files): each brings a tree of further libraries (TLS, Kerberos, LDAP, GnuPG ...)
# whose loading and symbol binding would otherwise take most of every start-up.
function(kelvat_delay_loaded target imported libname)
  find_library(kelvat_path_${libname} NAMES ${libname} REQUIRED)
  execute_process(COMMAND objdump -p ${kelvat_path_${libname}} OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "no SONAME in ${kelvat_path_${libname}}")
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE
    $<TARGET_PROPERTY:${imported},INTERFACE_INCLUDE_DIRECTORIES>)
  string(MAKE_C_IDENTIFIER ${libname} id)
  target_compile_definitions(${target} INTERFACE KELVAT_LIBRARY_FILE_${id}="${CMAKE_MATCH_1}")
endfunction()
