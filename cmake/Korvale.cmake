# Shared build settings: warnings, sanitizers and the helpers that register tests,
# fuzz targets and benchmarks the same way in every folder.

add_library(korvale_warnings INTERFACE)
target_compile_options(korvale_warnings INTERFACE -Wall -Wextra -Wshadow -Wpedantic)
if(KORVALE_WERROR)
  target_compile_options(korvale_warnings INTERFACE -Werror)
endif()

# KORVALE_SANITIZE: ON for AddressSanitizer and UndefinedBehaviorSanitizer, "thread"
# for ThreadSanitizer (the tests labelled "threads" are the ones it is for).
if(KORVALE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(KORVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz builds instrument every library for coverage, not only the fuzz entry points.
if(KORVALE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# add_child_folders(): adds every subfolder that has a CMakeLists.txt, in name order.
macro(add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endmacro()

# The layers as the compiler sees them: a library's headers are reachable only
# through an include root of its own folder, build/include/<name>/<folder> (a
# link to the source folder), so a target finds exactly the headers of the
# libraries it links and a wrong include fails to compile. `folder` (a folder or
# a single header) is relative to the source tree; the root's path is returned
# in `out`.
function(korvale_include_root folder out)
  string(REPLACE "/" "-" root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)  # made anew: the tree may have moved
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# korvale_expose(target [folder]): the target's users see its folder (by default
# the current one).
function(korvale_expose target)
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  else()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  korvale_include_root(${folder} root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# add_module_library(name SOURCES ... LIBS ...): one static library per folder.
function(add_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvale_expose(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE korvale_warnings)
endfunction()

# Tests, fuzz targets and benchmarks see what they link, their own folder and
# the shared fixtures of tests/support, fuzz/ or bench/support.
function(korvale_sees_fixtures target)
  file(RELATIVE_PATH own ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(folder ${own} ${ARGN})
    korvale_include_root(${folder} root)
    target_include_directories(${target} PRIVATE ${root})
  endforeach()
endfunction()

# add_module_test(name SOURCES ... LIBS ... [LABELS ...]): one test executable,
# discovered by CTest; tests that run two threads carry the label "threads".
# Nothing without KORVALE_TESTS.
function(add_module_test name)
  if(NOT KORVALE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korvale_sees_fixtures(${name} tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock korvale_warnings)
  set(properties ENVIRONMENT "KORVALE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES ${properties})
endfunction()

# add_fuzz_target(name SOURCES ... LIBS ...): with KORVALE_FUZZ a libFuzzer binary;
# otherwise a replay binary that runs the saved corpus fuzz/corpus/<name> as a test.
function(add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(KORVALE_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name}_corpus COMMAND ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  korvale_sees_fixtures(${name} fuzz tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvale_warnings)
endfunction()

# add_bench(name SOURCES ... LIBS ...): a Google Benchmark binary.
function(add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  korvale_sees_fixtures(${name} bench/support tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark korvale_warnings)
endfunction()
