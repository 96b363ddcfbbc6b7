// Holds nothing: its target only builds the precompiled header the screen test binaries share.
