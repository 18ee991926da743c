/*
 * Owns one mapped memory file at a time: allocate drops the old one, creates, sizes and seals a
 * new one, and maps it. The members are set only after each step has succeeded, so a failure
 * leaves the object empty.
 */
#include "psd/shared_buffer.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace moldra::psd {

SharedBuffer::~SharedBuffer() { release(); }

void SharedBuffer::release()
{
    if (data_)
        ::munmap(data_, size_);
    if (fd_ >= 0)
        ::close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

bool SharedBuffer::allocate(std::size_t size, std::string& reason)
{
    release();
    const int fd = ::memfd_create("moldra-psd-raster", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        reason = std::string("memfd_create: ") + std::strerror(errno);
        return false;
    }
    // The size has to be set before the seals, which would refuse the change.
    if (::ftruncate(fd, off_t(size)) != 0
        || ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        // The message is built before close, which may overwrite errno.
        reason = std::string("shared buffer: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        reason = std::string("mmap: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    data_ = static_cast<std::uint8_t*>(mapped);
    size_ = size;
    return true;
}

} // namespace moldra::psd
