// Linked into every program to keep the static C++ runtime small. The
// runtime's own versions of these functions pull in most of it: the verbose
// terminate handler brings a symbol demangler, and the containers' error
// helpers format their messages. The helpers here throw the same standard
// types, so a handler can tell them apart, each with a short fixed message.
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

// An exception that escapes everything ends the program, as before, without
// first printing its demangled type to a console the program may not have.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc()
{
    throw std::bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw std::bad_array_new_length();
}

void __throw_length_error(const char*)
{
    throw std::length_error("length error");
}

void __throw_logic_error(const char*)
{
    throw std::logic_error("logic error");
}

void __throw_invalid_argument(const char*)
{
    throw std::invalid_argument("invalid argument");
}

void __throw_out_of_range(const char*)
{
    throw std::out_of_range("out of range");
}

void __throw_out_of_range_fmt(const char*, ...)
{
    throw std::out_of_range("out of range");
}

} // namespace std
