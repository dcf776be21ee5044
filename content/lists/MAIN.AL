Read me first"README.ASC
Read me (Amiga)"README.AMC
ANSI art        "ART.AL
Texts           "TEXTS.AL
Music           "MUSIC.AL
Credits"CREDITS.ASC