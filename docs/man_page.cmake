# Writes a man page from a program's --help text.
# cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=x.y.z -DOUT=file.1 -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${result})")
endif()
# troff: backslashes are escapes, and a line starting with . or ' is a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUT} ".TH ${NAME} 1 \"\" \"Korvale2 ${VERSION}\" \"Korvale2\"\n"
                  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
                  ".SH DESCRIPTION\n.nf\n${help}.fi\n"
                  ".SH SEE ALSO\n"
                  "The pack guide making-a-pack.md and the music source format FORMAT.md, in the\n"
                  "documentation folder of Korvale2.\n")
