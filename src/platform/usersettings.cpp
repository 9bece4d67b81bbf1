#include "platform/usersettings.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace formulox::platform {

std::unique_ptr<QSettings> userSettings() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Formulox/Formulox.conf");
    const QFileInfo file(path);
    if (file.exists() && !file.isFile())
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace formulox::platform
