#include "print/PageBuffers.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace print {

void keepPageBuffers()
{
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__GLIBC__)
        // Blocks below 32 MB come from the heap, and up to 64 MB of free heap is kept.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    });
}

} // namespace print
