# Runs PROGRAM (with the arguments in ARGS, a list, if given) with INPUT on
# standard input and compares the output with EXPECTED byte for byte; the
# actual output is kept in ACTUAL for diffing. The same is done once more
# with a game record written to ACTUAL.pgn: the option must not change a
# byte of the output.
get_filename_component(dir ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(REMOVE ${ACTUAL}.pgn)
foreach(record "" "--pgn;${ACTUAL}.pgn")
  execute_process(COMMAND ${PROGRAM} ${ARGS} ${record}
    INPUT_FILE ${INPUT}
    OUTPUT_FILE ${ACTUAL}
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "velmar ${ARGS} ${record} exited with status ${status}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL} ${EXPECTED}
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "output of velmar ${ARGS} ${record} differs: cmp ${ACTUAL} ${EXPECTED}")
  endif()
endforeach()
