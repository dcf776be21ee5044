 back"MAIN.AL
Read me"README.ASC
Read me (Amiga)"README.AMC
Scene history"SCENE.ASC
Scene (Amiga)"SCENE.AMC
Wiersz (Amiga)"WIERSZ.AMC
Credits"CREDITS.ASC