// Opening a file of the working directory to be written again from its
// start, as the programs do with their files run after run.
#pragma once

#include <cstdio>
#include <string>

namespace karvo {

// Opens `name` for writing from its start, emptied, like fopen(name, "wb");
// nullptr when it cannot.  On Linux a file left by an earlier run is cut to
// its first byte rather than to nothing (`firstByteKept` then true): the
// first byte written covers that byte, and cutKeptByte, called before the
// close, cuts it when nothing was written.  Until then a reader sees one
// stale byte, shorter than any record of the chain.
//
// The reason is ext4's guard for a file cut to nothing and written again (it
// may be a file being replaced): at the close it pushes the new blocks
// towards the disk, and cutting the file the next time then waits for them.
// For a 325 KB file rewritten run after run, that cost 0.8 to 0.9 ms at the
// open and 0.15 ms at the close, against 0.25 ms and nothing when cut to one
// byte; archgeo, which rewrites 7.5 MB of exchange files, took 47 ms against 38.
std::FILE* openRewrittenFile(const std::string& name, bool& firstByteKept);

// Cuts the byte a rewritten file kept when nothing was written over it
// (the file stands where the last write left it); false when the cut failed.
bool cutKeptByte(std::FILE* handle, bool& firstByteKept);

}  // namespace karvo
