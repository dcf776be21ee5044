#!/usr/bin/env python3
"""Writes ../scene/WELCOME.ANS, the login screen of a made-up BBS as an ansimation: a
starfield, a block-letter logo that fills in row by row, a scanner bar and a
spinner redrawn in place, then a blinking prompt. At 2400 baud it plays for
about half a minute. python3 make_ansimation.py [OUT]"""
import os
import random
import sys

ESC = "\x1b["
rng = random.Random(1996)


def at(row, col):
    return f"{ESC}{row};{col}H"


def sgr(*codes):
    return ESC + ";".join(str(c) for c in codes) + "m"


LETTERS = {
    "K": ["#  #", "# # ", "##  ", "# # ", "#  #"],
    "O": [" ## ", "#  #", "#  #", "#  #", " ## "],
    "R": ["### ", "#  #", "### ", "# # ", "#  #"],
    "V": ["#  #", "#  #", "#  #", " ## ", " #  "],
    "A": [" ## ", "#  #", "####", "#  #", "#  #"],
    "L": ["#   ", "#   ", "#   ", "#   ", "####"],
    "E": ["####", "#   ", "### ", "#   ", "####"],
}
WORD = "KORVALE"
SHADES = ["\xb0", "\xb1", "\xb2", "\xdb"]
COLOURS = [(1, 34), (0, 36), (1, 36), (1, 37), (1, 36)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "scene", "WELCOME.ANS")
    art = sgr(0) + ESC + "2J" + at(1, 1)
    # The starfield, dim and bright.
    for _ in range(70):
        art += at(rng.randint(2, 24), rng.randint(1, 80)) + sgr(rng.choice([0, 1]), 30 + rng.choice([4, 6, 7])) + rng.choice(".\xfa*")
    # The title bar.
    art += at(1, 1) + sgr(1, 37, 44) + " Korvale BBS".ljust(66) + "node 1 of 1 " + sgr(0) + ESC + "K"
    # The logo, each letter cell filled in four shades, a row at a time.
    left = 41 - (len(WORD) * 10 - 2) // 2
    for shade in SHADES:
        for row in range(5):
            bold, colour = COLOURS[row]
            art += at(5 + row, left) + sgr(bold, colour)
            line = ""
            for letter in WORD:
                line += "".join(shade * 2 if c == "#" else "  " for c in LETTERS[letter][row]) + "  "
            art += line.rstrip()
    art += at(11, 28) + sgr(0, 37) + "the art of the scene, since 1994"
    # The scanner: a bright block sweeping over a dim track, redrawn in place.
    art += at(13, 11) + sgr(0, 34) + "\xc4" * 60
    previous = None
    for step in list(range(0, 56, 2)) + list(range(56, -1, -2)):
        if previous is not None:
            art += at(13, 11 + previous) + sgr(0, 34) + "\xc4" * 5
        art += at(13, 11 + step) + sgr(1, 36) + "\xdf\xdb\xdb\xdb\xdf"
        previous = step
    # The spinner and the counter of a connection being made.
    spinner = "|/-\\"
    for frame in range(24):
        art += at(16, 30) + sgr(0, 37) + "checking your terminal " + sgr(1, 33) + spinner[frame % 4]
        art += at(17, 30) + sgr(0, 32) + f"{(frame + 1) * 100 // 24:3d}% " + sgr(0, 32, 42) + " " * (frame // 2) + sgr(0)
    art += at(16, 30) + sgr(0, 37) + "ANSI detected, welcome!   " + at(17, 30) + sgr(0) + ESC + "K"
    art += at(20, 30) + sgr(5, 1, 33) + "press any key to log in" + sgr(0) + at(24, 1)
    # A SAUCE record: an ANSI animation, 80 x 25, blinking (no iCE colours).
    def field(text, width):
        return text[:width].ljust(width)
    sauce = "\x1aSAUCE00" + field("Welcome to Korvale BBS", 35) + field("Korvale2", 20) + field("KRV", 20) + "20270102"
    body = art.encode("latin-1")
    sauce_bytes = sauce.encode("latin-1") + len(body).to_bytes(4, "little") + bytes([1, 2]) + (80).to_bytes(2, "little")
    sauce_bytes += (25).to_bytes(2, "little") + bytes(4) + bytes([0, 0]) + b"IBM VGA".ljust(22, b"\0")
    with open(out, "wb") as f:
        f.write(body + sauce_bytes)
    print(f"{out}: {len(body)} bytes, {len(body) * 10 / 2400:.1f} s at 2400 baud")


if __name__ == "__main__":
    main()
