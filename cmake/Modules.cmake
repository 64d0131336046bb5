# Warnings for our own code only.
set(CATRUN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wno-missing-field-initializers)

add_library(catrun_options INTERFACE)
target_compile_options(catrun_options INTERFACE ${CATRUN_WARNINGS})
target_include_directories(catrun_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(catrun_options INTERFACE
    CATRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# Most files read scene data and share these heavy headers: parse them once per target.
target_precompile_headers(catrun_options INTERFACE
    <algorithm> <functional> <memory> <optional> <string> <unordered_map> <vector> <nlohmann/json.hpp>)
if(CATRUN_SANITIZE)
  target_compile_options(catrun_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(catrun_options INTERFACE -fsanitize=address,undefined)
endif()
if(CATRUN_SANITIZE_THREAD)
  target_compile_options(catrun_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(catrun_options INTERFACE -fsanitize=thread)
endif()
# The fuzz build: every library instrumented for coverage and checked by the sanitizers; the
# fuzz targets add libFuzzer's main (tests/CMakeLists.txt).
if(CATRUN_FUZZ)
  target_compile_options(catrun_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(catrun_options INTERFACE -fsanitize=address,undefined)
endif()

# catrun_module(<target> <folder> [DEPS ...]): a static library made of every .cpp in <folder>.
# Each subsystem folder is one such library so that one broken folder never blocks another.
# Extra folders may follow with FOLDERS; EXCLUDE drops sources matching a regex.
function(catrun_module target folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;FOLDERS" ${ARGN})
  set(srcs)
  foreach(f ${folder} ${ARG_FOLDERS})
    file(GLOB_RECURSE more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${f}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(ARG_EXCLUDE AND srcs)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_link_libraries(${target} PUBLIC catrun_options ${ARG_DEPS})
  else()
    # A folder still being written: keep its dependents linking.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE catrun_options ${ARG_DEPS})
  endif()
endfunction()

option(CATRUN_TEST_EACH_CASE "Register every test case with CTest as a process of its own" OFF)

# catrun_test(<target> <folder> [DEPS ...]): one GoogleTest executable of every .cpp in <folder>.
# CTest runs each source file's suites in one process (<target>.<file>): a process start (a
# game's first boot, its art and sounds) costs more than most cases, so a process per case
# spent most of the suite's time starting up. CATRUN_TEST_EACH_CASE=ON lists every case on
# its own instead.
function(catrun_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE catrun_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Fakes shared by several test binaries.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(env "CATRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets" "SDL_AUDIODRIVER=dummy" "SDL_VIDEODRIVER=dummy")
  if(CATRUN_TEST_EACH_CASE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "CATRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets\\;SDL_AUDIODRIVER=dummy\\;SDL_VIDEODRIVER=dummy")
    return()
  endif()
  # A suite belongs to the first file that names it (value-parameterised ones run under an
  # instantiation prefix: Prefix/Suite.Case/param).
  set(seen "")
  set(all "")
  foreach(src ${srcs})
    file(STRINGS ${src} heads REGEX "^(TEST|TEST_F|TEST_P)\\( *[A-Za-z0-9_]+ *,")
    set(filter "")
    foreach(head ${heads})
      string(REGEX REPLACE "^TEST(_F|_P)?\\( *([A-Za-z0-9_]+) *,.*" "\\2" suite "${head}")
      if(NOT suite IN_LIST seen)
        list(APPEND seen ${suite})
        string(APPEND filter "${suite}.*:*/${suite}.*:")
        string(APPEND all "${suite}.*:*/${suite}.*:")
      endif()
    endforeach()
    if(filter STREQUAL "")
      continue()
    endif()
    get_filename_component(stem ${src} NAME_WE)
    add_test(NAME ${target}.${stem} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${target}.${stem} PROPERTIES ENVIRONMENT "${env}")
  endforeach()
  # Whatever the file scan missed (a case declared through another macro) still runs here.
  add_test(NAME ${target}.others COMMAND ${target} --gtest_filter=-${all})
  set_tests_properties(${target}.others PROPERTIES ENVIRONMENT "${env}")
endfunction()
