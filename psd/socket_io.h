// Blocking frame I/O on the server's end of the socket.
#pragma once

#include "platform/ps_server_protocol.h"

#include <cstddef>
#include <string>

namespace moldra::psd {

// Reads exactly `size` bytes; false on end of input or error.
bool readExact(int fd, void* buffer, std::size_t size);

// Reads one frame. False on end of input, an I/O error, a bad magic number or
// a payload over the protocol's limit (the connection is then unusable).
bool readFrame(int fd, psd_protocol::FrameHeader& header, std::string& payload);

// Sends one frame with the payload. When
// `passFd` is not negative, the descriptor travels with the frame's first
// byte.
bool writeFrame(int fd, psd_protocol::MessageType type, const std::string& payload, int passFd = -1);

} // namespace moldra::psd
