// libjpeg's errors for the JPEG reader and writer: an error jumps back to the
// step that called the library, with the library's message kept.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace moldra {

struct JPEGErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's error_exit: the message kept, then back to the jump point.
[[noreturn]] inline void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JPEGErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// The library's output_message: nothing is printed.
inline void jpegOutputNothing(j_common_ptr) { }

} // namespace moldra
