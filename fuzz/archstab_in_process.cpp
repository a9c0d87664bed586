// archstab's main under another name, to be called in process by a fuzz target.
#define main archstab_main
#include "programs/archstab.cpp"
