#pragma once
// Application-wide state: the quit request the frame loop obeys, and whether the run is headless.

namespace fw {

/// Asks the application to end after the current frame; logs "Application quit requested".
void Quit();
/// True once Quit() has been called (until ResetQuit()).
bool QuitRequested();
/// Withdraws a quit request (tests, scenarios).
void ResetQuit();
/// True in a run without window or sound (--headless).
bool IsHeadless();
/// Marks the run headless or not; set once at start by the application.
void SetHeadless(bool headless);
/// The most memory the process has held in RAM so far (peak resident set), bytes; 0 where unknown.
long long PeakMemoryBytes();
/// Makes the allocator hand every block of kLargeBlockBytes or more back to the system as soon as it is
/// freed, and keep no more than kHeapSlackBytes free at the top of its heap. (glibc otherwise raises its
/// limit to the largest block freed so far: after the driver frees a 16 MB shadow map, its 8 MB frame
/// buffers come from the heap and stay in RAM as holes once freed.) Called once at start; nothing where the
/// allocator is not glibc's.
void KeepLargeBlocksApart();
/// The block size from which KeepLargeBlocksApart maps blocks on their own, bytes.
constexpr long kLargeBlockBytes = 1L << 20;
/// Free room kept at the top of the heap, bytes: more than a frame's passing allocations (the driver's
/// take and give back 2-4 MB a frame), so the heap does not shrink and grow again every frame.
constexpr long kHeapSlackBytes = 8L << 20;
/// Hands the free pages inside the heap back to the system (after a large part of what it held was freed);
/// nothing where the allocator is not glibc's.
void ReturnFreeMemory();
/// Processor time the whole process (every thread, the graphics driver's included) has used so far,
/// seconds; 0 where unknown.
double ProcessCpuSeconds();
/// Processor time the calling thread has used so far, seconds; 0 where unknown.
double ThreadCpuSeconds();

}  // namespace fw
