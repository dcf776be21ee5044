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

# add_module_library(name SOURCES ... LIBS ...): one static library per folder.
function(add_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE korvale_warnings)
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
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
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
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvale_warnings)
endfunction()

# add_bench(name SOURCES ... LIBS ...): a Google Benchmark binary.
function(add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark korvale_warnings)
endfunction()
