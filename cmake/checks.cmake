# SPDX-License-Identifier: MIT
# The checks beyond the plain test suite, built from this same source tree:
# the release build with warnings as errors, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets under
# libFuzzer (clang), each replaying its corpus and then fuzzing for a fixed
# time, the core's tests with the software extended format, and a cross
# build for 64-bit Arm run under an emulator.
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

# The longest input each target tries and the seconds one may take: 4096
# bytes and 10 s, but for the drawing a whole report of a 360-spoke wheel and
# the time a sanitized build takes to write a PDF of up to 200 pages.
set(fuzz_draw_max_len 32768)
set(fuzz_draw_timeout 40)
foreach(target cf_vpr vin layout dialogue report draw)
  set(exe ${fuzz_dir}/fuzz/fuzz_${target})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${target})
  set(max_len 4096)
  set(timeout 10)
  if(DEFINED fuzz_${target}_max_len)
    set(max_len ${fuzz_${target}_max_len})
  endif()
  if(DEFINED fuzz_${target}_timeout)
    set(timeout ${fuzz_${target}_timeout})
  endif()
  add_test(NAME Fuzz.${target}.corpus COMMAND ${exe} -runs=0 -timeout=${timeout} ${corpus})
  add_test(NAME Fuzz.${target}.timed
           COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/campaign.sh ${exe} ${corpus}
                   ${FLYWHEEL_FUZZ_SECONDS} ${max_len} ${timeout})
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

# The same bytes on 64-bit Arm, whose long double is not the x87's: a cross
# build (cmake/aarch64/) of the core's and the value display's unit tests, of
# the calculator and of flywheel-draw, run under qemu-user, and thousands of
# random layouts' reports, and hundreds of their SVG drawings, compared with
# this build's, byte for byte.
find_package(Python3 COMPONENTS Interpreter)
set(PYTHON3 ${Python3_EXECUTABLE})
find_program(AARCH64_CXX aarch64-linux-gnu-g++)
find_program(QEMU_AARCH64 qemu-aarch64)
find_file(AARCH64_LIBEDIT libedit.pc PATHS /usr/lib/aarch64-linux-gnu/pkgconfig NO_DEFAULT_PATH)
set(aarch64_dir ${PROJECT_BINARY_DIR}/aarch64)
if(NOT AARCH64_CXX)
  set(aarch64_missing AARCH64_CXX g++-aarch64-linux-gnu)
elseif(NOT QEMU_AARCH64)
  set(aarch64_missing QEMU_AARCH64 qemu-user)
elseif(NOT PYTHON3)
  set(aarch64_missing PYTHON3 python3)
elseif(NOT AARCH64_LIBEDIT)
  set(aarch64_missing AARCH64_LIBEDIT "libedit-dev:arm64, after dpkg --add-architecture arm64")
endif()
if(aarch64_missing)
  flywheel_optional_test(Aarch64.unit aarch64 ${aarch64_missing})
  flywheel_optional_test(Aarch64.reports aarch64 ${aarch64_missing})
  flywheel_optional_test(Aarch64.drawings aarch64 ${aarch64_missing})
else()
  ExternalProject_Add(aarch64
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/aarch64
    BINARY_DIR ${aarch64_dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLYWHEEL_WERROR=${FLYWHEEL_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  # The standard-stream tests fork, and qemu-user's child never runs here;
  # they test pipes, not arithmetic, and run in the native suite.  The
  # reader's ten thousand random reports take minutes under the emulator and
  # prove nothing of the arithmetic that the reports compared below do not.
  # The value display's million samples run (two minutes) and give the exact
  # reference's digest; the reference itself, MPFR's arithmetic and the same
  # on every machine, would take minutes more and is left to the native suite.
  add_test(NAME Aarch64.unit
           COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${aarch64_dir} -L unit
                   -E "^StandardStreams\\.|^FiguresFollow\\.|^ExactDisplay\\.MillionSamples"
                   --output-on-failure --no-tests=error)
  # About a minute of two cores under the emulator.
  add_test(NAME Aarch64.reports
           COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/check_same_reports.py
                   $<TARGET_FILE:flywheel> "${QEMU_AARCH64} -L /usr/aarch64-linux-gnu ${aarch64_dir}/app/flywheel"
                   2000 1)
  # Each layout's report drawn three ways (the exact solution, the nearest,
  # one with a cutter's path) by both flywheel-draws: under a minute.
  set(aarch64_run "${QEMU_AARCH64} -L /usr/aarch64-linux-gnu ${aarch64_dir}")
  add_test(NAME Aarch64.drawings
           COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/check_same_drawings.py
                   $<TARGET_FILE:flywheel> $<TARGET_FILE:flywheel-draw>
                   "${aarch64_run}/app/flywheel" "${aarch64_run}/draw/flywheel-draw" 300 1)
  set_tests_properties(Aarch64.unit Aarch64.reports Aarch64.drawings
                       PROPERTIES TIMEOUT 1200 LABELS aarch64)
endif()

# The same bytes in WebAssembly, whose long double is neither the x87's nor
# a double and whose C library is not this one: an emscripten build
# (cmake/wasm/) of the core's, the value display's, the dialogue's and the
# sheet's unit tests, of the dialogue behind a small Node program and of
# flywheel-draw, run under Node, and random layouts' reports and SVG
# drawings compared with this build's, byte for byte.
find_program(EMCMAKE emcmake)
find_program(NODE node)
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest)
set(wasm_dir ${PROJECT_BINARY_DIR}/wasm)
if(NOT EMCMAKE)
  set(wasm_missing EMCMAKE emscripten)
elseif(NOT NODE)
  set(wasm_missing NODE nodejs)
elseif(NOT PYTHON3)
  set(wasm_missing PYTHON3 python3)
elseif(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(wasm_missing GOOGLETEST_SOURCE_DIR googletest)
endif()
if(wasm_missing)
  flywheel_optional_test(Wasm.unit wasm ${wasm_missing})
  flywheel_optional_test(Wasm.reports wasm ${wasm_missing})
  flywheel_optional_test(Wasm.drawings wasm ${wasm_missing})
else()
  # Node 20 would fetch the .wasm file by URL and fail; read from disk, it
  # loads (cmake/wasm runs its tests the same way).
  set(wasm_node ${NODE} --no-experimental-fetch)
  # As for the web page: Debian's emscripten finds acorn only with
  # NODE_PATH, and the host's compiler flags are not WebAssembly's.
  set(wasm_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs --unset=CFLAGS
               --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS)
  ExternalProject_Add(wasm
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/wasm
    BINARY_DIR ${wasm_dir}
    CONFIGURE_COMMAND ${wasm_env} ${EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
      -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLYWHEEL_WERROR=${FLYWHEEL_WERROR}
      -DGOOGLETEST_SOURCE=${GOOGLETEST_SOURCE_DIR}
    BUILD_COMMAND ${wasm_env} ${CMAKE_COMMAND} --build <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  # The standard-stream tests fork, which WebAssembly cannot.  The value
  # display's tables run whole, and its million samples give the digest of
  # the exact reference's bytes.
  add_test(NAME Wasm.unit
           COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${wasm_dir} -L unit
                   -E "^StandardStreams\\."
                   -j2 --output-on-failure --no-tests=error)
  # About a minute of two cores: a Node start costs ten times the
  # calculation.
  list(JOIN wasm_node " " wasm_command)
  add_test(NAME Wasm.reports
           COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/check_same_reports.py
                   $<TARGET_FILE:flywheel> "${wasm_command} ${wasm_dir}/node/flywheel.js"
                   1000 1)
  # Each layout's report drawn three ways by both flywheel-draws: four Node
  # starts a layout, under a minute.
  add_test(NAME Wasm.drawings
           COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/check_same_drawings.py
                   $<TARGET_FILE:flywheel> $<TARGET_FILE:flywheel-draw>
                   "${wasm_command} ${wasm_dir}/node/flywheel.js"
                   "${wasm_command} ${wasm_dir}/node/flywheel-draw.js" 200 1)
  set_tests_properties(Wasm.unit Wasm.reports Wasm.drawings
                       PROPERTIES TIMEOUT 1200 LABELS wasm)
endif()
