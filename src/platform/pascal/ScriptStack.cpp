// Switching to the script stack and back (a few instructions on x86-64, the C library's contexts
// elsewhere), told to the address sanitizer when it is built in, so it follows the change.
#include "platform/pascal/ScriptStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELVAT_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVAT_ASAN_FIBERS 1
#endif
#endif
#ifdef KELVAT_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace kelvat::pascal {

thread_local constinit char* NativeFloor = nullptr;
thread_local constinit char* NativeLowWater = nullptr;

namespace {

// Reserved, not committed: pages are backed only once a script reaches them. Under the address
// sanitizer the region stays below the 64 MB it is willing to clean up after an exception.
#ifdef KELVAT_ASAN_FIBERS
constexpr size_t RegionSize = size_t(60) << 20;
#else
constexpr size_t RegionSize = size_t(128) << 20;
#endif
constexpr size_t GuardSize = size_t(64) << 10;
// Left below the last script call for what runs between two calls: the evaluation of an
// expression of the deepest allowed nesting and the native routines it calls.
constexpr size_t Margin = size_t(8) << 20;
// Pages below this depth are given back after a run that went deeper.
constexpr size_t KeepSize = size_t(8) << 20;

struct TRegion {
  char* Base = nullptr;
  TRegion() {
    void* p = mmap(nullptr, RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                   -1, 0);
    if (p == MAP_FAILED) return;
    Base = static_cast<char*>(p);
    mprotect(Base, GuardSize, PROT_NONE);
  }
  ~TRegion() {
    if (Base) munmap(Base, RegionSize);
  }
};

// Volatile: the calls that read it again run inside the switch's assembly, where the compiler
// cannot see them, so an optimising build would otherwise drop the store that sets it before the
// switch (a script called back from the host then started over at the stack's top, on the frames
// of the script still running there).
thread_local constinit volatile bool tOnScriptStack = false;

struct TSwitch {
  const std::function<void()>* Fn = nullptr;
  std::exception_ptr Error;
  void* FakeStack = nullptr;
  const void* CallerBottom = nullptr;
  size_t CallerSize = 0;
};

void StartSwitch(void** fake, const void* bottom, size_t size) {
#ifdef KELVAT_ASAN_FIBERS
  __sanitizer_start_switch_fiber(fake, bottom, size);
#else
  (void)fake, (void)bottom, (void)size;
#endif
}
void FinishSwitch(void* fake, const void** bottom, size_t* size) {
#ifdef KELVAT_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fake, bottom, size);
#else
  (void)fake, (void)bottom, (void)size;
#endif
}

// Runs on the script stack; nothing leaves it by an exception.
void Entry(TSwitch* s) {
  FinishSwitch(nullptr, &s->CallerBottom, &s->CallerSize);
  try {
    (*s->Fn)();
  } catch (...) {
    s->Error = std::current_exception();
  }
  // This use of the stack ends here: the sanitizer may drop what it kept for it.
  StartSwitch(nullptr, s->CallerBottom, s->CallerSize);
}

#if defined(__x86_64__)
// Calls entry(s) with the stack pointer at top and puts it back afterwards; the callee keeps
// the callee-saved registers, the rest are given up.
[[gnu::noinline]] void CallOnStack(char* top, void (*entry)(TSwitch*), TSwitch* s) {
  asm volatile(
      "movq %%rsp, %%rbx\n\t"
      "movq %[top], %%rsp\n\t"
      "movq %[arg], %%rdi\n\t"
      "callq *%[fn]\n\t"
      "movq %%rbx, %%rsp\n\t"
      :
      : [top] "r"(top), [fn] "r"(entry), [arg] "r"(s)
      : "rbx", "rax", "rcx", "rdx", "rsi", "rdi", "r8", "r9", "r10", "r11", "memory", "cc", "xmm0", "xmm1", "xmm2",
        "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15",
        "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#else
// Elsewhere the C library's contexts do the same.
thread_local ucontext_t tCaller, tCallee;
void ContextEntry(unsigned lo, unsigned hi) {
  Entry(reinterpret_cast<TSwitch*>((uintptr_t(hi) << 32) | uintptr_t(lo)));
  setcontext(&tCaller);
}
void CallOnStack(char* top, void (*)(TSwitch*), TSwitch* s) {
  getcontext(&tCallee);
  tCallee.uc_stack.ss_sp = top - RegionSize;
  tCallee.uc_stack.ss_size = RegionSize;
  tCallee.uc_link = nullptr;
  auto self = uintptr_t(s);
  makecontext(&tCallee, reinterpret_cast<void (*)()>(ContextEntry), 2, unsigned(self & 0xFFFFFFFFu),
              unsigned(self >> 32));
  swapcontext(&tCaller, &tCallee);
}
#endif

}  // namespace

void RunOnScriptStack(const std::function<void()>& fn) {
  if (tOnScriptStack) {
    fn();
    return;
  }
  thread_local TRegion region;
  if (!region.Base) throw std::bad_alloc();
  TSwitch s;
  s.Fn = &fn;
  tOnScriptStack = true;
  char* top = region.Base + RegionSize;
  NativeFloor = region.Base + GuardSize + Margin;
  NativeLowWater = top;
  StartSwitch(&s.FakeStack, region.Base, RegionSize);
  CallOnStack(top, Entry, &s);
  FinishSwitch(s.FakeStack, nullptr, nullptr);
  tOnScriptStack = false;
  NativeFloor = nullptr;
  if (NativeLowWater < top - KeepSize) {
    char* low = std::max(region.Base + GuardSize, NativeLowWater - Margin);
    char* from = reinterpret_cast<char*>(uintptr_t(low) & ~uintptr_t(0xFFF));
    madvise(from, size_t(top - KeepSize - from), MADV_DONTNEED);
  }
  if (s.Error) std::rethrow_exception(s.Error);
}

}  // namespace kelvat::pascal
