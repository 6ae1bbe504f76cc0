# Helpers that keep each folder's CMakeLists.txt to a line or two.

# Warnings every target of ours gets; third-party headers come in as SYSTEM includes.
function(quorvia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  # GCC 12's optimiser reports false positives from inside libstdc++ (std::string concatenation and
  # copies) under these three flags at -O2/-O3; they are not about our code, so they stay off for GCC.
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow>)
  if(QUORVIA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUORVIA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # Clang 14 cannot assemble coroutine frames that carry both the fuzzer's coverage and UBSan's
  # function-type prologue ("Cannot represent a difference across sections"): that one check is off in
  # the fuzz build.
  if(QUORVIA_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=function)
  endif()
endfunction()

# quorvia_include_root(FOLDER OUT): the include root of the top-level folder FOLDER (engine, scene, ...):
# a directory of the build holding one link per folder that FOLDER may include, by the order that
# scripts/check-include-order.sh lists. Headers are named from the repository root
# ("engine/math/Vec3.h"), so a library compiled against its own root cannot even find a header of a
# folder above it: the build refuses a wrong-way include as the script does.
function(quorvia_include_root folder out)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  get_property(done GLOBAL PROPERTY QUORVIA_INCLUDE_ROOT_${folder} SET)
  if(NOT done)
    execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-include-order.sh --may-include ${folder}
                    OUTPUT_VARIABLE allowed RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
      message(FATAL_ERROR "no include root for ${folder}: ${why}")
    endif()
    string(REPLACE "\n" ";" allowed "${allowed}")
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    foreach(dir ${allowed})
      if(dir AND EXISTS ${CMAKE_SOURCE_DIR}/${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY QUORVIA_INCLUDE_ROOT_${folder} ${root})
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quorvia_add_layer(NAME quorvia_data DIRS data DEPS ... [EXCLUDE regex ...]): a static library of every
# .cpp below the folders DIRS, compiled against the include root of their top-level folder (see
# quorvia_include_root) and handing it on to what links the library.
function(quorvia_add_layer)
  cmake_parse_arguments(L "" "NAME" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  list(GET L_DIRS 0 first_dir)
  string(REGEX REPLACE "/.*" "" folder "${first_dir}")
  quorvia_include_root(${folder} include_root)
  if(NOT sources)
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${include_root})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${include_root})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  quorvia_warnings(${L_NAME})
  # The fuzzer's coverage in every library (the tests do not need it); the fuzz targets add the
  # fuzzer's main (fuzz/CMakeLists.txt).
  if(QUORVIA_FUZZ)
    target_compile_options(${L_NAME} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# quorvia_add_program(NAME quorvia-sky SOURCES ... DEPS ...): a program of the folder it is declared in
# (apps/, tools/), compiled against that folder's include root.
function(quorvia_add_program)
  cmake_parse_arguments(P "" "NAME" "SOURCES;DEPS" ${ARGN})
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${here}")
  quorvia_include_root(${folder} include_root)
  add_executable(${P_NAME} ${P_SOURCES})
  target_include_directories(${P_NAME} PRIVATE ${include_root})
  target_link_libraries(${P_NAME} PRIVATE ${P_DEPS})
  quorvia_warnings(${P_NAME})
endfunction()

# quorvia_add_test_dir(NAME tests_data DIR tests/unit/data LABELS unit DEPS ... [FLAT]): one GoogleTest
# executable of every .cpp in DIR (FLAT: not its subfolders), each test registered with CTest under the
# given labels. A folder without sources adds nothing, and so does one whose DEPS are not all defined.
function(quorvia_add_test_dir)
  cmake_parse_arguments(T "FLAT" "NAME;DIR" "LABELS;DEPS" ${ARGN})
  if(T_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${T_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${T_DIR}/*.cpp)
  endif()
  foreach(dep ${T_DEPS})
    if(NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  # Tests stand outside the order: they name any header from the repository root.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE QUORVIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               QUORVIA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  quorvia_warnings(${T_NAME})
  gtest_discover_tests(${T_NAME} PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# quorvia_add_bench(NAME bench_scene SOURCES ... DEPS ...): a Google Benchmark program whose main
# (bench/BenchMain.cpp) prints the budget summary lines after the usual table.
function(quorvia_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES} ${CMAKE_SOURCE_DIR}/bench/BenchMain.cpp)
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${B_NAME} PRIVATE QUORVIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  quorvia_warnings(${B_NAME})
  set_property(GLOBAL APPEND PROPERTY QUORVIA_BENCHES ${B_NAME})
endfunction()
