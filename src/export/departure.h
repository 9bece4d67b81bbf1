// How a formula left Formulox, as the library keeps it.
#pragma once

#include <QStringView>
#include <optional>

namespace formulox::library {

enum class Departure { LaTeX, MathML, Image, Drag, File };

// Its name in the library's database, and back; nullopt for a name no Formulox wrote.
QStringView departureName(Departure how);
std::optional<Departure> departureNamed(QStringView name);

} // namespace formulox::library
