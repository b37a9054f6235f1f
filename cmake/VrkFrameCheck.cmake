# The CTest entry check_frames: scripts/check-frames over every program this
# build makes, so that a link that leaves code without its frame description
# (an exception thrown there would end the program instead of reaching its
# handler) fails the tests whatever the test cases happen to reach.
function(vrk_frame_check)
  if(NOT VRK_TESTS)
    return()
  endif()
  find_program(VRK_PYTHON3 python3)
  vrk_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(programs "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs $<TARGET_FILE:${t}>)
    endif()
  endforeach()
  if(VRK_PYTHON3 AND programs)
    add_test(NAME check_frames COMMAND ${VRK_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check-frames ${programs})
    set_tests_properties(check_frames PROPERTIES COST 30 TIMEOUT 600)
  endif()
  # The check itself: a program with the fault is told as one, by address.
  if(VRK_PYTHON3)
    add_test(NAME check_frames_finds_the_fault
             COMMAND sh -c "rc=0; ${VRK_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check-frames \
--dump ${PROJECT_SOURCE_DIR}/tests/tools/frames-empty-cold.txt > check.out || rc=$?; \
test $rc -eq 1 && grep -q 'start at 0x9b874' check.out")
  endif()
endfunction()
