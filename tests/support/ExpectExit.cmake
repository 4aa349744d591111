# Runs the game with ARGS (a ;-list) and checks its exit status and that its output contains TEXT.
#   cmake -DGAME=<freewheel> -DARGS=<a;b> -DSTATUS=<n> -DTEXT=<text> -P ExpectExit.cmake
execute_process(COMMAND ${GAME} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "expected exit status ${STATUS}, got ${status}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected the output to contain '${TEXT}'\n${out}${err}")
endif()
