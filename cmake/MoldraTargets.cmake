# Shared compile settings and small helpers for Moldra's targets.

function(moldra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(MOLDRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# moldra_precompiled(<target> [TESTS]) gives a target one precompiled header of
# the library headers nearly every file includes: parsing Qt's headers is about
# half of a file's compile time. TESTS adds the test libraries' headers.
function(moldra_precompiled target)
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  set(headers <QtWidgets/QtWidgets> <algorithm> <cmath> <functional> <map> <memory>
    <optional> <string> <unordered_map> <utility> <vector>)
  if(P_TESTS)
    list(APPEND headers <QtTest/QtTest> <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# moldra_unity(<target> [SKIP <source>...]) compiles a target's sources in
# batches, several files to one compile, when MOLDRA_UNITY_BUILD is on: the
# headers and templates they share are then read and instantiated once a
# batch instead of once a file. SKIP names the sources (relative to the
# checkout) that are compiled alone because a file-local name of theirs is
# also defined in a neighbour.
function(moldra_unity target)
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  if(NOT MOLDRA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(U_SKIP)
    list(TRANSFORM U_SKIP PREPEND ${PROJECT_SOURCE_DIR}/)
    set_source_files_properties(${U_SKIP} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# moldra_sources(<out-var> <folder>...) collects the C++ sources of the given
# source folders (not recursing into their subfolders).
function(moldra_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# moldra_test_folder(<name> <folder> LIBS ... [SUPPORT <file>...]) builds one
# GoogleTest program from every .cpp in tests/<folder>, plus the named shared
# fixtures of tests/support/, and registers its tests with CTest.
function(moldra_test_folder name folder)
  cmake_parse_arguments(T "" "" "LIBS;SUPPORT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  list(TRANSFORM T_SUPPORT PREPEND ${PROJECT_SOURCE_DIR}/tests/support/)
  add_executable(${name} ${srcs} ${T_SUPPORT} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test Qt6::Widgets)
  # The folder of the program's kept fixtures comes from a generated header,
  # included only where it is used: a path on every command line would keep
  # ccache from sharing objects between checkouts in different folders.
  set(paths_dir ${CMAKE_BINARY_DIR}/test_paths/${folder})
  file(CONFIGURE OUTPUT ${paths_dir}/test_data_dir.h CONTENT
    "#pragma once\n#define MOLDRA_TEST_DATA_DIR \"${PROJECT_SOURCE_DIR}/tests/${folder}/data\"\n")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests ${paths_dir})
  moldra_warnings(${name})
  # Test code is compiled without optimisation: it is most of the build and
  # little of the run, which is spent in the program's libraries.
  target_compile_options(${name} PRIVATE -O0)
  moldra_precompiled(${name} TESTS)
  # unity_skip_<folder> (set by the caller) names its files compiled alone.
  moldra_unity(${name} SKIP ${unity_skip_${folder}})
  gtest_discover_tests(${name}
    # A test that waits on a window nobody closes fails after five minutes
    # instead of holding up the whole run. The tables that hold the page
    # painter's pictures to the server's render hundreds of pictures both
    # ways and take up to two minutes on a machine busy with other work.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()
