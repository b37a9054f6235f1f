# The check NAME.reparto of a test program run in shares (vrk_gtest_entries):
# lists the program's cases whole, then share by share as GoogleTest's
# sharding gives them to NAME.1 ... NAME.N, and fails unless every case is
# in exactly one share. Listing runs no case, so the check takes seconds.
#   cmake -DCOMMAND=prog|args... -DSHARDS=N -DOUT=folder -P VrkShardCheck.cmake

string(REPLACE "|" ";" command "${COMMAND}")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# The full names of the cases a listing of the program (with the sharding
# variables as set now) writes to `file`, in `out`.
function(listed file out)
  execute_process(COMMAND ${command} --gtest_list_tests --gtest_output=json:${file}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${file})
    message(FATAL_ERROR "listing the cases failed (${rc}): ${err}")
  endif()
  file(READ ${file} json)
  set(names "")
  string(JSON suites LENGTH "${json}" testsuites)
  if(suites GREATER 0)
    math(EXPR last "${suites} - 1")
    foreach(s RANGE ${last})
      string(JSON suite GET "${json}" testsuites ${s} name)
      string(JSON cases LENGTH "${json}" testsuites ${s} testsuite)
      if(cases GREATER 0)
        math(EXPR lastcase "${cases} - 1")
        foreach(c RANGE ${lastcase})
          string(JSON case GET "${json}" testsuites ${s} testsuite ${c} name)
          list(APPEND names "${suite}.${case}")
        endforeach()
      endif()
    endforeach()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

unset(ENV{GTEST_TOTAL_SHARDS})
unset(ENV{GTEST_SHARD_INDEX})
listed(${OUT}/todos.json all)
list(LENGTH all total)
if(total EQUAL 0)
  message(FATAL_ERROR "the program lists no case")
endif()

set(shared "")
math(EXPR last "${SHARDS} - 1")
foreach(i RANGE ${last})
  set(ENV{GTEST_TOTAL_SHARDS} ${SHARDS})
  set(ENV{GTEST_SHARD_INDEX} ${i})
  listed(${OUT}/${i}.json share)
  list(APPEND shared ${share})
endforeach()

if(NOT shared)
  message(FATAL_ERROR "the ${SHARDS} shares list no case")
endif()
set(missing ${all})
list(REMOVE_ITEM missing ${shared})
set(once ${shared})
list(REMOVE_DUPLICATES once)
list(LENGTH shared n_shared)
list(LENGTH once n_once)
set(extra ${shared})
list(REMOVE_ITEM extra ${all})
if(missing OR extra OR NOT n_shared EQUAL n_once OR NOT n_shared EQUAL total)
  message(FATAL_ERROR "the ${SHARDS} shares do not list each of the ${total} cases once: "
                      "${n_shared} listed, ${n_once} different; missing: ${missing}; unknown: ${extra}")
endif()
message(STATUS "${total} cases in ${SHARDS} shares, each case in one")
