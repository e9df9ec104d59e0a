# Runs PROGRAM with the arguments given after "--" and no input, and checks
# the exit status STATUS and both streams: with STATUS 0 the standard output
# must match EXPECT (a regular expression) and standard error be empty;
# otherwise standard output must be empty and standard error be one line
# matching EXPECT.
# Each argument is passed as given, an empty one too, which a CMake list
# would drop: the call is written out with every argument quoted.
set(args "")
set(call "execute_process(COMMAND [==[${PROGRAM}]==]")
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(seen_separator)
    string(APPEND args " '${CMAKE_ARGV${i}}'")
    string(APPEND call " [==[${CMAKE_ARGV${i}}]==]")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()

cmake_language(EVAL CODE "${call}
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)")
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "${args}: expected exit status ${STATUS}, got '${status}'\nout: ${out}\nerr: ${err}")
endif()
if(STATUS EQUAL 0)
  if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "${args}: standard output does not match '${EXPECT}':\n${out}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "${args}: unexpected standard error:\n${err}")
  endif()
else()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "${args}: unexpected standard output:\n${out}")
  endif()
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "${args}: expected one line matching '${EXPECT}' on standard error, got:\n${err}")
  endif()
endif()
