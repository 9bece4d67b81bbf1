// What the tokens alone find wrong with a formula, before any typesetting: a brace without its
// partner, a \left without \right or the other way round, and a command the preview does not
// know. Said in MathJax's own words, so that a finding reads as the preview's error would.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::editor {

// The first finding in reading order, or nothing. Commands are only judged where MathJax would
// read them (not in a comment or in the prose of a text argument), and not at all in a formula
// that defines commands or loads a package (\newcommand, \def, \require, ...), whose commands
// only the preview can tell.
std::optional<QString> texFinding(QStringView text);

} // namespace formulox::editor
