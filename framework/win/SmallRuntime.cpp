// Linked into every program to keep the static C++ runtime small. The
// runtime's own versions of these functions pull in most of it: the verbose
// terminate handler brings a symbol demangler, and the containers' error
// helpers bring the exception classes, whose strings bring their own copy of
// std::string and more (about 86 KB, more than a program may weigh). Together
// they were most of each program. Every one of the runtime's throw helpers is
// here: should one come from the runtime, all would, and clash with these.
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

// A container's or string's refusal (a length beyond its maximum, a position
// beyond its end). Handlers see it as any other unexpected exception; the
// message stays available.
class CLibraryError : public std::exception
{
public:
    explicit CLibraryError(const char* pszWhat) : m_pszWhat(pszWhat) {}
    const char* what() const noexcept override { return m_pszWhat; }

private:
    const char* m_pszWhat;
};

} // namespace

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

void __throw_length_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_logic_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_invalid_argument(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_out_of_range(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_range_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_domain_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_runtime_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_overflow_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_underflow_error(const char* pszWhat)
{
    throw CLibraryError(pszWhat);
}

void __throw_bad_cast()
{
    throw std::bad_cast();
}

void __throw_bad_typeid()
{
    throw std::bad_typeid();
}

void __throw_bad_exception()
{
    throw std::bad_exception();
}

// The format's arguments are left out of the message.
void __throw_out_of_range_fmt(const char* pszFormat, ...)
{
    throw CLibraryError(pszFormat);
}

} // namespace std
