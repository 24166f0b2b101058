# Builds one layer probe and checks the outcome: run by ctest as
#   cmake -DBUILD_DIR=... -DPROBE=target -DEXPECT=compiles|<header that must be missing> -P
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROBE} should compile with its layer's include path:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${PROBE} compiled: its layer can include ${EXPECT}, which it must not see")
endif()
string(REPLACE "." "\\." header_pattern "${EXPECT}")
if(NOT output MATCHES "${header_pattern}[:' ]+(No such file|file not found)")
  message(FATAL_ERROR "${PROBE} failed, but not for want of ${EXPECT}:\n${output}")
endif()
