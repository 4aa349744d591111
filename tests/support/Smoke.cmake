# Renders frames of the game in a real window and checks the screenshot (a picture; with CHECK_ARGS=--ride, the
# view of a ride). Needs an X display (the test script runs ctest under xvfb-run); without one the test is
# skipped.
#   cmake -DGAME=<freewheel> -DCHECK=<picture_check> [-DCHECK_ARGS=--ride] -DOUT=<png> -DARGS=<a;b> -P Smoke.cmake
if("$ENV{DISPLAY}" STREQUAL "")
  message("no X display: skipped")
  return()
endif()
file(REMOVE ${OUT})
execute_process(COMMAND ${GAME} --prefs :memory: --screenshot ${OUT} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game exited with ${status}\n${out}${err}")
endif()
execute_process(COMMAND ${CHECK} ${CHECK_ARGS} ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the screenshot does not show what it must")
endif()
