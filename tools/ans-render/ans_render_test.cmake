# ans-render on good and bad input: exit codes and the messages that name the problem.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/tool_test.cmake)
string(ASCII 27 esc)
string(ASCII 13 cr)
file(WRITE ${WORK}/art.ans "${esc}[1;33mHi${cr}\n${cr}\nthird row")
file(WRITE ${WORK}/short.afn "too short")
string(REPEAT "x${cr}\n" 300 tall)
file(WRITE ${WORK}/tall.ans "${tall}${esc}[1;5HX")
string(REPEAT "0123456789abcdef" 256 glyphs)
file(WRITE ${WORK}/font.afn "${glyphs}")

# The scene's other formats: 320 BinaryText cells (two rows of 160 without a
# record), an XBin of 3 x 2 in 8-line characters, a PCBoard file with a bad
# @X code (text) and one good one.
string(REPEAT "Aa" 320 bin)
file(WRITE ${WORK}/wide.bin "${bin}")
file(WRITE ${WORK}/art.pcb "@X1Fblue@XZZ")
# ANSI whose SAUCE record asks for 8 x 8 characters (IBM VGA50) in 8-dot cells
# (letter spacing 01): its 3 rows are 640 x 24 dots.
execute_process(COMMAND sh -c "printf 'a\\r\\nb\\r\\nc\\032SAUCE00%83s\\0\\0\\0\\0\\001\\001\\120\\0\\003\\0\\0\\0\\0\\0\\0\\002IBM VGA50\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0' '' > '${WORK}/vga50.ans'")
expect("help" 0 "usage: ans-render" --help)
expect("bin by extension" 0 "" ${WORK}/wide.bin ${WORK}/bin.png)
expect("forced format" 0 "" ${WORK}/wide.bin ${WORK}/forced.png --format ansi)
expect("pcboard" 0 "" ${WORK}/art.pcb ${WORK}/pcb.png)
expect("sauce look" 0 "" ${WORK}/vga50.ans ${WORK}/vga50.png --standard)
expect("bad format" 2 "--format takes ansi, bin" ${WORK}/art.ans ${WORK}/x.png --format gif)
expect("damaged" 0 "no XBin header" ${WORK}/art.ans ${WORK}/damaged.png --format xbin)
expect("render" 0 "" ${WORK}/art.ans ${WORK}/art.png)
expect("rows" 0 "" ${WORK}/art.ans ${WORK}/rows.png --rows 30)
expect("standard" 0 "" ${WORK}/tall.ans ${WORK}/standard.png --standard)
expect("standard rows" 2 "from 1 to 2000" ${WORK}/tall.ans ${WORK}/x.png --standard --rows 2001)
expect("font" 0 "" ${WORK}/art.ans ${WORK}/font.png --font ${WORK}/font.afn)
expect("missing input" 1 "missing.ans: cannot open" ${WORK}/missing.ans ${WORK}/x.png)
expect("short font" 1 "short.afn: 9 bytes" ${WORK}/art.ans ${WORK}/x.png --font ${WORK}/short.afn)
expect("bad rows" 2 "--rows takes" ${WORK}/art.ans ${WORK}/x.png --rows 226)
expect("zero rows" 2 "--rows takes" ${WORK}/art.ans ${WORK}/x.png --rows 0)
expect("one path" 2 "expected an ANSI file" ${WORK}/art.ans)
expect("unknown option" 2 "unknown option --bogus" ${WORK}/art.ans ${WORK}/x.png --bogus)
expect("unwritable output" 1 "nodir/x.png" ${WORK}/art.ans ${WORK}/nodir/x.png)
expect("batch workers" 2 "-j takes a number of workers" ${WORK}/art.ans -o ${WORK}/out -j 0)
expect("batch rows" 2 "--rows is for one piece" ${WORK}/art.ans -o ${WORK}/out --rows 3)
expect("batch thumbnail" 2 "--thumbnail takes a width from 1 to 9000" ${WORK}/art.ans -o ${WORK}/out --thumbnail 0)

# The picture holds the used rows: 720 x (3 x 16), or the asked 30 rows.
function(expect_size name png hex)
  file(READ ${png} size OFFSET 16 LIMIT 8 HEX)
  if(NOT size STREQUAL hex)
    message(FATAL_ERROR "${name}: PNG size field ${size}, expected ${hex}")
  endif()
endfunction()
expect_size("used rows" ${WORK}/art.png "000002d000000030")
expect_size("asked rows" ${WORK}/rows.png "000002d0000001e0")
# --standard draws on a canvas of 2000 rows: all 300 rows of the piece.
expect_size("standard" ${WORK}/standard.png "000002d0000012c0")
# A palette picture of the colours shown: black and yellow take 1 bit a pixel.
file(READ ${WORK}/art.png kind OFFSET 24 LIMIT 2 HEX)
if(NOT kind STREQUAL "0103")
  message(FATAL_ERROR "art.png: bit depth and colour type ${kind}, expected 01 03")
endif()
# BinaryText is as wide as it is: 160 cells of 9 dots, 2 rows of 16 lines;
# forced to ANSI the same 640 bytes are 8 rows of 80 letters.
expect_size("bin" ${WORK}/bin.png "000005a000000020")
expect_size("forced" ${WORK}/forced.png "000002d000000080")
expect_size("sauce look" ${WORK}/vga50.png "0000028000000018")
