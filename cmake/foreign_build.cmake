# SPDX-License-Identifier: MIT
# What the builds of the project for other machines (cmake/aarch64,
# cmake/wasm) share: the language, GoogleTest built from Debian's source
# (googletest), since the packaged libraries are for this machine only, the
# native build's flags, and the project's library helper and test fixtures.
# Included after a build has set what GoogleTest must know of its machine.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
option(FLYWHEEL_WERROR "Treat compiler warnings as errors" OFF)
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian: googletest)")

# Built before the project's own flags, which are not GoogleTest's to meet.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# It names its own targets GTest::gtest_main and the like, as the package does.
add_subdirectory(${GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
enable_testing()

# The project's folders are the including build's parent's parent; its
# library helper names a library's folder from the project's source directory.
get_filename_component(root ${CMAKE_CURRENT_SOURCE_DIR}/../.. ABSOLUTE)
set(PROJECT_SOURCE_DIR ${root})

# The same flags as the native build: a fused multiply-add would change the
# last bits of the very results these builds compare.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
if(FLYWHEEL_WERROR)
  add_compile_options(-Werror)
endif()
include(GNUInstallDirs)
include(${root}/cmake/library.cmake)

add_library(flywheel_test_support INTERFACE)
target_include_directories(flywheel_test_support INTERFACE ${root}/tests/support)
