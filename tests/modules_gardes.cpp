// Linked into the program and the test programs of the sanitizer build only. The shared objects
// loaded at run time (the GL driver and the libraries it pulls in) are closed before the process
// ends, when the application shuts its X display: their code and data are then unmapped, and the
// leak check made at exit could neither name the functions of their stacks ("<unknown module>")
// nor see the pointers their globals still held. Closing nothing keeps every loaded object mapped
// to the end, so the check sees the process as it really is. The executable's definition comes
// first in symbol lookup, so every library's call lands here.
#include <dlfcn.h>

extern "C" int dlclose(void *) noexcept
{
    return 0;
}
