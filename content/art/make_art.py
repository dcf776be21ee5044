#!/usr/bin/env python3
"""Writes korvale2's own ANSI art: the panel and the pieces of the demo pack.

Usage: make_art.py [OUTDIR]   (default: the folder of this script)

Every piece is drawn into a Screen model (cells of code page 437 characters in
PC colours), partly as half-block pixels, and encoded by ansi_writer for the
viewer's interpreter. The output is the same on every run: the "random" parts
come from a fixed-seed generator.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

from ansi_writer import (BLACK, BLUE, BROWN, CYAN, DARKGREY, DARK_SHADE, FULL, GREEN, LIGHTBLUE, LIGHTCYAN,
                         LIGHTGREEN, LIGHTGREY, LIGHTMAGENTA, LIGHTRED, LIGHT_SHADE, LOWER, MAGENTA, MEDIUM_SHADE,
                         RED, UPPER, WHITE, YELLOW, Cell, Pixels, Screen, cp437, encode)

# A 5 x 7 pixel alphabet for titles.
FONT = {
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "2": [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#.#.#", "#..##", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


# A heavier 9 x 10 alphabet for logos: strokes two pixels wide.
BOLD_FONT = {
    "K": ["##....##.", "##...##..", "##..##...", "##.##....", "####.....", "####.....", "##.##....", "##..##...",
          "##...##..", "##....##."],
    "O": ["..#####..", ".##...##.", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##",
          ".##...##.", "..#####.."],
    "R": ["#######..", "##....##.", "##.....##", "##....##.", "#######..", "##..##...", "##...##..", "##....##.",
          "##.....##", "##.....##"],
    "V": ["##.....##", "##.....##", "##.....##", "##.....##", ".##...##.", ".##...##.", "..##.##..", "..##.##..",
          "...###...", "....#...."],
    "A": ["...###...", "..##.##..", ".##...##.", "##.....##", "##.....##", "#########", "##.....##", "##.....##",
          "##.....##", "##.....##"],
    "L": ["##.......", "##.......", "##.......", "##.......", "##.......", "##.......", "##.......", "##.......",
          "#########", "#########"],
    "E": ["#########", "#########", "##.......", "##.......", "#######..", "#######..", "##.......", "##.......",
          "#########", "#########"],
    "D": ["#######..", "##....##.", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##",
          "##....##.", "#######.."],
    "I": ["..#####..", "...###...", "...###...", "...###...", "...###...", "...###...", "...###...", "...###...",
          "...###...", "..#####.."],
    "N": ["##.....##", "###....##", "####...##", "##.##..##", "##.##..##", "##..##.##", "##..##.##", "##...####",
          "##....###", "##.....##"],
    "2": [".#######.", "##.....##", ".......##", ".......##", ".....###.", "...###...", ".###.....", "##.......",
          "#########", "#########"],
}


def title_pixels(word, scale_x=1, scale_y=1, gap=1, font=FONT):
    """The word as a set of (x, y) pixels, and its width."""
    pixels = set()
    x0 = 0
    for letter in word:
        rows = font[letter]
        w = 3 if letter == " " else len(rows[0])
        for y, row in enumerate(rows):
            for x, c in enumerate(row[:w]):
                if c == "#":
                    for dy in range(scale_y):
                        for dx in range(scale_x):
                            pixels.add((x0 + x * scale_x + dx, y * scale_y + dy))
        x0 += w * scale_x + gap
    return pixels, x0 - gap


# ---------------------------------------------------------------------------
# PANEL2.ANS: the start-up screen. The list window (columns 5-21, rows 1-14)
# and the music indicator (columns 16-22, rows 15-18) are left for the program.

LIST = (5, 1, 21, 14)
MUSIC = (16, 15, 22, 18)


def panel():
    s = Screen(25)
    rnd = random.Random(2)

    # Left edge: a shaded strip that darkens towards the screen's edge.
    for y in range(25):
        s.put(0, y, DARK_SHADE, BLUE, BLACK)
        s.put(1, y, MEDIUM_SHADE, BLUE, BLACK)
        s.put(2, y, LIGHT_SHADE, BLUE, BLACK)

    # The frame around the list window and the music indicator, one outline.
    fg = LIGHTCYAN
    s.text(4, 0, "╔" + "═" * 17 + "╗", fg)
    for y in range(1, 14):
        s.text(4, y, "║", fg)
        s.text(22, y, "║", fg)
    s.text(4, 14, "║", fg)
    s.text(22, 14, "╚╗", fg)
    s.text(4, 15, "╚" + "═" * 10 + "╗", fg)
    for y in range(16, 19):
        s.text(15, y, "║", fg)
    for y in range(15, 19):
        s.text(23, y, "║", fg)
    s.text(15, 19, "╚" + "═" * 7 + "╝", fg)
    s.text(8, 0, "[ ", fg)
    s.text(10, 0, "lista", WHITE)
    s.text(15, 0, " ]", fg)
    # The indicator's row 15 and column 22 are the panel's: blue, with a name.
    for y in range(MUSIC[1], MUSIC[3] + 1):
        for x in range(MUSIC[0], MUSIC[2] + 1):
            s.put(x, y, 32, None, BLUE)
    s.text(17, 15, "AdLib", LIGHTGREY, BLUE)

    # An equaliser beside the indicator: bars of half blocks, green to red.
    eq = Pixels(25)
    heights = [3, 5, 4, 6, 2, 5, 3, 4, 2]
    for i, h in enumerate(heights):
        for k in range(h):
            eq.set(5 + i, 2 * 19 - 1 - k, LIGHTGREEN if k < 3 else YELLOW if k < 5 else LIGHTRED)
    eq.draw_on(s, 0)
    s.text(5, 16, "♫", LIGHTMAGENTA)
    s.text(12, 16, "♫", LIGHTCYAN)

    # The title in half-block letters, white to red like the sunset below it.
    word, width = title_pixels("KORVALE 2")
    x0 = 26 + (53 - width) // 2
    title = Pixels(6)
    shade = [WHITE, WHITE, YELLOW, YELLOW, LIGHTRED, LIGHTRED, RED]
    for (x, y) in word:
        title.set(x0 + x, 2 + y, shade[y])
    title.draw_on(s, 0)
    s.text(x0 + width - 16, 5, "art & msx viewer", LIGHTGREY)
    s.text(x0, 5, "─" * (width - 18), DARKGREY)

    # The picture: sunset over the mountains and the lake, in a single frame.
    px1, py1, px2, py2 = 25, 7, 78, 20
    pic = Pixels(25)
    sky_top, horizon = 2 * py1 + 2, 2 * 16  # pixel rows
    sky = [BLUE, BLUE, BLUE, MAGENTA, MAGENTA, MAGENTA, MAGENTA, RED, RED, RED, RED, LIGHTRED, LIGHTRED, LIGHTRED,
           LIGHTRED, LIGHTRED]
    for y in range(sky_top, horizon):
        for x in range(px1 + 1, px2):
            pic.set(x, y, sky[y - sky_top])
    sun_x, sun_y, sun_r = 52, horizon - 2, 5.2
    for y in range(sky_top, horizon):
        for x in range(px1 + 1, px2):
            if math.hypot((x - sun_x) * 0.9, y - sun_y) < sun_r:
                pic.set(x, y, YELLOW)
    # Mountains: a far range in dark grey and a near one in black with snow,
    # both low in the middle, where the sun sets between them.
    far_h, near_h = 4.0, 2.0
    for x in range(px1 + 1, px2):
        far_h = max(1.0, min(8.0, far_h + rnd.uniform(-1.4, 1.4)))
        near_h = max(0.0, min(7.0, near_h + rnd.uniform(-1.6, 1.6)))
        valley = min(1.0, abs(x - sun_x) / 12.0)
        far = horizon - int(round(far_h * valley))
        near = horizon - int(round(near_h * valley ** 2))
        for y in range(far, horizon):
            pic.set(x, y, DARKGREY)
        for y in range(near, horizon):
            pic.set(x, y, BLACK)
        if near < horizon - 3:
            pic.set(x, near, LIGHTGREY)
    # The lake: dark water, a few light streaks, and the sun's broken reflection.
    for y in range(horizon, 2 * py2):
        depth = y - horizon
        for x in range(px1 + 1, px2):
            pic.set(x, y, BLUE)
        half = 6 - depth * 0.7
        for x in range(int(sun_x - half), int(sun_x + half) + 1):
            if (x * 3 + depth * 5) % 7 != 0:
                pic.set(x, y, YELLOW if depth % 2 == 0 else BROWN)
        for n in range(3):
            sx = px1 + 3 + (depth * 23 + n * 17) % (px2 - px1 - 8)
            if abs(sx - sun_x) > 9 and depth % 2 == 1:
                for x in range(sx, sx + 3):
                    pic.set(x, y, CYAN)
    pic.draw_on(s, 0)
    s.box(px1, py1, px2, py2, DARKGREY, BLACK, double=False)
    s.text(px1 + 2, py1, "[ ", DARKGREY)
    s.text(px1 + 4, py1, "slonce", LIGHTGREY)
    s.text(px1 + 10, py1, " ]", DARKGREY)

    # Stars in the upper sky, placed one by one.
    for x in (29, 34, 41, 47, 58, 63, 70, 75):
        s.put(x, py1 + 1, 0xFA if x % 3 else ord("+"), WHITE if x % 2 else LIGHTGREY, BLUE)
        s.overlay.add((x, py1 + 1))

    # Key help along the bottom.
    s.text(3, 22, "─" * 74, DARKGREY)
    s.text(58, 22, " korvale2 by Morvik ", DARKGREY)
    # Esc quits from any list (the lists' own "back" entries go back) and closes
    # an item on view.
    help_items = [("Enter", "open"), ("Esc", "quit / close item"), ("F1-F3", "music"), ("↑↓ PgUp PgDn", "scroll")]
    x = 5
    for key, what in help_items:
        s.text(x, 23, key, WHITE)
        x += len(key)
        s.text(x, 23, ": " + what, LIGHTGREY)
        x += len(what) + 5
    return s


# ---------------------------------------------------------------------------
# LOGO.ANS: the name in large chrome letters with a shaded shadow.


def shadow_cells(s, pixels, dx, dy, row0, ch, fg):
    """Shade characters where the shifted letters fall on empty cells."""
    cells = set()
    for (x, y) in pixels:
        cells.add((x + dx, (y + dy) // 2 + row0))
    for (x, y) in cells:
        if s.inside(x, y) and s.cells[y][x].blank():
            s.put(x, y, ch, fg, BLACK)


def logo():
    s = Screen(24)
    word, width = title_pixels("KORVALE", 1, 1, 2, BOLD_FONT)
    x0 = (80 - width) // 2
    pix = Pixels(24)
    chrome = [WHITE, WHITE, LIGHTCYAN, LIGHTCYAN, LIGHTCYAN, CYAN, CYAN, LIGHTBLUE, BLUE, BLUE]
    for (x, y) in word:
        pix.set(x0 + x, 2 + y, chrome[y])
    pix.draw_on(s, 0)
    shadow_cells(s, {(x0 + x, 2 + y) for (x, y) in word}, 1, 2, 0, LIGHT_SHADE, DARKGREY)

    # A large 2 between bars of shading.
    two, two_w = title_pixels("2", 2, 2, 1, BOLD_FONT)
    tx = (80 - two_w) // 2
    fire = [WHITE, WHITE, WHITE, WHITE, YELLOW, YELLOW, YELLOW, YELLOW, YELLOW, YELLOW, LIGHTRED, LIGHTRED, LIGHTRED,
            LIGHTRED, LIGHTRED, LIGHTRED, RED, RED, RED, RED]
    top2 = 2 * 8
    pix2 = Pixels(24)
    for (x, y) in two:
        pix2.set(tx + x, top2 + y, fire[y])
    pix2.draw_on(s, 0)
    shadow_cells(s, {(tx + x, top2 + y) for (x, y) in two}, 1, 2, 0, LIGHT_SHADE, DARKGREY)
    ramp = [(LIGHT_SHADE, DARKGREY), (MEDIUM_SHADE, DARKGREY), (DARK_SHADE, DARKGREY), (LIGHT_SHADE, LIGHTGREY),
            (MEDIUM_SHADE, LIGHTGREY), (DARK_SHADE, LIGHTGREY), (FULL, WHITE)]
    for y in range(12, 14):
        for i in range(28):
            ch, fg = ramp[min(len(ramp) - 1, i * len(ramp) // 28)]
            s.put(2 + i, y, ch, fg, BLACK)
            s.put(77 - i, y, ch, fg, BLACK)

    s.text(8, 20, "─" * 64, DARKGREY)
    caption = " art  ·  texts  ·  adlib music "
    s.text((80 - len(caption)) // 2, 20, caption, LIGHTGREY)
    s.text(8, 22, "arts: Kervo, Pulmak, Vestro & Ornik", DARKGREY)
    s.text(58, 22, "code: Ru_Tosko", DARKGREY)
    return s


# ---------------------------------------------------------------------------
# SOWA.ANS: an owl on a branch in front of the moon.


def ellipse(pix, cx, cy, rx, ry, colour, where=None):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0 and (where is None or where(x, y)):
                pix.set(x, y, colour)


def owl():
    rows = 46
    s = Screen(rows)
    pix = Pixels(rows)
    h = 2 * rows
    # Night sky, darker at the top; the moon behind the owl's head.
    for y in range(h):
        for x in range(80):
            pix.set(x, y, BLACK if y < 10 or (y < 22 and (x + y) % 3 == 0) else BLUE)
    ellipse(pix, 52, 30, 17, 17, LIGHTGREY)
    ellipse(pix, 58, 24, 3.5, 2.6, DARKGREY)
    ellipse(pix, 63, 36, 2.5, 2.2, DARKGREY)
    ellipse(pix, 57, 42, 1.6, 1.4, DARKGREY)
    ellipse(pix, 47, 17, 3, 1.5, WHITE)

    cx = 40
    # Body and wings.
    ellipse(pix, cx, 58, 15, 20, BROWN)
    ellipse(pix, cx - 13, 60, 5, 15, BROWN, lambda x, y: True)
    ellipse(pix, cx + 13, 60, 5, 15, BROWN)
    ellipse(pix, cx, 62, 10, 15, YELLOW)
    # Chevrons on the breast.
    for row in range(6):
        for col in range(-3, 4):
            bx, by = cx + col * 3 + (row % 2), 52 + row * 4
            for d in (-1, 0, 1):
                if ((bx + d - cx) / 10.0) ** 2 + ((by + abs(d) - 62) / 15.0) ** 2 < 0.85:
                    pix.set(bx + d, by + abs(d), BROWN)
    # Bars across the wings.
    for side in (-1, 1):
        for y in range(48, 76, 4):
            for x in range(cx + side * 9, cx + side * 19, side):
                if pix.get(x, y) == BROWN and ((x - cx - side * 13) / 5.0) ** 2 + ((y - 60) / 15.0) ** 2 <= 1.0:
                    pix.set(x, y, BLACK)
    # Head with ear tufts and the facial disc.
    ellipse(pix, cx, 32, 16, 12, BROWN)
    for side in (-1, 1):
        for t in range(7):
            for w in range(4 - t // 2):
                pix.set(cx + side * (10 + t + w), 22 - t + w // 2, BROWN)
    for side in (-1, 1):
        ellipse(pix, cx + side * 7, 32, 6.5, 6, LIGHTGREY)
        ellipse(pix, cx + side * 7, 32, 4.5, 4.2, YELLOW)
        ellipse(pix, cx + side * 7, 32, 2.2, 2.4, BLACK)
        pix.set(cx + side * 7 - 1, 31, WHITE)
    # The beak.
    for t in range(5):
        for w in range(-(2 - t // 2), 3 - t // 2):
            pix.set(cx + w, 36 + t, YELLOW if w <= 0 else BROWN)
    # The branch and the claws.
    for x in range(80):
        y = 78 + int(2 * math.sin(x * 0.09)) + (x // 27)
        for t in range(3):
            pix.set(x, y + t, BROWN if t < 2 else BLACK)
        if x % 9 == 0:
            pix.set(x, y - 1, GREEN)
    for side in (-1, 1):
        for k in range(3):
            pix.set(cx + side * 5 + k - 1, 77 + (1 if k != 1 else 0), YELLOW)
    # Leaves hanging from the branch.
    for lx in (6, 14, 64, 71):
        ly = 80 + int(2 * math.sin(lx * 0.09)) + (lx // 27)
        ellipse(pix, lx, ly + 3, 2.5, 1.8, GREEN)
        ellipse(pix, lx + 3, ly + 5, 2.5, 1.6, LIGHTGREEN)
    pix.draw_on(s, 0)

    rnd = random.Random(7)
    for _ in range(24):
        x, y = rnd.randrange(80), rnd.randrange(0, 12)
        if s.cells[y][x].ch == 32 and (x < 30 or x > 72):
            s.put(x, y, rnd.choice([0xFA, 0xF9, ord("+"), ord("*")]), rnd.choice([WHITE, LIGHTGREY, LIGHTCYAN]),
                  s.cells[y][x].bg)
            s.overlay.add((x, y))
    s.text(3, rows - 2, "sowa", LIGHTCYAN, BLUE)
    s.text(8, rows - 2, "- noc nad dolina", LIGHTGREY, BLUE)
    return s


# ---------------------------------------------------------------------------
# PLAZMA.ANS: an abstract field of shades with rings laid over it.

PLASMA_RAMP = [
    (32, None, BLACK), (LIGHT_SHADE, BLUE, BLACK), (MEDIUM_SHADE, BLUE, BLACK), (DARK_SHADE, BLUE, BLACK),
    (32, None, BLUE), (LIGHT_SHADE, LIGHTBLUE, BLUE), (MEDIUM_SHADE, LIGHTBLUE, BLUE), (DARK_SHADE, LIGHTBLUE, BLUE),
    (LIGHT_SHADE, LIGHTCYAN, BLUE), (MEDIUM_SHADE, LIGHTCYAN, CYAN), (LIGHT_SHADE, WHITE, CYAN),
    (MEDIUM_SHADE, WHITE, CYAN), (DARK_SHADE, WHITE, MAGENTA), (MEDIUM_SHADE, LIGHTMAGENTA, MAGENTA),
    (LIGHT_SHADE, LIGHTMAGENTA, MAGENTA), (32, None, MAGENTA), (DARK_SHADE, MAGENTA, RED),
    (MEDIUM_SHADE, MAGENTA, RED), (LIGHT_SHADE, LIGHTRED, RED), (32, None, RED), (DARK_SHADE, RED, BLACK),
    (MEDIUM_SHADE, RED, BLACK), (LIGHT_SHADE, RED, BLACK),
]


def plasma():
    rows = 50
    s = Screen(rows)
    for y in range(rows):
        for x in range(80):
            fx, fy = x / 80.0, y / 25.0
            v = (math.sin(fx * 9.0 + fy * 1.5) + math.sin(fy * 3.1 - fx * 2.0) +
                 math.sin(math.hypot(fx * 8 - 4, fy * 3 - 3.5) * 2.2) + math.sin(math.hypot(fx * 6 - 1, fy * 4 - 1) * 1.7))
            i = int((v + 4) / 8 * len(PLASMA_RAMP) * 1.6) % len(PLASMA_RAMP)
            ch, fg, bg = PLASMA_RAMP[i]
            s.put(x, y, ch, fg, bg)
    # Rings of dots, drawn afterwards by moving the cursor around the field.
    for (cx, cy, r, ch, fg) in ((24, 14, 9, 0xFE, YELLOW), (56, 32, 12, 0x07, WHITE), (40, 22, 5, 0x09, LIGHTGREEN)):
        for k in range(int(2 * math.pi * r * 1.6)):
            a = k / (r * 1.6)
            x, y = int(round(cx + math.cos(a) * r * 2)), int(round(cy + math.sin(a) * r))
            if s.inside(x, y):
                s.put(x, y, ch, fg, s.cells[y][x].bg)
                s.overlay.add((x, y))
    s.fill(29, rows - 3, 50, rows - 1, 32, None, BLACK)
    s.text(31, rows - 2, "p l a z m a", LIGHTMAGENTA, BLACK)
    s.text(43, rows - 2, "· 2", DARKGREY, BLACK)
    return s


# ---------------------------------------------------------------------------
# DOLINA.ANS: a long valley from the night sky down to the bottom of the lake.


def pine(pix, x, base, height, body, light):
    """A pine of saw-toothed tiers, lit from the left, on a short trunk."""
    tiers = max(2, height // 5)
    crown = height - 2
    for k in range(crown):
        rel = k / float(crown)
        local = (rel * tiers) % 1.0
        half = (0.35 + 0.65 * local) * (1.0 + rel * height * 0.28)
        for dx in range(-int(half), int(half) + 1):
            pix.set(x + dx, base - height + k, light if dx == -int(half) and k > 0 else body)
    for k in range(2):
        pix.set(x, base - 2 + k, BROWN)


def house(pix, s, x, base, w, h, wall, roof, rnd):
    for y in range(base - h, base):
        for dx in range(w):
            pix.set(x + dx, y, wall)
    # The roof overhangs the walls and rises to a ridge.
    rh = w // 2 + 1
    for k in range(rh):
        for dx in range(-1 + k, w + 1 - k):
            pix.set(x + dx, base - h - 1 - k, roof if (dx - k) % 4 else LIGHTRED)
    for wx in range(x + 1, x + w - 2, 4):
        lit = rnd.random() < 0.75
        for dy in range(2):
            for ddx in range(2):
                pix.set(wx + ddx, base - h + 2 + dy, YELLOW if lit else BLACK)
    pix.set(x + w - 2, base - 1, BROWN)
    pix.set(x + w - 2, base - 2, BROWN)
    return (x + w // 2 + 1, base - h - rh - 1)  # where the chimney's smoke starts


def mountain_range(pix, rnd, base, peaks, lit, shadow, snow_lit, snow_shadow, snow_alt):
    """Peaks as overlapping cones with rough edges; the slopes that face right
    catch the moonlight, and the snow starts at a fixed height above the base."""
    for x in range(80):
        # The nearest peak decides the slope's side; the edge gets a little noise.
        h, side = 0.0, 1
        for (px, ph, slope) in peaks:
            here = ph - abs(x - px) * slope
            if here > h:
                h, side = here, (1 if x >= px else -1)
        top = base - int(h + rnd.uniform(-0.8, 0.8))
        snow_line = base - snow_alt - int(2 * math.sin(x * 0.7))
        for y in range(top, base + 16):
            if y < snow_line:
                c = snow_lit if side > 0 else snow_shadow
            else:
                c = lit if side > 0 else shadow
            pix.set(x, y, c)


def valley():
    rows = 140
    s = Screen(rows)
    pix = Pixels(rows)
    rnd = random.Random(11)

    # The night sky: black above, blue lower down, in a few banded steps.
    for y in range(0, 112):
        for x in range(80):
            if y < 22:
                c = BLACK
            elif y < 28:
                c = BLUE if (x + y) % 2 else BLACK
            else:
                c = BLUE
            pix.set(x, y, c)
    # The aurora: rays rising from a bright, waving lower edge and fading out.
    for x in range(80):
        edge = 44 + int(5 * math.sin(x * 0.08) + 2 * math.sin(x * 0.27))
        ray = math.sin(x * 1.3) + math.sin(x * 0.41 + 2) + 0.6 * math.sin(x * 2.9)
        if ray < -1.2:
            continue
        length = 5 + int(4 * (ray + 1.2))
        for k in range(length):
            if k == 0:
                c = LIGHTGREEN
            elif k < length * 0.6:
                c = GREEN
            elif k < length - 1:
                c = CYAN if (x + k) % 2 else GREEN
            else:
                c = CYAN
            pix.set(x, edge - k, c)
    ellipse(pix, 73, 14, 5, 5, WHITE)
    ellipse(pix, 75, 12.5, 4.6, 4.6, BLACK)
    word, width = title_pixels("DOLINA", 1, 1, 2, BOLD_FONT)
    tx = 3
    glow = [WHITE, WHITE, LIGHTCYAN, LIGHTCYAN, LIGHTCYAN, CYAN, CYAN, LIGHTBLUE, BLUE, BLUE]
    for (x, y) in word:
        pix.set(tx + x, 4 + y, glow[y])

    # Two ranges of snowy peaks.
    mountain_range(pix, rnd, 88, [(6, 22, 1.1), (26, 30, 1.2), (47, 20, 1.0), (66, 28, 1.3), (86, 22, 1.0)],
                   DARKGREY, BLACK, WHITE, LIGHTGREY, 18)
    mountain_range(pix, rnd, 102, [(-3, 14, 0.9), (16, 18, 1.0), (37, 12, 0.8), (57, 19, 1.1), (79, 15, 1.0)],
                   LIGHTGREY, DARKGREY, WHITE, LIGHTGREY, 13)

    # The forest: dark ground, three rows of pines, nearer ones larger and lit.
    for y in range(100, 152):
        for x in range(80):
            pix.set(x, y, BLACK)
    # A path winds down between the trees.
    for y in range(104, 152):
        cx = 40 + int(10 * math.sin(y * 0.09))
        half = 1 + (y - 104) // 14
        for x in range(cx - half, cx + half + 1):
            pix.set(x, y, BROWN)
    for layer, (base, hmin, hmax, body, light) in enumerate(
            [(110, 7, 11, GREEN, GREEN), (126, 11, 16, GREEN, LIGHTGREEN), (150, 17, 25, GREEN, LIGHTGREEN)]):
        x = rnd.randrange(0, 5)
        while x < 84:
            pine(pix, x, base + rnd.randrange(-2, 3), rnd.randrange(hmin, hmax), body, light)
            x += rnd.randrange(6 + layer * 2, 9 + layer * 3)

    # The village on the meadow.
    for y in range(150, 192):
        for x in range(80):
            pix.set(x, y, GREEN)
    smoke = []
    for (hx, base, w, h, wall, roof) in [(3, 178, 11, 7, LIGHTGREY, RED), (18, 184, 9, 6, BROWN, RED),
                                         (30, 176, 12, 8, LIGHTGREY, BROWN), (55, 182, 10, 6, LIGHTGREY, RED),
                                         (67, 176, 11, 8, BROWN, RED)]:
        smoke.append(house(pix, s, hx, base, w, h, wall, roof, rnd))
    # The church: a white tower with a spire and a cross.
    for y in range(160, 182):
        for x in range(45, 51):
            pix.set(x, y, WHITE if x < 49 else LIGHTGREY)
    for k in range(8):
        for x in range(45 + k // 2, 51 - k // 2):
            pix.set(x, 159 - k, RED)
    for y in range(148, 152):
        pix.set(47, y, YELLOW)
    for x in range(46, 49):
        pix.set(x, 149, YELLOW)
    for y in range(166, 169):
        pix.set(47, y, YELLOW)
    for x in range(0, 80):
        if x % 3 == 0:
            pix.set(x, 187, BROWN)
        pix.set(x, 186, BROWN)
    # The beach.
    for x in range(80):
        edge = 189 + int(1.5 * math.sin(x * 0.2))
        for y in range(edge, 196):
            pix.set(x, y, YELLOW if y < 193 else BROWN)

    # The lake seen from the side: the surface, a fisherman's boat on it.
    surface = 196
    for y in range(surface, 280):
        for x in range(80):
            pix.set(x, y, BLUE)
    for x in range(80):
        wave = int(1.2 * math.sin(x * 0.5))
        pix.set(x, surface + wave, LIGHTCYAN)
        pix.set(x, surface + wave + 1, CYAN)
    for k in range(4):
        for x in range(16 + k, 29 - k):
            pix.set(x, surface - 1 + k, BROWN if k < 3 else RED)
    pix.set(21, surface - 5, YELLOW)
    for y in range(surface - 4, surface - 1):
        pix.set(21, y, RED)
        pix.set(22, y, RED)
    for k in range(8):
        pix.set(23 + k, surface - 4 - k // 2, LIGHTGREY)
    for y in range(surface - 7, 246):
        if y < surface - 1 or y > surface + 1:
            pix.set(31, y, LIGHTGREY if y < surface else CYAN)
    pix.set(31, 246, WHITE)
    pix.set(30, 247, WHITE)
    # Light falling in from the surface.
    for y in range(surface + 3, 236):
        for n in range(5):
            x = 6 + n * 16 + (y - surface) // 2
            if (y + n) % 5 and x != 31:
                pix.set(x, y, CYAN)

    # Deeper down: darker, weed, fish, stones and a chest in the sand.
    for y in range(250, 270):
        for x in range(80):
            if y >= 258 or (y >= 254 and (x + y) % 2) or (x + y) % 4 == 0:
                pix.set(x, y, BLACK)
    for wx in range(3, 80, 7):
        height = rnd.randrange(10, 26)
        for k in range(height):
            x = wx + int(2 * math.sin(k * 0.4 + wx))
            pix.set(x, 269 - k, LIGHTGREEN if k % 4 == 0 else GREEN)
    for (fx, fy, body, fin, facing) in [(14, 236, YELLOW, BROWN, 1), (52, 244, LIGHTRED, RED, -1),
                                        (33, 256, LIGHTCYAN, CYAN, 1), (68, 230, YELLOW, BROWN, -1)]:
        ellipse(pix, fx, fy, 4, 2.2, body)
        for k in range(3):
            for t in range(-k, k + 1):
                pix.set(fx - facing * (3 + k), fy + t, fin)
        pix.set(fx + facing * 2, fy - 1, BLACK)
    for y in range(270, 280):
        for x in range(80):
            pix.set(x, y, YELLOW if (x * 3 + y) % 7 else BROWN)
    for (sx, sy, r) in [(8, 272, 3), (26, 274, 2.5), (47, 271, 4), (71, 273, 3)]:
        ellipse(pix, sx, sy, r, r * 0.7, DARKGREY)
        ellipse(pix, sx - 1, sy - 1, r * 0.4, r * 0.3, LIGHTGREY)
    for y in range(268, 275):
        for x in range(57, 66):
            pix.set(x, y, BROWN if (y - 268) % 3 else YELLOW)
    pix.set(61, 271, YELLOW)
    pix.draw_on(s, 0)

    # Stars, bubbles and the smoke of the chimneys: single cells set afterwards.
    for _ in range(40):
        x, y = rnd.randrange(80), rnd.randrange(0, 14)
        if s.cells[y][x].blank():
            s.put(x, y, rnd.choice([0xFA, 0xF9, ord("+"), ord("*"), ord(".")]),
                  rnd.choice([WHITE, LIGHTGREY, LIGHTCYAN, YELLOW]), BLACK)
            s.overlay.add((x, y))
    for (cx, cy) in smoke:
        for k in range(4):
            x, y = cx + k // 2 + (k % 2), cy // 2 - 1 - k
            if s.inside(x, y) and s.cells[y][x].ch in (32, UPPER, LOWER, FULL) and s.cells[y][x].bg is not None:
                s.put(x, y, [DARK_SHADE, MEDIUM_SHADE, LIGHT_SHADE, LIGHT_SHADE][k], LIGHTGREY, s.cells[y][x].bg)
                s.overlay.add((x, y))
    for (bx, by) in [(17, 115), (18, 113), (50, 119), (51, 117), (52, 114), (35, 124), (69, 112), (70, 110)]:
        under = s.cells[by][bx]
        if under.bg is not None:
            s.put(bx, by, ord("o") if by % 2 else 0xF8, LIGHTCYAN, under.bg)
            s.overlay.add((bx, by))
    s.text(2, rows - 1, "dolina", YELLOW, BROWN)
    s.text(9, rows - 1, "· korvale2 ·", BROWN, BLACK)
    return s


PIECES = {
    "PANEL2.ANS": panel,
    "LOGO.ANS": logo,
    "SOWA.ANS": owl,
    "PLAZMA.ANS": plasma,
    "DOLINA.ANS": valley,
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in PIECES.items():
        data = encode(make())
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
