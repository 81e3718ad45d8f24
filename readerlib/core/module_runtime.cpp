// The hooks of the C++ runtime library that libportelia-reader.so's code
// calls, for a module built without that library (see CMakeLists.txt): the
// allocation functions, and the error paths of the standard containers,
// which can not throw without exceptions and end the process instead, as
// they would with an exception nobody catches.
#include <cstdio>
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  std::fputs("libportelia-reader: out of memory\n", stderr);
  std::abort();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace std {

namespace {
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "libportelia-reader: %s\n", what);
  std::abort();
}
}  // namespace

void __throw_bad_alloc() { fail("out of memory"); }
void __throw_bad_array_new_length() { fail("bad array length"); }
void __throw_length_error(const char* what) { fail(what); }
void __throw_logic_error(const char* what) { fail(what); }
void __throw_out_of_range_fmt(const char* what, ...) { fail(what); }

}  // namespace std
