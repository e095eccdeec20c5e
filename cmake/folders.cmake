# The layers of the source folders, kept by the compiler.
#
# Code names a header by its folder ("engine/steam.h"). Each folder's library
# gives as its PUBLIC include path a directory that holds that one folder and
# nothing else: <build>/layers/<folder>/, whose only entry is a link
# <folder> -> the source folder. A target reaches the headers of the folders
# it links (target_link_libraries) and no others, so an include against the
# direction of the layers fails to compile ("engine/steam.h: No such file or
# directory" in ui/). Which folder may link which is in ARCHITECTURE.md.
#
# Every source is named in its folder's CMakeLists.txt; a file is never part
# of a program because of its name. suite_check_listed() stops the
# configuration when a .cpp or .c file of a source folder is in no list, so
# a new file cannot be left out of the build unnoticed.

# Sets <out_var> to the include root that holds <folder> alone.
function(suite_layer_root folder out_var)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  # Made again at every configuration: the link follows a moved source tree.
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC RESULT failed)
  if(failed)
    message(FATAL_ERROR "cannot link ${root}/${folder} to ${CMAKE_SOURCE_DIR}/${folder}: ${failed}")
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# Records sources (relative to the current source directory, or absolute)
# as listed, for suite_check_listed().
function(suite_listed)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY SUITE_LISTED_SOURCES ${path})
  endforeach()
endfunction()

# suite_library(<target> [FOLDER <folder>] SOURCES <file>...)
# A static library of the listed sources of the current folder (or of
# FOLDER), with that folder's include root as its PUBLIC include path.
function(suite_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "suite_library(${name}): no SOURCES")
  endif()
  if(NOT arg_FOLDER)
    get_filename_component(arg_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  suite_layer_root(${arg_FOLDER} root)
  target_include_directories(${name} PUBLIC ${root})
  suite_listed(${arg_SOURCES})
endfunction()

# The sources of a target as absolute paths (for the libraries built again
# from the folders' own lists).
function(suite_target_sources target out_var)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Stops the configuration when a .cpp or .c file in one of the given folders
# (searched with their subfolders) is named by no list.
function(suite_check_listed)
  get_property(listed GLOBAL PROPERTY SUITE_LISTED_SOURCES)
  set(missing)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE present RELATIVE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    foreach(file ${present})
      if(NOT ${CMAKE_SOURCE_DIR}/${file} IN_LIST listed)
        list(APPEND missing ${file})
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "sources in no list (name each in its folder's CMakeLists.txt, "
      "tests in tests/CMakeLists.txt):\n  ${missing}")
  endif()
endfunction()
