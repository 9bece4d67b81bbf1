#include "editor/completion.h"

#include "editor/expression.h"
#include "editor/latextokens.h"
#include "editor/spoken.h"
#include "formulox_tex_commands.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace formulox::editor {
namespace {

// Commands a physics expression often needs, beyond the snippets'.
// clang-format off
constexpr QStringView kCommonCommands[] = {
    u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"varepsilon", u"zeta", u"eta", u"theta",
    u"vartheta", u"iota", u"kappa", u"lambda", u"mu", u"nu", u"xi", u"pi", u"rho", u"sigma",
    u"tau", u"upsilon", u"phi", u"varphi", u"chi", u"psi", u"omega", u"Gamma", u"Delta",
    u"Theta", u"Lambda", u"Xi", u"Pi", u"Sigma", u"Phi", u"Psi", u"Omega",
    u"sin", u"cos", u"tan", u"sec", u"csc", u"cot", u"arcsin", u"arccos", u"arctan", u"sinh",
    u"cosh", u"tanh", u"exp", u"ln", u"log", u"lim", u"max", u"min",
    u"sum", u"prod", u"int", u"iint", u"oint", u"partial", u"nabla", u"infty", u"cdot",
    u"times", u"div", u"pm", u"mp", u"approx", u"sim", u"neq", u"leq", u"geq", u"ll", u"gg",
    u"equiv", u"propto", u"perp", u"parallel", u"angle", u"circ", u"hbar", u"ell", u"to",
    u"rightarrow", u"leftarrow", u"Rightarrow", u"leftrightarrow",
    u"frac", u"dfrac", u"sqrt", u"vec", u"hat", u"bar", u"dot", u"ddot", u"overline",
    u"underline", u"overrightarrow", u"text", u"mathrm", u"mathbf", u"quad", u"qquad",
    u"left", u"right", u"langle", u"rangle", u"ldots", u"cdots",
};
// clang-format on

enum Tier { Handed, Common, Rare };

// The name of the command a snippet starts with, or nothing.
QStringView leadingCommand(QStringView snippet, const QList<LatexToken>& tokens) {
    if (tokens.isEmpty() || tokens.first().kind != TokenKind::Command)
        return {};
    return tokens.first().commandName(snippet);
}

bool isLetters(QStringView name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

QString withBlanks(QStringView name, int arguments) {
    QString text = u'\\' + name.toString();
    for (int i = 0; i < arguments; ++i)
        text += u'{' + kPlaceholderMark.toString() + u'}';
    return text;
}

enum Match { SamePrefix, OtherCasePrefix, Within, None };

Match matchOf(QStringView name, QStringView letters) {
    if (name.startsWith(letters))
        return SamePrefix;
    if (name.startsWith(letters, Qt::CaseInsensitive))
        return OtherCasePrefix;
    if (name.contains(letters, Qt::CaseInsensitive))
        return Within;
    return None;
}

} // namespace

std::optional<TypedCommand> typedCommandAt(QStringView line, qsizetype caret) {
    const auto isLetter = [&line](qsizetype i) {
        return i >= 0 && i < line.size() && isLetters(line.sliced(i, 1));
    };
    if (caret <= 0 || caret > line.size() || !isLetter(caret - 1) || isLetter(caret))
        return std::nullopt;
    qsizetype start = caret - 1;
    while (isLetter(start - 1))
        --start;
    if (start == 0 || line[start - 1] != u'\\')
        return std::nullopt;
    // The backslash may be the second half of \\, or sit in a comment or in prose: the tokens
    // tell.
    const QStringView before = line.first(caret);
    const QList<LatexToken> tokens = latexTokens(before);
    const LatexToken& last = tokens.last();
    if (last.kind != TokenKind::Command || last.has(InText) || last.start != start - 1)
        return std::nullopt;
    return TypedCommand{last.start, last.commandName(before).toString()};
}

CommandList::CommandList(QList<Snippet> snippets) : snippets_(std::move(snippets)) {}

// MathJax's commands, then those only the snippets hold.
const QList<KnownCommand>& CommandList::commands() const {
    if (commands_)
        return *commands_;
    QHash<QString, Tier> tiers;
    QHash<QString, const Snippet*> snippets;
    for (const Snippet& snippet : snippets_) {
        const QList<LatexToken> tokens = latexTokens(snippet.latex);
        for (const LatexToken& token : tokens) {
            const QString name = token.commandName(snippet.latex).toString();
            if (token.kind != TokenKind::Command || !isLetters(name))
                continue;
            tiers.insert(name, Handed);
        }
        const QString first = leadingCommand(snippet.latex, tokens).toString();
        if (isLetters(first) && containsPlaceholder(snippet.latex) && !snippets.contains(first))
            snippets.insert(first, &snippet);
    }
    for (const QStringView name : kCommonCommands) {
        if (!tiers.contains(name.toString()))
            tiers.insert(name.toString(), Common);
    }
    QHash<QString, int> arguments;
    for (const TexCommand& command : kTexCommands)
        arguments.insert(command.name.toString(), command.arguments);
    for (auto it = tiers.cbegin(); it != tiers.cend(); ++it) {
        if (!arguments.contains(it.key()))
            arguments.insert(it.key(), 0);
    }
    QList<KnownCommand> built;
    built.reserve(arguments.size());
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        const QString& name = it.key();
        CommandCandidate candidate{name, QString(), QString()};
        if (const Snippet* snippet = snippets.value(name)) {
            candidate.insertion = snippet->latex.toString();
            candidate.spoken = snippet->spoken.toString();
        } else {
            candidate.insertion = withBlanks(name, it.value());
            candidate.spoken = spokenLatex(candidate.insertion);
        }
        built.append({std::move(candidate), tiers.value(name, Rare)});
    }
    commands_ = std::move(built);
    return *commands_;
}

QList<CommandCandidate> CommandList::completionsFor(QStringView letters) const {
    struct Ranked {
        Match match;
        int tier;
        qsizetype length;
        const KnownCommand* entry;
    };
    std::vector<Ranked> ranked;
    if (letters.isEmpty())
        return {};
    for (const KnownCommand& entry : commands()) {
        const Match match = matchOf(entry.candidate.name, letters);
        if (match != None)
            ranked.push_back({match, entry.tier, entry.candidate.name.size(), &entry});
    }
    const auto key = [](const Ranked& r) {
        return std::tie(r.match, r.tier, r.length, r.entry->candidate.name);
    };
    const auto shown = std::min<qsizetype>(qsizetype(ranked.size()), kMaximumCandidates);
    std::partial_sort(ranked.begin(), ranked.begin() + shown, ranked.end(),
                      [&key](const Ranked& a, const Ranked& b) { return key(a) < key(b); });
    QList<CommandCandidate> candidates;
    candidates.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        candidates.append(ranked[std::size_t(i)].entry->candidate);
    return candidates;
}

CompletionEdit completionEdit(qsizetype start, qsizetype length,
                              const CommandCandidate& candidate) {
    const qsizetype blank = candidate.insertion.indexOf(kPlaceholderMark);
    const Selection selected = blank < 0 ? Selection{start + candidate.insertion.size(), 0}
                                         : Selection{start + blank, kPlaceholderMark.size()};
    return {{start, length}, candidate.insertion, selected};
}

namespace announce {
QString commandOffered(const CommandCandidate& candidate, qsizetype index, qsizetype count) {
    return QStringLiteral("%1, %2 of %3").arg(candidate.name).arg(index + 1).arg(count);
}
} // namespace announce

} // namespace formulox::editor
