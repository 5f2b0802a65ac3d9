// The translation unit that the test programs' precompiled headers are made from (see
// tests/CMakeLists.txt); it has no code of its own.
