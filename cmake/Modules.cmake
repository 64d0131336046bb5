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

# catrun_test(<target> <folder> [DEPS ...]): one GoogleTest executable of every .cpp in <folder>.
function(catrun_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE catrun_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "CATRUN_ASSETS=${PROJECT_SOURCE_DIR}/assets\\;SDL_AUDIODRIVER=dummy\\;SDL_VIDEODRIVER=dummy")
endfunction()
