// A fresh folder for one test, removed with everything in it when the test ends. Every test that
// needs a folder of its own uses this one (the benchmarks and the server's tests use the same).
#pragma once

#include "common/TempFolder.h"

namespace test {

using TempFolder = dt::TempFolder;

}  // namespace test
