// The program's own composition root, run as main() runs it (offscreen): every link of the
// table is installed, whatever subsystem is built yet.
#include <gtest/gtest.h>

#include "core/AppLinks.h"
#include "shell/Composition.h"
#include "support/core/ScreenState.h"

namespace {

TEST(Composition, InstallsEveryLinkOfTheTable) {
  coretest::ScreenState state;
  AppLinks::reset();
  ASSERT_FALSE(AppLinks::unset().isEmpty());  // the check sees an empty table
  Composition::install();
  EXPECT_EQ(AppLinks::unset(), QStringList());
}

}  // namespace
