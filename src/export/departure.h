// How a formula left Formulox: the command that handed it over.
#pragma once

namespace formulox::exporting {

enum class Departure { LaTeX, MathML, Image, Drag, File };

} // namespace formulox::exporting
