# SPDX-License-Identifier: MIT
# The checks beyond the plain test suite, built from this same source tree:
# the release build with warnings as errors, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets under
# libFuzzer (clang), each replaying its corpus and then fuzzing for a fixed
# time, and the core's tests with the software extended format.
include(ExternalProject)

# A missing runtime is named here, not found as a link error a minute later.
function(flywheel_require_link compiler flags source package)
  execute_process(COMMAND ${compiler} ${flags} ${source} -o ${PROJECT_BINARY_DIR}/probe.out
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${PROJECT_BINARY_DIR}/probe.out)
  if(failed)
    message(FATAL_ERROR "${compiler} cannot link with ${flags}: install the Debian package "
                        "${package} (or configure with -DFLYWHEEL_CHECKS=OFF)")
  endif()
endfunction()

ExternalProject_Add(release_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/release
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DFLYWHEEL_TESTS=OFF -DFLYWHEEL_WERROR=ON
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

flywheel_require_link(${CMAKE_CXX_COMPILER} "-fsanitize=address,undefined"
                      ${PROJECT_SOURCE_DIR}/cmake/sanitizer_probe.cpp "libgcc-12-dev")
ExternalProject_Add(sanitized
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/sanitized
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLYWHEEL_SANITIZE=ON
             -DFLYWHEEL_WERROR=${FLYWHEEL_WERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
add_test(NAME SanitizedSuite
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${PROJECT_BINARY_DIR}/sanitized
                 --output-on-failure)
set_tests_properties(SanitizedSuite PROPERTIES TIMEOUT 1800 LABELS sanitized)

find_program(CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(NOT CLANGXX)
  message(FATAL_ERROR "The fuzz targets need clang++: install the Debian packages clang and "
                      "libclang-rt-dev (or configure with -DFLYWHEEL_CHECKS=OFF)")
endif()
flywheel_require_link(${CLANGXX} "-fsanitize=fuzzer,address,undefined"
                      ${PROJECT_SOURCE_DIR}/cmake/fuzz_probe.cpp "libclang-rt-dev")

set(FLYWHEEL_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz target runs in the suite")
set(fuzz_dir ${PROJECT_BINARY_DIR}/fuzzing)
ExternalProject_Add(fuzzing
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${fuzz_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${CLANGXX}
             -DFLYWHEEL_FUZZ=ON -DFLYWHEEL_TESTS=OFF -DFLYWHEEL_WERROR=${FLYWHEEL_WERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

foreach(target cf_vpr vin layout dialogue report)
  set(exe ${fuzz_dir}/fuzz/fuzz_${target})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${target})
  add_test(NAME Fuzz.${target}.corpus COMMAND ${exe} -runs=0 -timeout=10 ${corpus})
  add_test(NAME Fuzz.${target}.timed
           COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/campaign.sh ${exe} ${corpus}
                   ${FLYWHEEL_FUZZ_SECONDS})
  set_tests_properties(Fuzz.${target}.corpus PROPERTIES LABELS fuzz)
  set_tests_properties(Fuzz.${target}.timed PROPERTIES TIMEOUT 600 LABELS fuzz)
endforeach()

# The core and the value display once more with the software extended format
# that platforms without the x87's long double use, so that a slip in it shows
# here and not first on another machine.  Only the programs those tests run
# are built.
set(soft_dir ${PROJECT_BINARY_DIR}/soft_extended)
set(soft_targets flywheel flywheel_layout_tests flywheel_prompt_tests)
if(TARGET flywheel_exact_math_tests)
  list(APPEND soft_targets flywheel_exact_math_tests)
endif()
list(TRANSFORM soft_targets PREPEND "--target;" OUTPUT_VARIABLE soft_target_args)
ExternalProject_Add(soft_extended
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${soft_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLYWHEEL_SOFT_EXTENDED=ON
             -DFLYWHEEL_WERROR=${FLYWHEEL_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${soft_dir} ${soft_target_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
# The other libraries' tests are not built there; their placeholders are left out.
add_test(NAME SoftExtended.unit
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${soft_dir} -L unit -E _NOT_BUILT
                 --output-on-failure --no-tests=error)
add_test(NAME SoftExtended.model
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${soft_dir} -R ^ExtendedPrecisionModel$
                 --output-on-failure --no-tests=error)
set_tests_properties(SoftExtended.unit SoftExtended.model PROPERTIES TIMEOUT 900 LABELS soft)
