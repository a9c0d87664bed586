// A temporary working directory of its own for a test that writes files.
#pragma once

#include "tests/tempdir.h"

namespace karvo::test {

using ScratchDir = karvo::testing::ScratchDir;

}  // namespace karvo::test
