// Finds what the preview helper needs: a Node.js program, the helper script and the MathJax
// packages (a node_modules folder). The script and packages are looked for in a list of
// places, the build tree's first and then the installed layout (see CMake's
// FORMULOX_PREVIEW_DATA_DIR).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace formulox::preview {

inline constexpr QStringView kHelperScript = u"mathjax-helper.mjs";
inline constexpr QStringView kMathJaxPackage = u"mathjax-full";

// A place that may hold the helper: the script's folder and the node_modules folder.
struct HelperPlace {
    QString scriptDir;
    QString modulesDir;
};

struct HelperLocation {
    QString node;    // the program, empty when not found
    QString script;  // empty when not found
    QString modules; // empty when no place holds the MathJax packages
    // One line for the user when something is missing, saying how to install it.
    QString problem;
};

// The places compiled into this build.
QList<HelperPlace> builtInHelperPlaces();

// Looks for "node" in the folders of `searchPath` (an empty list finds nothing) and for the
// script and packages in `places`, in order.
HelperLocation locateHelper(const QStringList& searchPath, const QList<HelperPlace>& places);

// The one-line explanations, shared with the helper's own start-up checks.
QString missingNodeProblem();
QString missingPackagesProblem(const QString& modulesDir);

} // namespace formulox::preview
