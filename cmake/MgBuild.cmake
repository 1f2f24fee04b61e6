# Project-wide build helpers: warnings, sanitizers, tests, benchmarks and fuzzers.

find_program(MG_CCACHE ccache)
if(MG_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${MG_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MG_CCACHE})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# Warnings apply to our own targets only (third-party headers come in as SYSTEM includes).
add_compile_options(-Wall -Wextra)

if(MG_SANITIZE)
    string(REPLACE "," ";" _mg_sanitizers "${MG_SANITIZE}")
    foreach(_s IN LISTS _mg_sanitizers)
        add_compile_options(-fsanitize=${_s})
        add_link_options(-fsanitize=${_s})
    endforeach()
    add_compile_options(-fno-omit-frame-pointer)
    if("undefined" IN_LIST _mg_sanitizers)
        # A sanitizer finding must fail the test, not scroll past in the log.
        add_compile_options(-fno-sanitize-recover=undefined -fno-sanitize=vptr)
    endif()
endif()

# In the fuzz build every library carries coverage, so a fuzzer sees the code it drives.
if(MG_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(MG_SANITIZER_DIR ${CMAKE_SOURCE_DIR}/tools/sanitizers)
set(MG_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "MG_QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${MG_SANITIZER_DIR}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=suppressions=${MG_SANITIZER_DIR}/tsan.supp:halt_on_error=1:second_deadlock_stack=1")

if(MG_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()

# Adds <dir> when it holds a CMakeLists.txt.
function(mg_add_subdirectory_if_present dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        if(MG_MINIMAL_BUILD)
            add_subdirectory(${dir} EXCLUDE_FROM_ALL)
        else()
            add_subdirectory(${dir})
        endif()
    endif()
endfunction()

# Adds every direct child folder of <dir> that holds a CMakeLists.txt, in name order.
function(mg_add_child_subdirectories dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        mg_add_subdirectory_if_present(${dir})
        return()
    endif()
    file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT _children)
    foreach(_child IN LISTS _children)
        mg_add_subdirectory_if_present(${dir}/${_child})
    endforeach()
endfunction()

# mg_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [TIMEOUT s] [RESOURCE_LOCK name]
#              [RUN_ALONE])
# Builds a GoogleTest executable and registers each test case with CTest.
# LABELS concurrency: the test also runs in the ThreadSanitizer build.
# RESOURCE_LOCK: cases holding the same lock never run at the same time (one JACK server at a time).
# RUN_ALONE: no other test runs beside these cases. A server paced by the clock drops out when the
# machine is busy, and tests that hear its output sample by sample would then fail for no fault.
function(mg_add_gtest name)
    cmake_parse_arguments(ARG "RUN_ALONE" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT MG_BUILD_TESTS)
        return()
    endif()
    if(MG_TEST_LABEL_FILTER AND NOT MG_TEST_LABEL_FILTER IN_LIST ARG_LABELS)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${name}_TESTS)
    # List-valued properties passed through gtest_discover_tests lose their separators (every
    # variable after the first became a property name). Set them from a script of our own that
    # CTest runs after discovery; bracket arguments keep each list whole.
    set(_env ${MG_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    set(_props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${_props_file}
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
        "    ENVIRONMENT [==[${_env}]==]\n"
        "    LABELS [==[${ARG_LABELS}]==]\n"
        "    TIMEOUT ${ARG_TIMEOUT})\n"
        "endif()\n")
    if(ARG_RESOURCE_LOCK)
        file(APPEND ${_props_file}
            "if(${name}_TESTS)\n"
            "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})\n"
            "endif()\n")
    endif()
    if(ARG_RUN_ALONE)
        file(APPEND ${_props_file}
            "if(${name}_TESTS)\n"
            "  set_tests_properties(\${${name}_TESTS} PROPERTIES RUN_SERIAL TRUE)\n"
            "endif()\n")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_props_file})
    set_property(GLOBAL APPEND PROPERTY MG_TEST_TARGETS ${name})
endfunction()

# mg_add_benchmark(<name> SOURCES ... [LIBS ...])
function(mg_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    # benchtable.h: the rows each program adds to the table of "./build.sh bench" (bench/README.md).
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
    set_property(GLOBAL APPEND PROPERTY MG_BENCH_TARGETS ${name})
endfunction()

# mg_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS s])
# The corpus folder is passed to the run script as the seed corpus; SECONDS caps the fuzzer's run
# below the script's overall duration.
function(mg_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT MG_BUILD_FUZZ)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY MG_FUZZ_TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY MG_FUZZ_CORPORA "${name}=${ARG_CORPUS}")
    set_property(GLOBAL APPEND PROPERTY MG_FUZZ_SECONDS "${name}=${ARG_SECONDS}")
endfunction()

# Links <lib> into <target> whole, so objects that only register themselves survive.
# A target left out of this build (tests filtered by label, tests off) is skipped.
function(mg_link_whole_archive target scope lib)
    if(NOT TARGET ${target})
        return()
    endif()
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# Aggregate targets: mg_tests builds every test, mg_benchmarks every benchmark, mg_fuzzers every fuzzer.
function(mg_finish_test_targets)
    get_property(_tests GLOBAL PROPERTY MG_TEST_TARGETS)
    add_custom_target(mg_tests)
    if(_tests)
        add_dependencies(mg_tests ${_tests})
    endif()
    get_property(_benches GLOBAL PROPERTY MG_BENCH_TARGETS)
    add_custom_target(mg_benchmarks)
    if(_benches)
        add_dependencies(mg_benchmarks ${_benches})
    endif()
    set(_bench_list "")
    foreach(_b IN LISTS _benches)
        string(APPEND _bench_list "$<TARGET_FILE:${_b}>\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${_bench_list}")
    get_property(_fuzzers GLOBAL PROPERTY MG_FUZZ_TARGETS)
    get_property(_corpora GLOBAL PROPERTY MG_FUZZ_CORPORA)
    add_custom_target(mg_fuzzers)
    set(_fuzz_list "")
    if(_fuzzers)
        add_dependencies(mg_fuzzers ${_fuzzers})
        get_property(_durations GLOBAL PROPERTY MG_FUZZ_SECONDS)
        # "<binary> <corpus or -> <seconds or ->" per line
        foreach(_f IN LISTS _fuzzers)
            set(_corpus "-")
            set(_seconds "-")
            foreach(_c IN LISTS _corpora)
                if(_c MATCHES "^${_f}=(.+)$")
                    set(_corpus "${CMAKE_MATCH_1}")
                endif()
            endforeach()
            foreach(_d IN LISTS _durations)
                if(_d MATCHES "^${_f}=(.+)$")
                    set(_seconds "${CMAKE_MATCH_1}")
                endif()
            endforeach()
            string(APPEND _fuzz_list "$<TARGET_FILE:${_f}> ${_corpus} ${_seconds}\n")
        endforeach()
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${_fuzz_list}")
endfunction()

# mg_glob_sources(<out var> <dir>...): every .cpp/.h under the folders, tests/ and bench/ left out.
# Re-globbed at build time, so adding a file needs no CMakeLists change.
function(mg_glob_sources out)
    set(_patterns "")
    foreach(_d IN LISTS ARGN)
        list(APPEND _patterns ${_d}/*.cpp ${_d}/*.h)
    endforeach()
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_patterns})
    list(FILTER _files EXCLUDE REGEX "/(tests|bench|fuzz)/")
    set(${out} ${_files} PARENT_SCOPE)
endfunction()
