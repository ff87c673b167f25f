// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own error handling, without a display.

#include <gtest/gtest.h>

#include "app/application.h"

namespace {

void InitTwice() {
  try {
    TApplication::ClaimOnce();
    TApplication::ClaimOnce();
  } catch (...) {
    ReportUnhandledError();
  }
  std::exit(0);
}

TEST(Application, ASecondInitIsAnErrorThatEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message without a line end, exit status -1.
  EXPECT_EXIT(InitTwice(), testing::ExitedWithCode(255), "^Application can exist only once$");
}

}  // namespace
