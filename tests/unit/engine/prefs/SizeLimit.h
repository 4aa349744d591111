#pragma once
// A disk with little or no room, as far as the preference store can tell: a file-size limit for this process.
#include <signal.h>
#include <sys/resource.h>

namespace fw {

// While alive, no file this process writes may grow past `bytes` (a disk with that much room, as far as the
// store can tell); a write past it fails instead of killing the process.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SizeLimit() { Lift(); }
    /// Frees the room again.
    void Lift() {
        if (lifted_) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
        lifted_ = true;
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t oldHandler_ = nullptr;
    bool ok_ = false;
    bool lifted_ = false;
};

}  // namespace fw
