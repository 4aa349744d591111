# Runs a scenario that is meant to fail and checks that it failed the right way: exit status 1 (not a crash),
# and a last line counting at least one failure. Called as
#   cmake -DGAME=<freewheel> -DSCENARIO=<file> -P ExpectScenarioFailure.cmake
execute_process(COMMAND ${GAME} --headless --scenario ${SCENARIO}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "expected exit status 1, got ${status}\n${err}")
endif()
if(NOT out MATCHES "[0-9]+ passed, [1-9][0-9]* failed\n?$")
  message(FATAL_ERROR "the last line does not count a failure")
endif()
