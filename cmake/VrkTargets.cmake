# Each source folder is one static library made of every .cpp in it (not
# its subfolders, which are targets of their own);
# each test folder is one GoogleTest program registered with CTest.

function(vrk_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(ARG_QT AND srcs)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
  endif()
endfunction()

# A GoogleTest program registered with CTest: one entry NAME running
# COMMAND (the program, after whatever starts it, such as xvfb-run, and
# before its own arguments) in WORKING_DIRECTORY with ENVIRONMENT.
# COST: an entry's rough running time in seconds; CTest starts the longest
# first, so that the last ones to end run side by side.
# SHARDS N: the program's cases are run as N entries, NAME.1 to NAME.N, each
# a share of them by GoogleTest's sharding, so that no entry comes near the
# time limit on a busy machine; NAME.reparto checks that the shares together
# list every case exactly once. A case that starts its own program again
# must take GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX out of the child's
# environment, or the child runs its filter's share only.
function(vrk_gtest_entries name)
  cmake_parse_arguments(ARG "" "COST;SHARDS;TIMEOUT;WORKING_DIRECTORY" "COMMAND;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT})
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    add_test(NAME ${name}.${n} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${name}.${n} PROPERTIES
      ENVIRONMENT "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}"
      TIMEOUT ${ARG_TIMEOUT})
    if(ARG_COST)
      set_tests_properties(${name}.${n} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
  string(REPLACE ";" "|" command "${ARG_COMMAND}")
  add_test(NAME ${name}.reparto
           COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DSHARDS=${ARG_SHARDS} -DOUT=${name}.reparto
                   -P ${PROJECT_SOURCE_DIR}/cmake/VrkShardCheck.cmake
           WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  set_tests_properties(${name}.reparto PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# COST and SHARDS as vrk_gtest_entries takes them.
function(vrk_test name)
  cmake_parse_arguments(ARG "QT" "COST;SHARDS" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    # Qt tests bring their own main() that creates the QApplication.
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE VRK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VRK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "ASAN_OPTIONS=${VRK_ASAN_OPTIONS}"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/src/app/FugasSistema.supp")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  vrk_gtest_entries(${name} COMMAND $<TARGET_FILE:${name}> ENVIRONMENT ${env}
                    COST "${ARG_COST}" SHARDS "${ARG_SHARDS}")
endfunction()

# The test folders a build takes: VRK_TEST_FOLDERS lists paths below tests/
# ("core", "platform/dbf"); empty, every one. A folder listed comes with its
# own entries, its subfolders only when listed too; a subfolder listed
# brings the folders above it (and their own entries).
set(VRK_TEST_FOLDERS "" CACHE STRING "Test folders to build, as paths below tests/ (empty: every one)")
function(vrk_test_folder dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(VRK_TEST_FOLDERS)
    set(take OFF)
    foreach(f IN LISTS VRK_TEST_FOLDERS)
      string(FIND "${f}/" "${rel}/" at)
      if(at EQUAL 0)
        set(take ON)
      endif()
    endforeach()
    if(NOT take)
      return()
    endif()
  endif()
  add_subdirectory(${dir})
endfunction()
