# Project-wide compile flags: warnings on everywhere, sanitizers on request.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(VT_WERROR)
  add_compile_options(-Werror)
endif()
if(VT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# One library per folder, static unless SHARED; the folder's sources (and
# those of the SUBDIRS named) are globbed so that a new file needs no CMake edit.
function(vt_add_library name)
  cmake_parse_arguments(ARG "SHARED" "" "LINKS;SUBDIRS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB _more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND _sources ${_more})
  endforeach()
  if(ARG_SHARED)
    add_library(${name} SHARED ${_sources})
  else()
    add_library(${name} STATIC ${_sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# A module the program loads at run time, as a host loads an in-process
# server: it registers its classes by ProgID through vt_register_classes.
function(vt_add_module name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_library(${name} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/entry.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  # The libraries linked in stay inside the module: only its entry point is
  # exported, so that loading it resolves few symbols (and none clash).
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VT_MODULE_DIR})
  set_property(GLOBAL APPEND PROPERTY VT_MODULES ${name})
endfunction()
