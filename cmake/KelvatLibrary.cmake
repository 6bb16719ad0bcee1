# kelvat_add_library(NAME [WHOLE] DEPS ...): one library target per source folder, made of the
# folder's .cpp files (subfolders included), so that adding a file needs no edit here. A folder
# without sources yet is an interface target, so the layers above can already link it.
# WHOLE: the folder's classes register themselves at start-up (KELVAT_REGISTER_CLASS), and
# nothing may refer to a class the form loader finds only by name: every object file is linked
# into each program, through NAME (an interface target) over the archive NAME_archive.
function(kelvat_add_library name)
  cmake_parse_arguments(L "WHOLE" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(tools|runner)/")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp AND L_WHOLE)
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
