#include "preview/helperlocation.h"

#include "formulox_preview_paths.h"

#include <QDir>
#include <QFileInfo>

namespace formulox::preview {

QList<HelperPlace> builtInHelperPlaces() {
    return {{QString::fromUtf8(kBuildTreeHelperDir), QString::fromUtf8(kBuildTreeModulesDir)},
            {QString::fromUtf8(kInstalledHelperDir), QString::fromUtf8(kInstalledModulesDir)}};
}

QString missingNodeProblem() {
    return QStringLiteral(
        "Preview needs Node.js 18 or newer: install it with \u201Csudo apt install nodejs\u201D");
}

QString missingPackagesProblem(const QString& modulesDir) {
    return QStringLiteral("Preview needs MathJax: run \u201Cnpm ci\u201D in %1")
        .arg(QDir::toNativeSeparators(QFileInfo(modulesDir).absolutePath()));
}

HelperLocation locateHelper(const QStringList& searchPath, const QList<HelperPlace>& places) {
    HelperLocation found;
    for (const QString& dir : searchPath) {
        const QFileInfo node(QDir(dir), QStringLiteral("node"));
        if (!dir.isEmpty() && node.isFile() && node.isExecutable()) {
            found.node = node.absoluteFilePath();
            break;
        }
    }
    for (const HelperPlace& place : places) {
        const QFileInfo script(QDir(place.scriptDir), kHelperScript.toString());
        if (!script.isFile())
            continue;
        found.script = script.absoluteFilePath();
        if (QFileInfo(QDir(place.modulesDir), kMathJaxPackage.toString()).isDir())
            found.modules = QDir(place.modulesDir).absolutePath();
        else if (found.problem.isEmpty())
            found.problem = missingPackagesProblem(place.modulesDir);
        if (!found.modules.isEmpty())
            break;
    }
    if (found.node.isEmpty())
        found.problem = missingNodeProblem();
    else if (found.script.isEmpty())
        found.problem =
            QStringLiteral("Preview is not installed: %1 is missing").arg(kHelperScript.toString());
    else if (!found.modules.isEmpty())
        found.problem.clear();
    return found;
}

} // namespace formulox::preview
