# Runs the checker over CONTENT and compares its report with EXPECTED; it must exit 1.
execute_process(COMMAND ${CHECKER} --content ${CONTENT} OUTPUT_VARIABLE out RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1\n${out}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "report differs\n--- got\n${out}--- expected\n${expected}")
endif()
