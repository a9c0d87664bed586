// archgeo's main under another name, to be called in process by a fuzz target.
#define main archgeo_main
#include "programs/archgeo.cpp"
