// Compiled only to hold the precompiled headers that the tests reuse.
