#pragma once
// The game's clips, one function each. Every clip starts and ends in silence.
#include "synth.h"

namespace kelvo::synth {

Buffer TileSound();         // soft wooden, slightly bubbly knock: a tile is tapped
Buffer ButtonSound();       // light, gentle click for menu and panel buttons
Buffer WinSound();          // rising major arpeggio into a ringing chord, ~1.5 s
Buffer LostSound();         // soft descending phrase
Buffer DeactivateSound();   // short downward "bloop"
Buffer Deactivate2Sound();  // sparkly whoosh of the quick erase
Buffer StarSound();         // bright two-note chime: a matched triple, the won panel's stars
Buffer MusicLoop();         // calm background track; the end joins the start seamlessly

}  // namespace kelvo::synth
