// archres's main under another name, to be called in process by a fuzz target.
#define main archres_main
#include "programs/archres.cpp"
