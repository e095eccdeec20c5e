# What `cmake --install` (and `make install PREFIX=...`) puts in place: the
# programs, the library with its headers, CMake package and pkg-config file,
# the help file and the manual pages.
include(CMakePackageConfigHelpers)

foreach(program zantherm quellor ifc67)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(TARGETS ifc67_shared ifc67_static EXPORT ifc67Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${CMAKE_SOURCE_DIR}/include/ifc67/ifc67.h
  ${CMAKE_SOURCE_DIR}/include/ifc67/ifc67_c.h
  ${CMAKE_BINARY_DIR}/include/ifc67/ifc67_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ifc67)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ifc67)
install(EXPORT ifc67Targets NAMESPACE ifc67:: FILE ifc67Targets.cmake DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ifc67Config.cmake.in
  ${CMAKE_BINARY_DIR}/ifc67Config.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ifc67ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ifc67Config.cmake ${CMAKE_BINARY_DIR}/ifc67ConfigVersion.cmake
  DESTINATION ${package_dir})

# The file finds the prefix from its own place, so that the tree can move.
file(RELATIVE_PATH pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/ifc67.pc.in ${CMAKE_BINARY_DIR}/ifc67.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/ifc67.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs find the help file here after the current directory and
# their own directory.
install(FILES ${CMAKE_SOURCE_DIR}/access/ZANTHERM.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/zantherm)
set(manual_pages ${CMAKE_SOURCE_DIR}/man/quellor.1 ${CMAKE_SOURCE_DIR}/man/zantherm.1 ${CMAKE_SOURCE_DIR}/man/ifc67.1)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# `make run` and `make install` build this, not the tests.
add_custom_target(suite_programs)
foreach(target zantherm quellor ifc67 ifc67_shared ifc67_static)
  if(TARGET ${target})
    add_dependencies(suite_programs ${target})
  endif()
endforeach()
