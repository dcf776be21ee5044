 back"MAIN.AL
Korvale      F1"KORVALE.AMD
First time   F2"1ST_TIME.AMD
DnB force    F3"DNBFORCE.AMD