# Installs the build into PREFIX and checks that the three programs and their
# manual pages are there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${status}")
endif()
foreach(file bin/velmar bin/velmar-uci bin/velmar-review share/man/man6/velmar.6 share/man/man6/velmar-uci.6
    share/man/man6/velmar-review.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program velmar velmar-uci velmar-review)
  execute_process(COMMAND test -x ${PREFIX}/bin/${program} RESULT_VARIABLE executable)
  if(NOT executable EQUAL 0)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
endforeach()
