#pragma once
// A full disk, for tests: while alive, no file of this process may grow beyond a number of bytes (the process's
// file-size limit); a write past it fails with EFBIG instead of raising SIGXFSZ, which stays ignored meanwhile.
#include <csignal>
#include <sys/resource.h>

namespace testing_files {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &earlier_);
        earlierHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = earlier_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &earlier_);
        std::signal(SIGXFSZ, earlierHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit earlier_{};
    void (*earlierHandler_)(int) = nullptr;
};

} // namespace testing_files
