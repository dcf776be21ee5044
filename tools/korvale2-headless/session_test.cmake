# A whole run of korvale2-headless: the music question answered with Esc ends the
# program with exit code 0 before the archive is opened; the transcript is printed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run name script code pattern)
  file(WRITE ${WORK}/${name}.keys "${script}")
  execute_process(COMMAND ${TOOL} ${name}.keys WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "${name}: exit code ${rc}, expected ${code}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: output does not match '${pattern}':\n${out}\n${err}")
  endif()
endfunction()

run(esc "type \\e\nat 0 screenshot esc.png\nat 0.5 text esc.txt\nsound esc.wav\n" 0
    "Korvale2 by Morvik.*\\[T,Y\\|N\\]: .*ESC pressed\\.\\.\\.")
run(missing_archive "type y\n" 2 "Runtime error 2 at")
run(bad_script "at 5 press Nothing\n" 64 "bad_script.keys: line 1: unknown key name")
run(stuck "limit 2000\n" 124 "time limit")

foreach(out esc.png esc.txt esc.wav)
  if(NOT EXISTS ${WORK}/${out})
    message(FATAL_ERROR "esc: ${out} was not written")
  endif()
endforeach()
file(READ ${WORK}/esc.wav header LIMIT 44 HEX)
string(SUBSTRING "${header}" 48 8 rate)
if(NOT rate STREQUAL "34c20000")  # 49716 Hz, little-endian
  message(FATAL_ERROR "esc.wav: sample rate field ${rate}")
endif()
