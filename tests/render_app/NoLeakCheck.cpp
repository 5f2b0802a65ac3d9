// Mesa's llvmpipe and SDL keep allocations until the process ends, inside libraries without
// frame pointers, so LeakSanitizer can neither attribute nor suppress them. This program alone
// turns the leak check off; every other test program (the headless renderer's included) keeps
// it. The hook is read by LeakSanitizer at exit and is harmless in builds without it.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
