// The sanitizer settings every fuzz target starts with; ASAN_OPTIONS still overrides each one.
// AddressSanitizer records the stack of every allocation by following frame pointers, and Qt's
// libraries are built without them: past the first frame inside Qt the walk reads whatever the
// register held, so nearly every allocation made through Qt was kept as a new stack, the run's
// memory grew without bound and each allocation got slower. The fuzzers keep no allocation
// stacks; to see them for an input that failed, run it again with
// ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
extern "C" const char* __asan_default_options() { return "malloc_context_size=0"; }
