# Layer libraries are OBJECT libraries so that every translation unit (and so every
# component registration next to its class) ends up in each program that uses the layer.
# Object files do not travel transitively, so programs link a layer through salvo_link(),
# which adds the layer together with every layer below it.

# A multiply and an add are never fused into one rounding: a target with fused multiply-add
# would otherwise round differently from one without, and the desktop's and the web page's
# state hashes would part.
add_compile_options(-ffp-contract=off)

set(SALVO_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(SALVO_SANITIZE)
  # GCC 12 reports false "maybe uninitialized" and "restrict" warnings inside the standard library
  # (std::regex, std::function, std::string assignment) once the sanitizers' instrumentation is in;
  # they stay errors in normal builds.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  list(APPEND SALVO_WARNINGS -Wno-maybe-uninitialized -Wno-restrict)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SALVO_FUZZ)
  # libFuzzer's coverage hooks in every layer, with the sanitizers; the fuzz programs add the
  # fuzzer's own main (tests/fuzz).
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SALVO_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# salvo_layer(name [DIRS dir...] [DEPS layer...] [LIBS external...])
# Sources: every .cpp in DIRS (default: the current directory), found again at each configure.
function(salvo_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;LIBS" ${ARGN})
  if(NOT L_DIRS)
    set(L_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d ${L_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} OBJECT ${srcs})
    target_compile_options(${name} PRIVATE ${SALVO_WARNINGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_LIBS})
  endif()
  set_property(GLOBAL PROPERTY SALVO_DEPS_${name} ${L_DEPS})
endfunction()

function(_salvo_closure out)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT item IN_LIST result)
      list(APPEND result ${item})
      get_property(d GLOBAL PROPERTY SALVO_DEPS_${item})
      list(APPEND queue ${d})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# salvo_link(target layer...): links the layers and everything below them.
function(salvo_link target)
  _salvo_closure(all ${ARGN})
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

# salvo_test(name LAYERS layer... [DIRS dir...]): one GoogleTest program from the .cpp files
# in DIRS (default: the current directory), registered with CTest test by test.
function(salvo_test name)
  cmake_parse_arguments(T "" "" "DIRS;LAYERS" ${ARGN})
  if(NOT T_DIRS)
    set(T_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${SALVO_WARNINGS})
  salvo_link(${name} ${T_LAYERS} test_support)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SALVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# salvo_bench(name SOURCES... LAYERS ...)
function(salvo_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LAYERS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${SALVO_WARNINGS})
  salvo_link(${name} ${B_LAYERS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE SALVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
