# The start of a tool's test script (cmake -P, with TOOL and WORK set): an empty
# work folder, and expect() to run the tool once.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# expect(NAME CODE PATTERN ARGS...): runs TOOL with ARGS; fails unless it exits
# with CODE and what it printed matches PATTERN.
function(expect name code pattern)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "${name}: exit code ${rc}, expected ${code}\n${err}")
  endif()
  if(NOT "${err}${out}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: output does not match '${pattern}':\n${err}${out}")
  endif()
endfunction()
