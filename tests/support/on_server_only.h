// Every render in the scope goes to the PostScript server, pictures
// included, as before the in-process painter: for tests that compare a
// picture with the server's own drawing pixel for pixel (the painter keeps
// to the server's picture within the tolerance of in_process_render_test),
// and for tests that need rendering to take a server's time.
#pragma once

#include <QtGlobal>

namespace moldra::test {

class OnServerOnly {
public:
    OnServerOnly() { qputenv("MOLDRA_RENDER_ON_SERVER", "1"); }
    ~OnServerOnly() { qunsetenv("MOLDRA_RENDER_ON_SERVER"); }
    OnServerOnly(const OnServerOnly&) = delete;
    OnServerOnly& operator=(const OnServerOnly&) = delete;
};

} // namespace moldra::test
