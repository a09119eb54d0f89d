#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

namespace korvane::test {

/// The user-facing text of the `Exception` that `run` throws: its `Message`, else its what();
/// a text saying so when `run` throws nothing or something else.
template <class Exception>
std::string ThrownMessage(const std::function<void()>& run) {
    try {
        run();
    } catch (const Exception& e) {
        if constexpr (requires { std::string{e.Message}; }) {
            return e.Message;
        } else {
            return e.what();
        }
    } catch (const std::exception& e) {
        return std::string("<other exception: ") + e.what() + ">";
    } catch (...) {
        return "<other exception>";
    }
    return std::string("<no ") + typeid(Exception).name() + ">";
}

}  // namespace korvane::test

/// Expects `statement` to throw `Exception` whose user-facing text equals `message`.
#define EXPECT_THROW_MSG(statement, Exception, message) \
    EXPECT_EQ(::korvane::test::ThrownMessage<Exception>([&] { statement; }), message)
