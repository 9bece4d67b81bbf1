// Finds what the preview helper needs: a Node.js program and the helper, the one-file bundle of
// the helper script and MathJax that the build makes. The bundle is looked for in a list of
// folders, the build tree's first and then the installed layout (see CMake's
// FORMULOX_PREVIEW_DATA_DIR).
#pragma once

#include <QString>
#include <QStringList>

namespace formulox::preview {

inline constexpr QStringView kHelperScript = u"formulox-mathjax.cjs";

struct HelperLocation {
    QString node;   // the program, empty when not found
    QString script; // the bundle, empty when not found
    // One line for the user when something is missing, saying how to install it.
    QString problem;
};

// Where this program looks for the bundle: the build tree's folder for a program that runs from
// its build tree, otherwise the installed folder, relative to the program's prefix unless
// configured as an absolute path.
QStringList builtInHelperPlaces();

// Looks for "node" in the folders of `searchPath` (an empty list finds nothing) and for the
// bundle in `places`, in order.
HelperLocation locateHelper(const QStringList& searchPath, const QStringList& places);

// The one-line explanations; the first also answers the helper's own check of the Node.js
// version.
QString missingNodeProblem();
QString missingHelperProblem();

} // namespace formulox::preview
