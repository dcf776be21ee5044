#!/usr/bin/env python3
"""Writes the three demo modules' sources (korvale.amds, 1st_time.amds, dnbforce.amds)
next to this script. Python 3, standard library only: python3 gen_music.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import korvale  # noqa: E402
import first_time  # noqa: E402
import dnbforce  # noqa: E402

SONGS = [('korvale.amds', korvale.S), ('1st_time.amds', first_time.S),
         ('dnbforce.amds', dnbforce.S)]
for name, song in SONGS:
    with open(os.path.join(HERE, name), 'w') as f:
        f.write(song.text())
    print('wrote', name)
