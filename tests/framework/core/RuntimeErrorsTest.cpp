// The containers' and strings' refusals reach a handler as the standard
// exception types, as they do with the full runtime: on Windows the programs
// link a smaller runtime of their own, which this test links as well.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Kind { OutOfRange, LengthError, InvalidArgument, LogicError, BadAlloc };

// The most specific standard type caught, or an empty message when none.
Kind Caught(const std::function<void()>& action, std::string& strWhat)
{
    try {
        action();
    } catch (const std::out_of_range& e) {
        strWhat = e.what();
        return Kind::OutOfRange;
    } catch (const std::length_error& e) {
        strWhat = e.what();
        return Kind::LengthError;
    } catch (const std::invalid_argument& e) {
        strWhat = e.what();
        return Kind::InvalidArgument;
    } catch (const std::logic_error& e) {
        strWhat = e.what();
        return Kind::LogicError;
    } catch (const std::bad_alloc& e) {
        strWhat = e.what();
        return Kind::BadAlloc;
    }
    ADD_FAILURE() << "nothing thrown";
    return Kind::LogicError;
}

TEST(RuntimeErrorsTest, RefusalsHaveTheirStandardTypes)
{
    const struct
    {
        const char* pszName;
        std::function<void()> action;
        Kind kind;
    } cases[] = {
        { "vector::at", [] { std::vector<int> v(2); (void)v.at(2); }, Kind::OutOfRange },
        { "string::at", [] { std::string s("ab"); (void)s.at(5); }, Kind::OutOfRange },
        { "string::substr", [] { (void)std::string("ab").substr(3); }, Kind::OutOfRange },
        { "string::reserve beyond max_size", [] { std::string s; s.reserve(s.max_size() + 1); }, Kind::LengthError },
        { "vector::reserve beyond max_size", [] { std::vector<int> v; v.reserve(v.max_size() + 1); }, Kind::LengthError },
        { "string::append beyond max_size", [] { std::string s("a"); s.append(s.max_size(), 'x'); }, Kind::LengthError },
        { "std::stoi of no number", [] { (void)std::stoi("x"); }, Kind::InvalidArgument },
        { "std::stoi beyond int", [] { (void)std::stoi("99999999999999999999"); }, Kind::OutOfRange },
        { "the runtime's allocation failure", [] { std::__throw_bad_alloc(); }, Kind::BadAlloc },
        { "the runtime's logic error", [] { std::__throw_logic_error("x"); }, Kind::LogicError },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string strWhat;
        EXPECT_EQ(Caught(c.action, strWhat), c.kind);
        EXPECT_FALSE(strWhat.empty());
    }
}

} // namespace
