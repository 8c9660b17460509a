// The one source of each shared precompiled-header target (see KcTesting.cmake): such a target
// exists to compile its precompiled header, which the other targets reuse.
