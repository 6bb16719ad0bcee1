# kelvat_add_library(NAME [WHOLE] DEPS ...): one library target per source folder, made of the
# folder's .cpp files (subfolders included), so that adding a file needs no edit here. A folder
# without sources yet is an interface target, so the layers above can already link it.
# WHOLE: the folder's classes register themselves at start-up (KELVAT_REGISTER_CLASS), and
# nothing may refer to a class the form loader finds only by name: every object file is linked
# into each program, through NAME (an interface target) over the archive NAME_archive.
# KELVAT_SHARED_LIBS: every folder with sources becomes a shared library instead, which holds all
# its object files anyway; the test build uses it, so that its many programs do not each carry a
# copy of the whole runtime (eight gigabytes of test programs become one). Release builds, whose
# benchmarks measure calls inside a library, and the fuzzers stay static.
set(kelvat_shared_default OFF)
if(KELVAT_SANITIZE AND KELVAT_TESTS AND NOT KELVAT_FUZZ)
  set(kelvat_shared_default ON)
endif()
option(KELVAT_SHARED_LIBS "Build the runtime's libraries as shared libraries" ${kelvat_shared_default})
function(kelvat_add_library name)
  cmake_parse_arguments(L "WHOLE" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(tools|runner)/")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp AND KELVAT_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    # Nothing may refer to a class that registers itself, so no program may drop the library.
    target_link_options(${name} INTERFACE "LINKER:--no-as-needed")
  elseif(cpp AND L_WHOLE)
    add_library(${name}_archive STATIC ${sources})
    target_include_directories(${name}_archive PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}_archive PUBLIC ${L_DEPS})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
  elseif(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# A part only some programs need (a browser or media engine), built as a module the runtime opens
# at its first use and never linked into a program; installed beside the executable, where the
# runtime looks for it when the build's copy is gone.
function(kelvat_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${M_DEPS})
  if(NOT KELVAT_SHARED_LIBS)
    install(TARGETS ${name} LIBRARY DESTINATION bin)
  endif()
endfunction()

# The library `name` (of kelvat_add_library) opens `module`: the module is built with it, and the
# definition `define` holds the module's path in the build.
function(kelvat_opens_module name module define)
  foreach(t ${name} ${name}_archive)
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        target_compile_definitions(${t} PRIVATE ${define}="$<TARGET_FILE:${module}>")
        add_dependencies(${t} ${module})
      endif()
    endif()
  endforeach()
endfunction()
