# The start of a tool's test script (cmake -P, with TOOL and WORK set): an empty
# work folder, and expect() to run the tool once in it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# expect(NAME CODE PATTERN ARGS...): runs TOOL with ARGS; fails unless it exits
# with CODE and its standard output followed by its standard error matches PATTERN.
function(expect name code pattern)
  execute_process(COMMAND ${TOOL} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "${name}: exit code ${rc}, expected ${code}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: output does not match '${pattern}':\n${out}\n${err}")
  endif()
endfunction()
