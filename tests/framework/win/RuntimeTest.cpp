// A container's refusal reaches the program's handlers as an exception that
// says what was refused. The Windows programs link their own small runtime
// (KESVAR_SMALL_RUNTIME), whose refusals are std::exception with the
// library's fixed text: the standard classes would bring their own string
// type, which no program's size allows.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

#ifdef KESVAR_SMALL_RUNTIME
using OutOfRange = std::exception;
using LengthError = std::exception;
#else
using OutOfRange = std::out_of_range;
using LengthError = std::length_error;
#endif

template <typename Refusal, typename Action>
std::string RefusalText(Action action)
{
    try {
        action();
    } catch (const Refusal& refusal) {
        return refusal.what();
    }
    return "(nothing thrown)";
}

} // namespace

TEST(RuntimeTest, ContainerRefusalsSayWhatWasRefused)
{
    std::vector<int> numbers(3);
    EXPECT_NE(RefusalText<OutOfRange>([&] { numbers.at(3) = 1; }).find("_M_range_check"), std::string::npos);
    std::string strText = "abc";
    EXPECT_NE(RefusalText<OutOfRange>([&] { strText.substr(4); }).find("__pos"), std::string::npos);
    EXPECT_NE(RefusalText<LengthError>([&] { strText.reserve(strText.max_size() + 1); }).find("basic_string"),
              std::string::npos);
}
