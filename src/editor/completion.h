// Command completion, without a window: which command the user is typing at the caret, the
// commands that complete it, best first, and what choosing one inserts.
//
// The commands are those the preview typesets: MathJax's tables for the TeX packages its helper
// loads (listed at build time, cmake/texcommands.mjs), and every command the snippets handed to
// the CommandList hold (the palette's, handed in by whoever composes the two). They are ranked by
//   1. how they match the typed letters: a prefix in the same case, a prefix in another case,
//      then the letters anywhere in the name;
//   2. how often a physics expression needs them: the snippets' commands, then common ones
//      (Greek letters, functions, operators, fractions and accents), then the rest;
//   3. the shorter name first;
//   4. alphabetical order.
// Choosing a command inserts the snippet for it, the first that starts with the
// command and holds a blank; otherwise the command with a blank for each braced argument that
// MathJax's tables fix; otherwise the command alone.
#pragma once

#include "editor/editorsession.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::editor {

// A command the preview typesets: its name without the backslash, and how many braced
// arguments it always takes (0 when none or no fixed number).
struct TexCommand {
    QStringView name;
    int arguments;
};

// The command being typed: a backslash at `start` followed by `letters`, ending at the caret.
struct TypedCommand {
    qsizetype start = 0;
    QString letters;

    qsizetype length() const { return letters.size() + 1; }
};

// The command typed right before `caret` in `line`, one paragraph of the expression, read from
// its start: a backslash and one or more ASCII letters, with no letter after the caret, in
// neither a comment nor the prose of a text argument (\text{...}). Only a line whose caret
// follows a letter is read, so typing elsewhere costs next to nothing.
std::optional<TypedCommand> typedCommandAt(QStringView line, qsizetype caret);

// A command offered for completion.
struct CommandCandidate {
    QString name;      // without the backslash
    QString insertion; // what goes in place of the typed command
    QString spoken;    // what it inserts, in words: the palette key's name or the LaTeX read out
};

// At most this many candidates are offered: typing more letters narrows them.
inline constexpr qsizetype kMaximumCandidates = 50;

// A piece of LaTeX inserted at one press, and what it inserts in words.
struct Snippet {
    QStringView latex;
    QStringView spoken;
};

// A command with its rank among those a physics expression needs (lower is more often).
struct KnownCommand {
    CommandCandidate candidate;
    int tier;
};

// Every command completion offers: the preview's and those `snippets` hold, each inserting the
// first snippet that starts with it and holds a blank. The list is built on its first use.
class CommandList {
public:
    explicit CommandList(QList<Snippet> snippets);

    // The commands that complete `letters`, best first.
    QList<CommandCandidate> completionsFor(QStringView letters) const;

private:
    const QList<KnownCommand>& commands() const;

    QList<Snippet> snippets_;
    mutable std::optional<QList<KnownCommand>> commands_;
};

// What choosing a candidate does to the text: `snippet` replaces `replaced`, then `selected`
// is selected, the first blank of the snippet, or the caret after it when it has none.
struct CompletionEdit {
    Selection replaced;
    QString snippet;
    Selection selected;
};

// Choosing `candidate` for the typed command that takes the `length` units from `start`.
CompletionEdit completionEdit(qsizetype start, qsizetype length, const CommandCandidate& candidate);

namespace announce {
// The popup's current item: "frac, 1 of 12".
QString commandOffered(const CommandCandidate& candidate, qsizetype index, qsizetype count);
} // namespace announce

} // namespace formulox::editor
