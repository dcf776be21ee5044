// The check of a runtime error: the code, the reason naming what failed, and the
// console line the program's end shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/fatal.h"

namespace tests {

// Expects `f` to end the program with runtime error `code`, its reason holding `reason`.
template <typename F>
void ExpectRuntimeError(F&& f, int code, const std::string& reason) {
  try {
    f();
    ADD_FAILURE() << "no runtime error";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.code(), code);
    EXPECT_NE(e.reason().find(reason), std::string::npos) << e.reason();
    EXPECT_EQ(e.ConsoleLine().rfind("Runtime error " + std::to_string(code) + " at ", 0), 0u) << e.ConsoleLine();
  }
}

}  // namespace tests
