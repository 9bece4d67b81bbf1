/*
 * Stores both kinds of command in one hash keyed by the case-folded name, so binding and routing
 * agree about letter case. A later bind under the same folded name replaces the earlier one,
 * whichever kind either is.
 */
#include "menus/commandrouter.h"

namespace formulox::menus {
namespace {

QString keyOf(QStringView name) {
    return name.toString().toCaseFolded();
}

} // namespace

void CommandRouter::bindCommand(QStringView name, Command command) {
    commands_.insert(keyOf(name), std::move(command));
}

void CommandRouter::bindGroup(QStringView name, GroupCommand command) {
    commands_.insert(keyOf(name), std::move(command));
}

bool CommandRouter::route(QStringView name, int index) const {
    const auto found = commands_.constFind(keyOf(name));
    if (found == commands_.constEnd())
        return false;
    // A plain command never sees the index.
    if (const auto* command = std::get_if<Command>(&found.value()))
        return (*command)();
    return std::get<GroupCommand>(found.value())(index);
}

} // namespace formulox::menus
