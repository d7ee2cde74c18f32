// The web build's __cxa_demangle, in place of the C++ runtime's: the runtime calls it only to
// name the type of an exception nobody caught, in the message printed before the program
// aborts, and its demangler is some 40 kB of the page's program. Without it that message
// names the type in its mangled form (c++filt reads it); the player never sees it either way.
#include <cstddef>

extern "C" char* __cxa_demangle(const char* /*mangled*/, char* /*buffer*/, std::size_t* /*length*/, int* status) {
  if (status) *status = -2;  // "not a valid mangled name": the caller prints the name as it is
  return nullptr;
}
