# Helpers that every library uses for its tests, fuzz targets and benchmarks.
include_guard(GLOBAL)

set(KC_DISPLAY_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/with-display.sh)
set(KC_OWN_HOME_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/with-own-home.sh)
set(KC_PRIVATE_NETWORK_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/with-private-network.sh)

# Whether this machine gives every test a network namespace of its own (cmake/with-private-network.sh),
# asked again at every configure. Where it does, a test run that cannot make one fails rather than
# bind the machine's ports without the lock that kc_binds_fixed_ports then leaves out.
execute_process(COMMAND ${KC_PRIVATE_NETWORK_WRAPPER} --check RESULT_VARIABLE kc_network_check OUTPUT_QUIET ERROR_QUIET)
if(kc_network_check EQUAL 0)
    set(KC_PRIVATE_NETWORK ON)
    set(KC_PRIVATE_NETWORK_ARGUMENTS --required)
else()
    set(KC_PRIVATE_NETWORK OFF)
    set(KC_PRIVATE_NETWORK_ARGUMENTS)
endif()
message(STATUS "Tests run in a network namespace of their own: ${KC_PRIVATE_NETWORK}")

# kc_add_test_command(<name> <command> [<argument>...]): a ctest test whose command runs with a
# home folder and a runtime folder of its own (cmake/with-own-home.sh), as every test here does,
# and in a network of its own where the machine allows one.
function(kc_add_test_command name)
    add_test(NAME ${name} COMMAND ${KC_OWN_HOME_WRAPPER} ${KC_PRIVATE_NETWORK_WRAPPER} ${KC_PRIVATE_NETWORK_ARGUMENTS} ${ARGN})
endfunction()

# kc_binds_fixed_ports(<test>...): the tests bind the remote-control server's fixed port ranges. In
# networks of their own each has all of them; sharing the machine's, they take turns.
function(kc_binds_fixed_ports)
    if(NOT KC_PRIVATE_NETWORK)
        set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK oca_server_ports)
    endif()
endfunction()

# Tests of the libraries without JUCE are built in one configuration only: `make test` builds
# them in the sanitizer build, where they also run under AddressSanitizer and
# UndefinedBehaviorSanitizer, and leaves them out of the default build.
option(KC_JUCE_FREE_TESTS "Build the tests and corpus replays of the code that does not use JUCE" ON)
option(KC_UNITY_TESTS "Compile each test executable's sources in batches (unity build)" ON)
option(KC_UNITY_LIBRARIES "Compile each library's sources in batches (unity build)" ON)

# Warnings for every target of the project. Tables of cases and options structs name only the
# fields they are about, and g++ would flag every designated initializer that leaves the rest to
# their defaults. g++ 12 also reports moves of a std::variant holding a vector (the app-space
# value, the result type) as reads of uninitialized memory at -O1; the sanitizer build checks
# the real thing.
set(KC_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND KC_WARNINGS -Wno-maybe-uninitialized)
endif()

# kc_see_private_headers(<target>): lets a library's own sources, tests, fuzz targets and
# benchmarks include the implementation headers under its src/. Other libraries see only
# include/, so reaching into another library's internals fails to compile.
function(kc_see_private_headers target)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
        target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    endif()
endfunction()

# Precompiled headers, each compiled once per build and reused by every target of its kind
# instead of once per test executable. A kind's host is an object library that exists only to
# compile them, with the flags and definitions of the targets that reuse them: GCC takes a
# precompiled header only when those match, and otherwise parses the headers again and warns
# (-Winvalid-pch, added by CMake). Every kind holds the standard library, JSON and formatting
# headers that parsing a source otherwise spends most of its time on; JUCE targets also get the
# JUCE headers that nearly all of them use. The formatting engine's declaration keeps every source
# from compiling that engine again (utils/FormatCore.h).
set(KC_PCH_HOST_SOURCE ${CMAKE_CURRENT_LIST_DIR}/pch-host.cpp)
set(KC_PCH_FORMAT_CORE ${PROJECT_SOURCE_DIR}/libraries/utilities/include/utils/FormatCore.h)

# Test executables are compiled at -Og whatever the configuration's level: most of a test batch's
# compile time is code generation for its test bodies, fixtures and matchers, which -Og makes in
# about four fifths of the time of -O1, while the code under test keeps the configuration's level.
# Their precompiled header is made with the same level, or GCC would not take it.
set(KC_TEST_OPTIMIZATION -Og)

# kc_shared_pch(<variable> [TEST] [JUCE]): sets <variable> to the kind's host, made on first use.
function(kc_shared_pch variable)
    cmake_parse_arguments(ARG "TEST;JUCE" "" "" ${ARGN})
    set(host kc_pch)
    set(headers <nlohmann/json.hpp> <fmt/format.h> ${KC_PCH_FORMAT_CORE})
    set(links nlohmann_json::nlohmann_json fmt::fmt)
    if(ARG_TEST)
        string(APPEND host _tests)
        list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
        list(APPEND links GTest::gmock GTest::gtest)
    else()
        string(APPEND host _libraries)
    endif()
    if(ARG_JUCE)
        string(APPEND host _juce)
        # The interface's headers too: most JUCE sources of the libraries, the interface and the
        # shell include them, and a batch that parses them itself spends seconds on them.
        list(APPEND headers <juce_gui_basics/juce_gui_basics.h>)
        list(APPEND links juce_modules)
    endif()
    if(NOT TARGET ${host})
        add_library(${host} OBJECT ${KC_PCH_HOST_SOURCE})
        target_link_libraries(${host} PRIVATE ${links})
        target_precompile_headers(${host} PRIVATE ${headers} <algorithm> <array> <chrono> <cmath> <cstdint>
            <functional> <map> <memory> <mutex> <optional> <span> <stdexcept> <string> <string_view>
            <unordered_map> <variant> <vector>)
        if(ARG_TEST)
            # Test executables are compiled position-independent as executables (-fPIE), and a
            # precompiled header made with -fPIC would not match them.
            set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
            target_compile_options(${host} PRIVATE -fPIE ${KC_TEST_OPTIMIZATION})
        endif()
        target_compile_options(${host} PRIVATE ${KC_WARNINGS})
    endif()
    set(${variable} ${host} PARENT_SCOPE)
endfunction()

# kc_add_test(<name> SOURCES ... [LINK ...] [DISPLAY] [JUCE])
# One GoogleTest executable registered as one ctest test. DISPLAY runs it under a private
# Xvfb server when no display is set. JUCE marks a test that needs JUCE; the others are left
# out when KC_JUCE_FREE_TESTS is off.
function(kc_add_test name)
    if(NOT KC_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "DISPLAY;JUCE" "" "SOURCES;LINK" ${ARGN})
    if(NOT ARG_JUCE AND NOT KC_JUCE_FREE_TESTS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    kc_see_private_headers(${name})
    # A test source is mostly the fixtures, matchers and value types its headers define inline,
    # compiled and instrumented again in every source that includes them; compiled in batches,
    # they are compiled once per batch. Test sources keep their file-local names apart for this.
    # Sixteen a batch take about a fifth less compile time than eight, with a batch's compile
    # still under 3 GB.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${KC_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${name} PRIVATE ${KC_WARNINGS} ${KC_TEST_OPTIMIZATION})
    # In a batch the test sources are included files, and g++ takes a test whose fixture lives
    # in the file's anonymous namespace for a class a header would share between sources.
    if(KC_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gmock GTest::gtest)
    # Parsing these headers costs seconds per test file.
    set(juce)
    if(ARG_JUCE)
        set(juce JUCE)
    endif()
    kc_shared_pch(pch TEST ${juce})
    target_precompile_headers(${name} REUSE_FROM ${pch})
    if(NOT "test_support_main" IN_LIST ARG_LINK AND NOT "test_support_juce" IN_LIST ARG_LINK)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    if(ARG_DISPLAY)
        kc_add_test_command(${name} ${KC_DISPLAY_WRAPPER} $<TARGET_FILE:${name}>)
    else()
        kc_add_test_command(${name} $<TARGET_FILE:${name}>)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "KC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    kc_sanitizer_suppressions(${name})
endfunction()

# Under ThreadSanitizer or LeakSanitizer, adds the project's suppressions to whatever options the
# caller set (a report path, halt_on_error), instead of replacing them.
function(kc_sanitizer_suppressions test)
    if(KC_TSAN)
        set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION
            "TSAN_OPTIONS=string_append: suppressions=${KC_TSAN_SUPPRESSIONS}")
    elseif(KC_SANITIZE)
        set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION
            "LSAN_OPTIONS=string_append: suppressions=${KC_LSAN_SUPPRESSIONS}")
    endif()
endfunction()

# kc_add_fuzzer(<name> SOURCE <file> [LINK ...] [CORPUS <dir>] [JUCE])
# With KC_FUZZ, a libFuzzer executable; otherwise a regression test that replays the saved corpus.
# JUCE marks a target whose code needs JUCE; the others' replays follow KC_JUCE_FREE_TESTS.
function(kc_add_fuzzer name)
    cmake_parse_arguments(ARG "JUCE" "SOURCE;CORPUS" "LINK" ${ARGN})
    if(NOT ARG_CORPUS)
        get_filename_component(dir ${ARG_SOURCE} DIRECTORY)
        set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
    if(KC_FUZZ)
        add_executable(${name} ${ARG_SOURCE})
        kc_see_private_headers(${name})
        target_compile_options(${name} PRIVATE ${KC_WARNINGS})
        target_link_libraries(${name} PRIVATE ${ARG_LINK})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
        set_property(GLOBAL APPEND PROPERTY KC_FUZZERS "${name}\;${ARG_CORPUS}")
        # `make fuzz` builds only these, not the libraries' other executables.
        if(NOT TARGET fuzzers)
            add_custom_target(fuzzers)
        endif()
        add_dependencies(fuzzers ${name})
    elseif(KC_TESTS AND (ARG_JUCE OR KC_JUCE_FREE_TESTS))
        add_executable(${name}_replay ${ARG_SOURCE})
        kc_see_private_headers(${name}_replay)
        target_compile_options(${name}_replay PRIVATE ${KC_WARNINGS})
        target_link_libraries(${name}_replay PRIVATE ${ARG_LINK} fuzz_replay_main)
        kc_add_test_command(${name}_corpus $<TARGET_FILE:${name}_replay> ${ARG_CORPUS})
        kc_sanitizer_suppressions(${name}_corpus)
    endif()
endfunction()

# kc_add_benchmark(<name> SOURCES ... [LINK ...]): never built by a plain build nor run by ctest.
function(kc_add_benchmark name)
    if(NOT KC_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    # Built by `make benchmarks` only (the benchmarks target), never by a plain build.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    kc_see_private_headers(${name})
    target_compile_options(${name} PRIVATE ${KC_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main
        benchmark_terminate_report)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    if(NOT TARGET benchmarks)
        add_custom_target(benchmarks)
    endif()
    add_dependencies(benchmarks ${name})
endfunction()

# Writes the list of fuzzers for scripts/run-fuzzers.sh once every directory has been read.
function(kc_write_fuzzer_list)
    get_property(fuzzers GLOBAL PROPERTY KC_FUZZERS)
    set(content "")
    foreach(entry IN LISTS fuzzers)
        string(APPEND content "${entry}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.list "${content}")
endfunction()

# kc_add_library(<name> [JUCE] [LINK <public deps>...] [PRIVATE_LINK <deps>...] [TEST_LINK <deps>...] [TEST_DISPLAY]
#                [OWN_BATCH <sources under src/>...] [BATCH_SIZE <sources a batch>])
# A library from every .cpp under src/ (public headers under include/, implementation headers under
# src/, seen only by the library itself and its tests, fuzz targets and benchmarks), with one test
# executable <name>_tests from every .cpp under tests/. JUCE libraries are skipped unless
# KC_WITH_JUCE is on. A library without sources yet is an interface library. The sources are
# compiled in batches (KC_UNITY_LIBRARIES) of sixteen or BATCH_SIZE; OWN_BATCH names those whose
# file-local names clash with a neighbour's and that are compiled alone.
function(kc_add_library name)
    cmake_parse_arguments(ARG "JUCE;TEST_DISPLAY" "BATCH_SIZE" "LINK;PRIVATE_LINK;TEST_LINK;OWN_BATCH" ${ARGN})
    if(NOT ARG_BATCH_SIZE)
        set(ARG_BATCH_SIZE 16)
    endif()
    if(ARG_JUCE AND NOT KC_WITH_JUCE)
        return()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    set(includes)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
        set(includes ${CMAKE_CURRENT_SOURCE_DIR}/include)
    endif()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${includes})
        kc_see_private_headers(${name})
        target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
        target_compile_options(${name} PRIVATE ${KC_WARNINGS})
        set(juce)
        if(ARG_JUCE)
            set(juce JUCE)
        endif()
        kc_shared_pch(pch ${juce})
        target_precompile_headers(${name} REUSE_FROM ${pch})
        # Most of a library source's compile time goes to the headers and templates it shares with
        # its neighbours; in batches they are compiled once per batch. A source whose file-local
        # names cannot live beside the others' is compiled alone (OWN_BATCH).
        set_target_properties(${name} PROPERTIES UNITY_BUILD ${KC_UNITY_LIBRARIES} UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE})
        list(TRANSFORM ARG_OWN_BATCH PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
        if(ARG_OWN_BATCH)
            set_source_files_properties(${ARG_OWN_BATCH} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
        if(KC_UNITY_LIBRARIES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${includes})
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
        set(display)
        if(ARG_TEST_DISPLAY)
            set(display DISPLAY)
        endif()
        if(ARG_JUCE)
            list(APPEND display JUCE)
        endif()
        kc_add_test(${name}_tests SOURCES ${tests} LINK ${name} test_support ${ARG_TEST_LINK} ${display})
    endif()
    file(GLOB benchmarks CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
    if(benchmarks)
        # The JUCE test support brings GoogleTest's main, which would replace the benchmarks' own.
        set(benchmark_links ${ARG_TEST_LINK})
        list(REMOVE_ITEM benchmark_links test_support_juce)
        kc_add_benchmark(${name}_benchmarks SOURCES ${benchmarks} LINK ${name} test_support ${benchmark_links})
    endif()
endfunction()
