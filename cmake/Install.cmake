# What `cmake --install` puts under the prefix: the core's static libraries
# and public headers, the bridge's C interface, the tarvo-codegen program, a
# pkg-config file and a CMake package (find_package(TarvoCodegen)). The Rust
# crate's build script links such an installed core instead of compiling its
# bundled sources (host/rustc/README.md).
include(CMakePackageConfigHelpers)

set(TARVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/TarvoCodegen)

# Dependents before their dependencies: the link order of the pkg-config file.
set(_tarvo_core_libs tarvo_bridge tarvo_codegen tarvo_router tarvo_regex tarvo_syntax tarvo_lexer
                     tarvo_tokens tarvo_support)
set(_tarvo_installed "")
foreach(lib IN LISTS _tarvo_core_libs)
  if(TARGET ${lib})
    string(REGEX REPLACE "^tarvo_" "" short ${lib})
    set_target_properties(${lib} PROPERTIES EXPORT_NAME ${short})
    list(APPEND _tarvo_installed ${lib})
  endif()
endforeach()
install(TARGETS ${_tarvo_installed} EXPORT TarvoCodegenTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

foreach(layer support tokens lexer syntax regex router codegen)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${layer}/include)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/host/rustc/include/tarvo_bridge.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(TARGET tarvo-codegen)
  install(TARGETS tarvo-codegen EXPORT TarvoCodegenTargets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT TarvoCodegenTargets NAMESPACE TarvoCodegen:: DESTINATION ${TARVO_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TarvoCodegenConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TarvoCodegenConfig.cmake INSTALL_DESTINATION ${TARVO_INSTALL_CMAKEDIR})
# 0.x releases: a minor version may change the interfaces.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarvoCodegenConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TarvoCodegenConfig.cmake
              ${PROJECT_BINARY_DIR}/TarvoCodegenConfigVersion.cmake
        DESTINATION ${TARVO_INSTALL_CMAKEDIR})

# The pkg-config file finds the prefix from its own place, so an installed
# tree can be moved (or installed with `cmake --install --prefix`).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(TARVO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(TARVO_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH _up /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(TARVO_PC_PREFIX "\${pcfiledir}/${_up}")
  set(TARVO_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(TARVO_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(TARVO_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(TARVO_PC_LIBS "")
foreach(lib IN LISTS _tarvo_installed)
  string(APPEND TARVO_PC_LIBS " -l${lib}")
endforeach()
set(TARVO_PC_CFLAGS "")
# The C++ runtime that the static libraries need; a C or Rust program that
# links them asks for it with --static.
if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+" OR APPLE)
  set(TARVO_PC_CXXRT "-lc++")
else()
  set(TARVO_PC_CXXRT "-lstdc++")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvo-codegen.pc.in ${PROJECT_BINARY_DIR}/tarvo-codegen.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarvo-codegen.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
