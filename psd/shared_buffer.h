// The shared memory that carries rasters to the application: an anonymous
// memory file sealed against any change of size, so that the application can
// map it without fear of a later truncation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace moldra::psd {

class SharedBuffer {
public:
    SharedBuffer() = default;
    ~SharedBuffer();
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    // Makes a new buffer of `size` bytes, replacing the old one. False (with
    // a reason) when the system refuses.
    bool allocate(std::size_t size, std::string& reason);

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    int fd() const { return fd_; }

private:
    void release();

    int fd_ = -1;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace moldra::psd
