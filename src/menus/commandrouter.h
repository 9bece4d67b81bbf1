// Routing of menu commands by item name. A window binds one command to each name it serves;
// choosing an item routes its name, and for a member of an indexed group its index, to that
// command. Names are compared without regard to letter case, so "kinVec" reaches the command
// bound under "KinVec".
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <variant>

namespace formulox::menus {

class CommandRouter {
public:
    // A command returns true once it has run: the choice is handled.
    using Command = std::function<bool()>;
    using GroupCommand = std::function<bool(int index)>;

    void bindCommand(QStringView name, Command command);
    void bindGroup(QStringView name, GroupCommand command);

    // Runs the command bound under `name`; a group command is given `index`. Returns the
    // command's result, or false when nothing is bound under the name.
    bool route(QStringView name, int index) const;

private:
    QHash<QString, std::variant<Command, GroupCommand>> commands_;
};

} // namespace formulox::menus
