// While one lives no file of the process grows past the given size: a write
// that would fails as on a full disk ("File too large"). The signal the
// kernel sends for it is the program's to ignore.
#pragma once

#include <sys/resource.h>

namespace moldra::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_ {};
};

} // namespace moldra::test
