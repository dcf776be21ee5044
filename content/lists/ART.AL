 back"MAIN.AL
Korvale logo"LOGO.ANS
Sowa (the owl)"SOWA.ANS
Plazma"PLAZMA.ANS
Dolina (valley)"DOLINA.ANS
The panel itself"PANEL2.ANS