# Installs the build into PREFIX and checks that the three programs and their
# manual pages are there, in BINDIR and MANDIR/man6 of the prefix (bin and
# share/man unless the build set others).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${status}")
endif()
foreach(file ${BINDIR}/velmar ${BINDIR}/velmar-uci ${BINDIR}/velmar-review ${MANDIR}/man6/velmar.6
    ${MANDIR}/man6/velmar-uci.6 ${MANDIR}/man6/velmar-review.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program velmar velmar-uci velmar-review)
  execute_process(COMMAND test -x ${PREFIX}/${BINDIR}/${program} RESULT_VARIABLE executable)
  if(NOT executable EQUAL 0)
    message(FATAL_ERROR "not executable: ${BINDIR}/${program}")
  endif()
endforeach()
