/*
 * Holds two process-wide flags and wraps the system's processor-time and memory queries. The flags
 * are atomic, so different threads may set and read them. Quit just raises its flag: nothing ends
 * until the code that polls QuitRequested acts on it. The measuring functions return 0 both where
 * the platform has no such call and when the call fails.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <ctime>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"

namespace fw {
namespace {
std::atomic<bool> gQuit{false};
std::atomic<bool> gHeadless{false};
}  // namespace

void Quit() {
    Log::Info("Application quit requested");
    gQuit.store(true);
}

bool QuitRequested() {
    return gQuit.load();
}
void ResetQuit() {
    gQuit.store(false);
}
bool IsHeadless() {
    return gHeadless.load();
}
void SetHeadless(bool headless) {
    gHeadless.store(headless);
}

double ThreadCpuSeconds() {
#if defined(__unix__) || defined(__APPLE__)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#else
    return 0;
#endif
}

double ProcessCpuSeconds() {
#if defined(__unix__) || defined(__APPLE__)
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    // Adds whole seconds and microseconds: 2 s and 500000 µs give 2.5. User and system time are
    // both counted.
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
#else
    return 0;
#endif
}

// mallopt takes an int: 1048576 and 8388608 fit, but a limit above INT_MAX would not survive the
// cast.
void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    // Setting either limit by hand also stops glibc from moving them.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapSlackBytes));
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

long long PeakMemoryBytes() {
#if defined(__unix__) || defined(__APPLE__)
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
#if defined(__APPLE__)
    return static_cast<long long>(u.ru_maxrss);  // bytes there
#else
    return static_cast<long long>(u.ru_maxrss) * 1024;  // kilobytes on Linux
#endif
#else
    return 0;
#endif
}

}  // namespace fw
