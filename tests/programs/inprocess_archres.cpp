// archres's main under another name, for the tests that call it in process.
#define main archres_main
#include "programs/archres.cpp"
