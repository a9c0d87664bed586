// archstab's main under another name, for the tests that call it in process.
#define main archstab_main
#include "programs/archstab.cpp"
