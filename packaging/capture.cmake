# Writes what a program prints into a file, failing when the program fails:
#   cmake -DPROGRAM=... -DARGS="--help" -DOUT=... -P capture.cmake
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed: ${result}")
endif()
