#pragma once
// The C library's count of heap in use, for tests that a reader gives back what it no longer needs.
#include <QtGlobal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tally_model_test {

// Heap in use, or -1 where it cannot be told (another C library, or a sanitizer's own allocator).
inline qint64 heapInUse() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const struct mallinfo2 m = mallinfo2();
  return qint64(m.uordblks + m.hblkhd);
#else
  return -1;
#endif
}

}  // namespace tally_model_test
