// The request loop of one server: reads requests from the socket, runs them
// on the interpreter and answers each with one reply.
#pragma once

#include "platform/ps_server_protocol.h"
#include "psd/interpreter.h"
#include "psd/pixels.h"
#include "psd/shared_buffer.h"

#include <string>

namespace moldra::psd {

class Server {
public:
    Server(int socketFd, Interpreter& interpreter);

    // Serves until the application shuts the server down, closes the socket
    // or the interpreter becomes unusable. Returns the process exit code.
    int run();

private:
    struct Reply {
        psd_protocol::ReplyStatus status = psd_protocol::ReplyStatus::Ok;
        std::string errorName;
        std::string output;
        std::string stack;
        std::string command;
    };

    bool send(psd_protocol::MessageType type, const Reply& reply, const std::string& raster = {}, int passFd = -1);
    Reply fromOutcome(const RunOutcome& outcome) const;

    // Each returns false when the server must end.
    bool handlePrologue(const std::string& payload);
    bool handleQuery(const std::string& payload);
    bool handleRender(const std::string& payload);

    int fd_;
    Interpreter& interpreter_;

    // The kept raster: the result of the last renders of one geometry and
    // kind, in the shared buffer.
    SharedBuffer buffer_;
    bool bufferSent_ = false;
    DeviceGeometry keptGeometry_;
    bool keptTransparent_ = false;
    bool hasKept_ = false;
};

} // namespace moldra::psd
