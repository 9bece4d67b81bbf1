// The library's schema: the version this Formulox writes, and the steps that bring an older
// file forward to it.
#pragma once

#include <vector>

namespace formulox::library {

// The schema version this Formulox writes.
constexpr int kSchemaVersion = 4;

// The SQL of migration step `step`, which brings a file of version `step` to `step` + 1.
const std::vector<const char*>& migrationStep(int step);

} // namespace formulox::library
