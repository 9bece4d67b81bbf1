// The application icon, FormuloxIcon: the largest rendering of resources/formulox.svg, built
// into the application's resources under that name.
#pragma once

#include <QImage>

namespace formulox::about {

// Read from the resources on the first call that finds it and kept for the rest of the run, so
// later calls involve no file access. A null image if the resource cannot be read; the next
// call then tries again.
const QImage& FormuloxIcon();

} // namespace formulox::about
