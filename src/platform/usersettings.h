// The user's settings file, shared by whatever keeps a setting: Formulox.conf in the
// Formulox folder of the configuration location.
#pragma once

#include <QSettings>
#include <memory>

namespace formulox::platform {

// The user's settings, or none while something other than a regular file stands in the
// settings file's place: reading a FIFO or a device would block the window, and writing would
// replace it.
std::unique_ptr<QSettings> userSettings();

} // namespace formulox::platform
