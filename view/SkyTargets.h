// The automation dump's "sky" section: where the pickable sky objects stand on the screen, so that
// scripts and tests tap them by path ("Sky/Stars/天狼星", "Sky/Planets/JUPITER", "Sky/Nebula/M42")
// as they tap widgets. Listed: the ten bodies, every nebula, the stars of magnitude 3 or brighter,
// and every star within 3 degrees of the view centre (with its magnitude), so a test can find a faint
// star next to the centre. "center" is in pixels from the top-left corner; "active" is false for an
// object behind the viewer or off the screen (the driver then refuses to tap it).
#pragma once

// Adds the section (once per process; later calls replace it).
void AddSkyTargetsDumpSection();
