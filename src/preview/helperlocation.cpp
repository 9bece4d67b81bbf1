#include "preview/helperlocation.h"

#include "formulox_preview_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace formulox::preview {

QStringList builtInHelperPlaces() {
    const QString programDir = QCoreApplication::applicationDirPath();
    // Only a program still in its build tree runs the helper built there: an installed one
    // never looks into a folder of the machine it was built on.
    const QString buildTree = QDir::cleanPath(QString::fromUtf8(kBuildTreeDir));
    if (programDir == buildTree || programDir.startsWith(buildTree + u'/'))
        return {QString::fromUtf8(kBuildTreeHelperDir)};
    // A relative installed folder is below the prefix that holds the program's bin folder.
    const QDir prefix(programDir + QStringLiteral("/.."));
    return {QDir::cleanPath(prefix.absoluteFilePath(QString::fromUtf8(kInstalledHelperDir)))};
}

QString missingNodeProblem() {
    return QStringLiteral(
        "Preview needs Node.js 18 or newer: install it with \u201Csudo apt install nodejs\u201D");
}

QString missingHelperProblem() {
    return QStringLiteral(
               "Preview is not installed: %1 is missing (built after \u201Cnpm ci\u201D)")
        .arg(kHelperScript.toString());
}

HelperLocation locateHelper(const QStringList& searchPath, const QStringList& places) {
    HelperLocation found;
    // Given no folders, Qt would search the process's own PATH.
    if (!searchPath.isEmpty())
        found.node = QStandardPaths::findExecutable(QStringLiteral("node"), searchPath);
    for (const QString& place : places) {
        const QFileInfo script(QDir(place), kHelperScript.toString());
        if (!place.isEmpty() && script.isFile()) {
            found.script = script.absoluteFilePath();
            break;
        }
    }
    if (found.node.isEmpty())
        found.problem = missingNodeProblem();
    else if (found.script.isEmpty())
        found.problem = missingHelperProblem();
    return found;
}

} // namespace formulox::preview
