/*
 * Moves frames, each a fixed header and a payload of the length it names, over a stream socket.
 * readExact and sendAll carry on after short transfers and interrupted calls, so the frame
 * functions see either a whole block or a failure. After a failure part of a frame may already
 * have passed, and the stream cannot be resumed.
 */
#include "psd/socket_io.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace moldra::psd {

using namespace psd_protocol;

bool readExact(int fd, void* buffer, std::size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= std::size_t(got);
    }
    return true;
}

bool readFrame(int fd, FrameHeader& header, std::string& payload)
{
    if (!readExact(fd, &header, sizeof header))
        return false;
    // The length is checked before the payload is resized, so a bad header cannot cause a huge
    // allocation.
    if (header.magic != kMagic || header.length > kMaxPayload + sizeof(RenderParams))
        return false;
    payload.resize(header.length);
    return readExact(fd, payload.data(), payload.size());
}

namespace {

bool sendAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed socket into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

} // namespace

bool writeFrame(int fd, MessageType type, const std::string& payload, int passFd)
{
    FrameHeader header{kMagic, std::uint32_t(type), payload.size()};
    if (passFd < 0) {
        return sendAll(fd, reinterpret_cast<const char*>(&header), sizeof header)
            && sendAll(fd, payload.data(), payload.size());
    }

    // Ancillary data needs at least one ordinary byte to travel with, so the descriptor goes out
    // with the header.
    iovec part{&header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* item = CMSG_FIRSTHDR(&message);
    item->cmsg_level = SOL_SOCKET;
    item->cmsg_type = SCM_RIGHTS;
    item->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(item), &passFd, sizeof(int));

    ssize_t sent;
    do {
        sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent <= 0)
        return false;
    // sendmsg may take only part of the header. The descriptor has gone with that part, so plain
    // sends finish the frame.
    return sendAll(fd, reinterpret_cast<const char*>(&header) + sent, sizeof header - std::size_t(sent))
        && sendAll(fd, payload.data(), payload.size());
}

} // namespace moldra::psd
