// HotSpot uses SIGSEGV on purpose (stack banging, implicit null checks), so AddressSanitizer must leave that signal
// to it; and LeakSanitizer cannot stop a process in which the virtual machine's threads run. Built into every test
// program that may start the virtual machine, so that it also holds when one is run by hand.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
