# A whole run of korvale2-headless: the music question answered with Esc ends the
# program with exit code 0 before the archive is opened; the transcript is printed.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/tool_test.cmake)

# run(NAME SCRIPT CODE PATTERN ARGS...): expect() with the key script NAME.keys
# holding SCRIPT as the first argument.
function(run name script code pattern)
  file(WRITE ${WORK}/${name}.keys "${script}")
  expect(${name} ${code} "${pattern}" ${name}.keys ${ARGN})
endfunction()

run(esc "type \\e\nat 0 screenshot esc.png\nat 0.5 text esc.txt\nsound esc.wav\n" 0
    "Korvale2 by Morvik.*\\[T,Y\\|N\\]: .*ESC pressed\\.\\.\\.")
run(missing_archive "type y\n" 2 "Runtime error 2 at")
run(bad_script "at 5 press Nothing\n" 64 "bad_script.keys:1: unknown key name")
run(stuck "limit 2000\n" 124 "time limit")

# A folder as the pack: its one piece opens from the generated list, and its
# SAUCE title is the window title while it is open.
string(ASCII 26 eof)
string(ASCII 1 ansi)
file(MAKE_DIRECTORY ${WORK}/scene)
file(WRITE ${WORK}/scene/PIECE.ANS "piece${eof}SAUCE00Piece of art                       Ornik               KRV                 19960501")
file(APPEND ${WORK}/scene/PIECE.ANS "    ${ansi}${ansi}................................")
file(WRITE ${WORK}/scene/NOTES.EXE "MZ")
run(folder "type y\nat 12000 tap Enter\nat 13000 tap Esc\nat 14000 tap Esc\n" 0
    "\\[title\\] Korvale2 - Piece of art by Ornik / KRV, 1996-05-01\n\\[title\\] Korvale2\n.*left out \\(not art, text or music\\): NOTES.EXE" scene)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ../scene.zip --format=zip PIECE.ANS WORKING_DIRECTORY ${WORK}/scene)
run(zip "type y\nat 12000 tap Enter\nat 13000 tap Esc\nat 14000 tap Esc\n" 0
    "\\[title\\] Korvale2 - Piece of art by Ornik / KRV, 1996-05-01\n" scene.zip)
file(WRITE ${WORK}/broken.zip "PK this is no ZIP")
run(broken_zip "type y\n" 64 "broken.zip: not a readable ZIP" broken.zip)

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
