# Helpers shared by every folder: one static library per source folder, one
# test executable per test folder, one benchmark binary per bench folder.

set(TAMBORELLE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# Warnings are errors in the project's own builds (tools/ turn this on), not in
# a packager's: which warnings a compiler gives depends on its version and on
# the optimisation level (GCC 12 at -O3 reports writes past the end of
# std::string that cannot happen), and a package build must not fail on them.
option(TAMBORELLE_WERROR "Treat compiler warnings as errors" OFF)
if(TAMBORELLE_WERROR)
  list(APPEND TAMBORELLE_WARNINGS -Werror)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang's -Wdouble-promotion also reports every float passed to a double
  # parameter (cairo's and pango's whole interface); GCC's, which the normal
  # build keeps as an error, reports the promotions in arithmetic.
  list(APPEND TAMBORELLE_WARNINGS -Wno-double-promotion)
endif()

if(TAMBORELLE_FUZZ AND NOT TAMBORELLE_SANITIZE STREQUAL "address")
  # Everything is checked by ASan+UBSan; only the libraries a fuzz target names
  # (the readers under fuzz) are instrumented for coverage, see fuzz/CMakeLists.txt.
  # clang 14 cannot emit the function-type checks for coroutine bodies
  # ("Cannot represent a difference across sections"), so that one check is off.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(TAMBORELLE_SANITIZE STREQUAL "address")
  # Line tables only (-g1): the sanitizers' reports need file and line, not
  # variables, and full debug information doubles these builds' compile and link time.
  # With TAMBORELLE_FUZZ the same build also makes the fuzz targets (tools/test.sh
  # does): the libraries under fuzz then carry the coverage instrumentation in
  # the tests as well.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang's own function-type check (GCC has none) cannot be emitted for
    # coroutine bodies by clang 14, as in the fuzz build.
    add_compile_options(-fno-sanitize=function)
  endif()
elseif(TAMBORELLE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()

# Precompiled headers: the standard library (and GoogleTest for the test
# executables) dominate every translation unit's compile time. Off with
# -DTAMBORELLE_PCH=OFF, e.g. to check that each file includes what it uses.
option(TAMBORELLE_PCH "Precompile the standard and test headers" ON)
set(TAMBORELLE_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring>
    <filesystem> <functional> <map> <memory> <mutex> <optional> <span> <string> <string_view>
    <thread> <unordered_map> <utility> <variant> <vector>)
# Each header set is compiled once, by a target of its own, and every library
# (or test executable) reuses that one: compiling the set takes 5-7 s, and each
# of about 40 targets compiled its own copy in every build. -Winvalid-pch makes
# a target whose flags do not fit the shared header an error rather than a
# silent fall-back to parsing the headers.
# -pthread defines _REENTRANT, which a shared header's users must all match
# (some libraries' pkg-config flags add it): every file is compiled with it.
add_compile_options(-pthread)
# The owner is of the users' kind: a library for libraries, a program for the
# test programs (compiled as their users are, see tamborelle_add_tests).
function(tamborelle_pch_owner owner kind)
  set(source "${PROJECT_BINARY_DIR}/pch/${owner}.cpp")
  if(kind STREQUAL "PROGRAM")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the shared precompiled headers.\nint main() { return 0; }\n")
    add_executable(${owner} "${source}")
    target_compile_options(${owner} PRIVATE -fPIC)
  else()
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the shared precompiled headers.\n")
    add_library(${owner} STATIC "${source}")
  endif()
  target_link_libraries(${owner} PRIVATE ${ARGN})
  tamborelle_warnings(${owner})
endfunction()
# Libraries compiled unoptimised (-O0) whatever the build type: a sanitizer
# tree lists those whose code its suite hardly runs (the interface, pages and
# overlays), where instrumented -O1 doubled the compile time for nothing the
# tests measure. Names as in tamborelle_add_library (platform_quick, markup_controls).
set(TAMBORELLE_UNOPTIMISED_LIBRARIES "" CACHE STRING "Libraries compiled at -O0 (names without tamborelle_)")
# Sets <out> to the precompiled-header owner's suffix for <target> ("" or
# "_unoptimised") and compiles the target unoptimised when it is listed: a
# precompiled header serves only units of its own optimisation level.
function(tamborelle_optimisation target out)
  string(REGEX REPLACE "^tamborelle_" "" name "${target}")
  set(suffix "")
  if(name IN_LIST TAMBORELLE_UNOPTIMISED_LIBRARIES)
    get_target_property(done ${target} TAMBORELLE_UNOPTIMISED)
    if(NOT done)
      target_compile_options(${target} PRIVATE -O0)
      set_target_properties(${target} PROPERTIES TAMBORELLE_UNOPTIMISED ON)
    endif()
    set(suffix "_unoptimised")
  endif()
  set(${out} "${suffix}" PARENT_SCOPE)
endfunction()
function(tamborelle_pch target)
  if(NOT TAMBORELLE_PCH)
    return()
  endif()
  # Every target built with this is C++ only (sources are *.cpp).
  cmake_parse_arguments(ARG "" "OWNER;KIND" "HEADERS;OWNER_DEPS;OWNER_OPTIONS" ${ARGN})
  if(NOT TARGET ${ARG_OWNER})
    tamborelle_pch_owner(${ARG_OWNER} "${ARG_KIND}" ${ARG_OWNER_DEPS})
    target_precompile_headers(${ARG_OWNER} PRIVATE ${ARG_HEADERS})
    target_compile_options(${ARG_OWNER} PRIVATE ${ARG_OWNER_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_OWNER})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# The libraries that back a QML module or run moc take Qt's headers as well:
# their compiled QML, type registration and moc files (Qt's generated sources)
# each parsed those headers again, about 3.5 of a compiled QML file's 4.5 CPU
# seconds (59 such files in the normal build). The owner links Qt Quick, whose
# definitions every user of this header set has.
set(TAMBORELLE_QT_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QUrl>
    <QtCore/QVariant> <QtCore/QDateTime> <QtQml/qqmlprivate.h> <QtQml/QJSEngine> <QtQml/QJSValue>
    <QtQml/qjsprimitivevalue.h> <QtQml/QQmlComponent> <QtQml/QQmlContext> <QtQml/QQmlEngine>
    <QtQuick/QQuickItem>)
function(tamborelle_qt_pch target)
  tamborelle_optimisation(${target} suffix)
  if(NOT TAMBORELLE_PCH)
    return()
  endif()
  set(owner tamborelle_pch_qt_library${suffix})
  if(NOT TARGET ${owner})
    tamborelle_pch_owner(${owner} "" Qt6::Quick)
    target_precompile_headers(${owner} PRIVATE ${TAMBORELLE_PCH_HEADERS} ${TAMBORELLE_QT_PCH_HEADERS})
    if(suffix)
      target_compile_options(${owner} PRIVATE -O0)
    endif()
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${owner})
endfunction()

# Unity builds: each library and test or benchmark program compiles its files
# in batches of TAMBORELLE_UNITY_BATCH, one translation unit per batch. Most of
# a file's compile time is the fixed cost of its unit (loading the precompiled
# headers, the test framework's instantiations), so batching cuts a build's
# compile time to about a third. A batch of 64 takes each target's files in one
# unit: the inline functions and templates its files share are compiled once,
# not once a batch (a program of 23 test files: 21 s in one unit, 36 s in three
# of 8; the whole normal build 16 % fewer CPU seconds), and no unit needs more
# than about 1 GB. File-local names that clash with a sibling's are renamed;
# the few files that cannot share a unit for other reasons (the list's header
# says which) are listed in cmake/unity-alone.txt and compile on their own.
# tools/test.sh turns this on for all its builds. A developer's build leaves it
# off, so there each file is compiled on its own and an include a file forgot
# (and that a batch's earlier file brought in) shows up; TAMBORELLE_UNITY_PROGRAMS
# batches only the test and benchmark programs, whose files cost about twice a
# library file to compile alone (mostly the test framework's headers).
option(TAMBORELLE_UNITY "Compile each target's files in batches" OFF)
option(TAMBORELLE_UNITY_PROGRAMS "Compile the test programs' files in batches" OFF)
set(TAMBORELLE_UNITY_BATCH 64 CACHE STRING "Files per unity translation unit")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt" TAMBORELLE_UNITY_ALONE REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt")
# tamborelle_unity(<target> [PROGRAM] [BATCH <files>]): PROGRAM for a test or
# benchmark program; BATCH for fewer files a unit than TAMBORELLE_UNITY_BATCH
# (the Qt test programs, whose files each take Qt's and the test framework's
# headers and a long compile: one unit of twenty would be the build's last).
function(tamborelle_unity target)
  cmake_parse_arguments(ARG "PROGRAM" "BATCH" "" ${ARGN})
  if(NOT TAMBORELLE_UNITY AND NOT (ARG_PROGRAM AND TAMBORELLE_UNITY_PROGRAMS))
    return()
  endif()
  set(batch ${TAMBORELLE_UNITY_BATCH})
  if(ARG_BATCH)
    set(batch ${ARG_BATCH})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(source "${source}" ABSOLUTE)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    if(relative IN_LIST TAMBORELLE_UNITY_ALONE)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Every target sees the same mutex types, so the definition is global.
if(TAMBORELLE_LOCK_CHECKS)
  add_compile_definitions(TAMBORELLE_LOCK_CHECKS=1)
endif()

# Warnings as errors for our own targets only (not for third-party headers,
# which are included as system headers).
function(tamborelle_warnings target)
  target_compile_options(${target} PRIVATE ${TAMBORELLE_WARNINGS})
endfunction()

# The shared precompiled standard headers of a library (of its optimisation level).
function(tamborelle_library_pch target)
  tamborelle_optimisation(${target} suffix)
  set(owner_options "")
  if(suffix)
    set(owner_options -O0)
  endif()
  tamborelle_pch(${target} OWNER tamborelle_pch_library${suffix} HEADERS ${TAMBORELLE_PCH_HEADERS}
                 OWNER_OPTIONS ${owner_options})
endfunction()

# tamborelle_add_library(<name> [DEPS <targets...>])
# Builds every .cpp below the current folder into the static library
# tamborelle_<name>; headers are included relative to src/.
# A subfolder named in EXCLUDE holds a library of its own (its files are not this one's).
function(tamborelle_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
    list(FILTER headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  set(target tamborelle_${name})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    tamborelle_warnings(${target})
    tamborelle_library_pch(${target})
    tamborelle_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tamborelle_qml_module(<library> URI <uri> [QML_FILES <files...>] [DEPENDENCIES <uris...>])
# Makes the library the backing of QML module <uri>: its C++ types marked with
# QML_NAMED_ELEMENT are registered under <uri> and described in the module's
# qmltypes, its QML files are compiled ahead of time (qmlcachegen) and all of
# it lands in the program at qrc:/qt/qml/<uri as a path>/<file name>. The
# module's qmldir and qmltypes are written to <build>/qml/<uri as a path>,
# where qmllint finds them. No plugin: the library registers its types when a
# program references qml_register_types_<uri with underscores>() (the
# library's registration function calls nothing else).
# Without TAMBORELLE_QML_CACHEGEN the QML files land in the program as text and
# the engine compiles them as it loads them (a faster build for the sanitizer
# trees, whose compiled QML took a third of their Qt sources' compile time).
option(TAMBORELLE_QML_CACHEGEN "Compile the QML files ahead of time" ON)
function(tamborelle_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "QML_FILES;DEPENDENCIES" ${ARGN})
  string(REPLACE "." "/" path "${ARG_URI}")
  foreach(file IN LISTS ARG_QML_FILES)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
  endforeach()
  set(dependencies "")
  if(ARG_DEPENDENCIES)
    set(dependencies DEPENDENCIES ${ARG_DEPENDENCIES})
  endif()
  set(cachegen "")
  if(NOT TAMBORELLE_QML_CACHEGEN)
    set(cachegen NO_CACHEGEN)
  endif()
  qt_add_qml_module(${target} URI ${ARG_URI} VERSION 1.0 NO_PLUGIN ${cachegen} RESOURCE_PREFIX /qt/qml
                    OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml/${path}" QML_FILES ${ARG_QML_FILES}
                    ${dependencies})
  # Qt's generated registration and compiled QML (sources of the library in
  # the build tree) are not held to our warnings; they take the library's
  # precompiled Qt headers (tamborelle_qt_pch).
  tamborelle_qt_pch(${target})
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^${binary_dir}/.*\\.cpp$")
      set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                  COMPILE_OPTIONS "-w")
    endif()
  endforeach()
  foreach(generated IN ITEMS ${target}_qmlcache ${target}_resources_1 ${target}_resources_2 ${target}_resources_3)
    if(TARGET ${generated})
      target_compile_options(${generated} PRIVATE -w)
    endif()
  endforeach()
endfunction()

# tamborelle_register_suites(<test program> LABELS <labels...>)
# Registers the program's test suites with ctest, neighbouring cheap suites in
# one test (named after its suites), found by listing the program's tests once it is linked
# (cmake/DiscoverSuites.cmake); every one runs in the program's build folder
# with the package folder in its environment.
# The test folders listed in TAMBORELLE_TESTS_ONE_BY_ONE register every test as
# a ctest test of its own, in a process of its own (for finding which test of a
# suite leaks or disturbs the ones after it; tools/test.sh lists none).
set(TAMBORELLE_TESTS_ONE_BY_ONE "" CACHE STRING "Test folders whose tests each run in a process of their own")
# Neighbouring suites of a test program share a process up to this many seconds
# of tools/ctest-costs.txt (see cmake/DiscoverSuites.cmake); 0: a process per suite.
set(TAMBORELLE_SUITE_GROUP_SECONDS 40 CACHE STRING "Seconds of suites (normal build) that share one test process")
# Seconds per test (ctest's cost format, by the names DiscoverSuites gives) that
# order this tree's tests in place of the normal build's, for a build whose
# tests slow down unevenly (the sanitizers); a test missing from it keeps its
# normal-build cost.
set(TAMBORELLE_TEST_ORDER_COSTS "" CACHE FILEPATH "This tree's own test times, for the order of a parallel ctest run")
function(tamborelle_register_suites exe)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  list(GET ARG_LABELS 0 folder)
  if(folder IN_LIST TAMBORELLE_TESTS_ONE_BY_ONE)
    include(GoogleTest)
    gtest_discover_tests(${exe}
      PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_ASSETS_DIR}"
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  string(REPLACE ";" "|" labels "${ARG_LABELS}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  add_custom_command(
    TARGET ${exe} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${exe}>" -D "OUT=${out}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D "LABELS=${labels}"
            -D "ENVIRONMENT=TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_ASSETS_DIR}"
            -D "COSTS=${PROJECT_SOURCE_DIR}/tools/ctest-costs.txt"
            -D "GROUP_SECONDS=${TAMBORELLE_SUITE_GROUP_SECONDS}"
            -D "ORDER_COSTS=${TAMBORELLE_TEST_ORDER_COSTS}"
            -D "ALONE=${PROJECT_SOURCE_DIR}/cmake/suites-alone.txt"
            -P "${PROJECT_SOURCE_DIR}/cmake/DiscoverSuites.cmake"
    BYPRODUCTS "${out}"
    VERBATIM)
  # ctest reads this one; a program not built (a build of some targets only)
  # shows as one failing test without labels.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake")
  file(WRITE "${include}"
       "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n"
       "  add_test([==[${exe}_NOT_BUILT]==] [==[${exe}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# Compile options for the test programs' own files (and the precompiled header
# they share), after the build type's: tools/test.sh compiles them at -O0 in
# every tree, since a test file's code is checks and set-up whose optimisation
# costs up to two thirds more compile time (-O1) and saves the suite nothing
# (the code under test is in the libraries, compiled as the build type says;
# so is a CPU reference that a test runs per pixel, in tests/support).
set(TAMBORELLE_TEST_PROGRAM_OPTIONS "" CACHE STRING "Extra compile options of the test programs, e.g. -O1")
function(tamborelle_test_program_options exe)
  if(TAMBORELLE_TEST_PROGRAM_OPTIONS)
    separate_arguments(options UNIX_COMMAND "${TAMBORELLE_TEST_PROGRAM_OPTIONS}")
    target_compile_options(${exe} PRIVATE ${options})
    if(TAMBORELLE_PCH AND TARGET tamborelle_pch_tests)
      target_compile_options(tamborelle_pch_tests PRIVATE ${options})
    endif()
  endif()
endfunction()

# The test programs of the Qt libraries (app, pages, markup) share the
# standard, test-framework and Qt headers, precompiled once: each of their
# units parsed all three again. (The end-to-end program, which uses no Qt
# Quick, takes the plain test headers: tamborelle_test_pch.)
function(tamborelle_qt_test_pch exe)
  if(NOT TAMBORELLE_PCH)
    return()
  endif()
  separate_arguments(options UNIX_COMMAND "${TAMBORELLE_TEST_PROGRAM_OPTIONS}")
  target_compile_options(${exe} PRIVATE -fPIC)
  tamborelle_pch(${exe} OWNER tamborelle_pch_qt_tests KIND PROGRAM HEADERS ${TAMBORELLE_PCH_HEADERS} <random>
                 <gtest/gtest.h> <gmock/gmock.h> ${TAMBORELLE_QT_PCH_HEADERS}
                 OWNER_DEPS GTest::gtest GTest::gmock Qt6::Quick OWNER_OPTIONS ${options})
endfunction()

# The standard and test-framework headers every test program shares. Code for
# a library (-fPIC) in every test program, as Qt asks of the programs that use
# it, so that they all can share one precompiled header.
function(tamborelle_test_pch exe)
  target_compile_options(${exe} PRIVATE -fPIC)
  tamborelle_pch(${exe} OWNER tamborelle_pch_tests KIND PROGRAM HEADERS ${TAMBORELLE_PCH_HEADERS} <random> <gtest/gtest.h>
                 <gmock/gmock.h> OWNER_DEPS GTest::gtest GTest::gmock)
endfunction()

# tamborelle_add_tests(<folder> DEPS <targets...> [LABELS extra...])
# One test executable per test folder, registered with ctest under the
# folder's name as its label.
function(tamborelle_add_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe "${folder}")
  set(exe "${exe}_tests")
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} tamborelle_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  tamborelle_warnings(${exe})
  tamborelle_test_pch(${exe})
  tamborelle_test_program_options(${exe})
  tamborelle_unity(${exe} PROGRAM)
  tamborelle_register_suites(${exe} LABELS ${folder} ${ARG_LABELS})
endfunction()

# tamborelle_add_bench(<folder> DEPS <targets...>)
function(tamborelle_add_bench folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe "${folder}")
  add_executable(${exe}_bench ${sources})
  target_link_libraries(${exe}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  tamborelle_warnings(${exe}_bench)
  # Compiled as the test programs are (-fPIC), to share one kind of precompiled
  # header; the measured code is in the libraries, which are -fPIC anyway.
  target_compile_options(${exe}_bench PRIVATE -fPIC)
  tamborelle_pch(${exe}_bench OWNER tamborelle_pch_bench KIND PROGRAM HEADERS ${TAMBORELLE_PCH_HEADERS}
                 <benchmark/benchmark.h> OWNER_DEPS benchmark::benchmark)
  tamborelle_unity(${exe}_bench PROGRAM)
endfunction()
