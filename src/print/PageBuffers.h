#pragma once

namespace print {

// The PDF writer takes a buffer of several megabytes for every page it writes and gives it back at
// once. Left to its defaults, the C library on Linux maps and unmaps such a buffer each time and
// returns the memory to the system, which costs more than the text of the page. Called before
// pages are written, this lets the library keep such buffers for the next page; it changes
// nothing where the library does not work that way. Safe to call more than once.
void keepPageBuffers();

} // namespace print
