/*
 * Finds the command being typed at the caret, builds once the list of commands and templates that
 * completion can offer, ranks those matching the typed letters, and turns a chosen candidate into
 * an edit. typedCommandAt walks back over letters from the caret, then checks with latexTokens
 * that the backslash starts a real command outside text-argument prose. CommandList::commands
 * merges the snippets' commands, kCommonCommands and kTexCommands into one cached list, giving
 * each a tier, and appends the templates. completionsFor filters that list with matchOf and orders
 * at most kMaximumCandidates by match, template, tier, length, name and order.
 */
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

// Templates: a command with what a physics expression usually writes around it, a blank wherever
// the user writes. A blank right after a command's name has a space of its own before it, so
// that the letters written into it do not run on into the name.
struct Template {
    // The command whose letters offer this template; several templates may share one, and they
    // keep their kTemplates order among themselves.
    QStringView command;
    QStringView insertion;
};
// clang-format off
constexpr Template kTemplates[] = {
    {u"int", u"\\int_{ \u20DE}^{ \u20DE} \u20DE\\,d \u20DE"},
    {u"int", u"\\int  \u20DE\\,d \u20DE"},
    {u"oint", u"\\oint  \u20DE\\cdot d \u20DE"},
    {u"sum", u"\\sum_{ \u20DE}^{ \u20DE} \u20DE"},
    {u"prod", u"\\prod_{ \u20DE}^{ \u20DE} \u20DE"},
    {u"lim", u"\\lim_{ \u20DE\\to  \u20DE} \u20DE"},
    {u"frac", u"\\frac{d \u20DE}{d \u20DE}"},
    {u"frac", u"\\frac{\\partial  \u20DE}{\\partial  \u20DE}"},
    {u"sqrt", u"\\sqrt[ \u20DE]{ \u20DE}"},
    {u"left", u"\\left( \u20DE\\right)"},
    {u"left", u"\\left[ \u20DE\\right]"},
    {u"left", u"\\left| \u20DE\\right|"},
    {u"left", u"\\left\\langle  \u20DE\\right\\rangle"},
    {u"left", u"\\left\\{ \u20DE\\right\\}"},
    {u"Delta", u"\\Delta  \u20DE"},
    {u"begin", u"\\begin{pmatrix} \u20DE &  \u20DE \\\\  \u20DE &  \u20DE \\end{pmatrix}"},
    {u"begin", u"\\begin{cases} \u20DE &  \u20DE \\\\  \u20DE &  \u20DE \\end{cases}"},
    {u"begin", u"\\begin{aligned} \u20DE &=  \u20DE \\\\  \u20DE &=  \u20DE \\end{aligned}"},
};
// clang-format on

enum Tier { Handed, Common, Rare };

// A command's plain insertion: backslash, name, then one braced placeholder per argument, so frac
// with 2 arguments gives \frac{ ⃞}{ ⃞}, and a name with 0 gives only the backslash and the name.
QString withBlanks(QStringView name, int arguments) {
    QString text = u'\\' + name.toString();
    for (int i = 0; i < arguments; ++i)
        text += u'{' + kPlaceholderMark.toString() + u'}';
    return text;
}

// Ordered best first, because completionsFor sorts on this value directly; None only filters a
// name out.
enum Match { Whole, SamePrefix, OtherCasePrefix, Within, None };

// Tests run from strictest to loosest, so each name gets its best class: for the letters "phi",
// phi is Whole, Phi is OtherCasePrefix and varphi is Within, since Whole is case-sensitive.
Match matchOf(QStringView name, QStringView letters) {
    if (name == letters)
        return Whole;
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
        return i >= 0 && i < line.size() && isLetterName(line.sliced(i, 1));
    };
    // Nothing is offered when the caret is at 0 or past the end, does not follow a letter, or has
    // a letter right after it; in "\alp|ha" the caret sits inside a name.
    if (caret <= 0 || caret > line.size() || !isLetter(caret - 1) || isLetter(caret))
        return std::nullopt;
    qsizetype start = caret - 1;
    while (isLetter(start - 1))
        --start;
    // A name at the very start of the line has no backslash before it, so it is not a command.
    if (start == 0 || line[start - 1] != u'\\')
        return std::nullopt;
    // The backslash may be the second half of \\, or sit in a comment or in prose: the tokens
    // tell.
    const QStringView before = line.first(caret);
    // Only the text up to the caret is tokenized, so the typed command is the last token whatever
    // follows it.
    const QList<LatexToken> tokens = latexTokens(before);
    const LatexToken& last = tokens.last();
    // The last token must begin exactly at the backslash found above, or that backslash belongs to
    // some other token.
    if (last.kind != TokenKind::Command || last.has(InText) || last.start != start - 1)
        return std::nullopt;
    return TypedCommand{last.start, last.commandName(before).toString()};
}

CommandList::CommandList(QList<Snippet> snippets) : snippets_(std::move(snippets)) {}

// MathJax's commands, those only the snippets hold, and the templates.
const QList<KnownCommand>& CommandList::commands() const {
    // Built on the first call and kept in the mutable commands_; completionsFor keeps pointers
    // into this list while it ranks.
    if (commands_)
        return *commands_;
    QHash<QString, Tier> tiers;
    QHash<QString, const Snippet*> inserting;
    // Every letter-named command in any snippet gets the Handed tier.
    for (const Snippet& snippet : snippets_) {
        for (const LatexToken& token : latexTokens(snippet.latex)) {
            const QString name = token.commandName(snippet.latex).toString();
            if (token.kind == TokenKind::Command && isLetterName(name))
                tiers.insert(name, Handed);
        }
        // When two snippets hold the same LaTeX, the first one keeps it, and its words are the
        // ones spoken.
        if (!inserting.contains(snippet.latex.toString()))
            inserting.insert(snippet.latex.toString(), &snippet);
    }
    // Common never overrides Handed: a Greek letter that some snippet uses stays Handed.
    for (const QStringView name : kCommonCommands) {
        if (!tiers.contains(name.toString()))
            tiers.insert(name.toString(), Common);
    }
    QHash<QString, const TexCommand*> known;
    for (const TexCommand& command : kTexCommands)
        known.insert(command.name.toString(), &command);
    // Each name once: every table command, then the tiered names missing from the table, which get
    // no arguments, no package and no drawn character.
    QStringList names = known.keys();
    for (auto it = tiers.cbegin(); it != tiers.cend(); ++it) {
        if (!known.contains(it.key()))
            names.append(it.key());
    }
    // An insertion spoken in a snippet's words only when a snippet's LaTeX equals it exactly;
    // otherwise spokenLatex reads the insertion out.
    const auto spokenFor = [&inserting](const QString& insertion) {
        const Snippet* snippet = inserting.value(insertion);
        return snippet ? snippet->spoken.toString() : spokenLatex(insertion);
    };
    QList<KnownCommand> built;
    built.reserve(names.size() + qsizetype(std::size(kTemplates)));
    for (const QString& name : names) {
        const TexCommand* command = known.value(name);
        const QString insertion = withBlanks(name, command ? command->arguments : 0);
        CommandCandidate candidate{name,
                                   insertion,
                                   spokenFor(insertion),
                                   u'\\' + name,
                                   command ? command->loads.toString() : QString(),
                                   false,
                                   command ? command->drawn.toString() : QString()};
        // Names found in neither the snippets nor kCommonCommands fall to Rare; the command itself
        // has order 0.
        built.append({std::move(candidate), tiers.value(name, Rare), 0});
    }
    QHash<QString, int> templatesOf;
    for (const Template& added : kTemplates) {
        const QString name = added.command.toString();
        const QString insertion = added.insertion.toString();
        const TexCommand* command = known.value(name);
        CommandCandidate candidate{name,
                                   insertion,
                                   spokenFor(insertion),
                                   insertion,
                                   command ? command->loads.toString() : QString(),
                                   true,
                                   QString()};
        // ++templatesOf[name] numbers each command's templates from 1 in kTemplates order, so the
        // two int templates get 1 and 2, which breaks ties between them in the sort.
        built.append({std::move(candidate), tiers.value(name, Rare), ++templatesOf[name]});
    }
    commands_ = std::move(built);
    return *commands_;
}

QList<CommandCandidate> CommandList::completionsFor(QStringView letters) const {
    struct Ranked {
        Match match;
        bool isTemplate;
        int tier;
        qsizetype length;
        const KnownCommand* entry;
    };
    std::vector<Ranked> ranked;
    // Empty letters would be a prefix of every name and offer the whole list, so nothing is
    // offered.
    if (letters.isEmpty())
        return {};
    for (const KnownCommand& entry : commands()) {
        const Match match = matchOf(entry.candidate.name, letters);
        if (match != None)
            ranked.push_back({match, entry.candidate.isTemplate, entry.tier,
                              entry.candidate.name.size(), &entry});
    }
    // Compared lexicographically. For "int": the command int first (Whole), then its two templates
    // in kTemplates order, then any longer name starting with int, then names holding it
    // elsewhere, such as iint and oint.
    const auto key = [](const Ranked& r) {
        return std::tie(r.match, r.isTemplate, r.tier, r.length, r.entry->candidate.name,
                        r.entry->order);
    };
    // Only the kept entries are put fully in order; partial_sort leaves the rest unsorted, and
    // they are dropped.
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
    // Example: a typed command at 4 replaced by \frac{ ⃞}{ ⃞}, whose first blank is at 6, selects
    // units 10 and 11; an insertion with no blank leaves the caret after it.
    const qsizetype blank = candidate.insertion.indexOf(kPlaceholderMark);
    const Selection selected = blank < 0 ? Selection{start + candidate.insertion.size(), 0}
                                         : Selection{start + blank, kPlaceholderMark.size()};
    return {{start, length}, candidate.insertion, selected};
}

bool isTexCommand(QStringView name) {
    // The table is sorted by UTF-16 units, as QStringView compares.
    const auto found = std::lower_bound(
        kTexCommands.cbegin(), kTexCommands.cend(), name,
        [](const TexCommand& command, QStringView wanted) { return command.name < wanted; });
    // lower_bound gives the first entry not below name; it counts only when that entry equals name
    // exactly.
    return found != kTexCommands.cend() && found->name == name;
}

QString rowText(const CommandCandidate& candidate) {
    if (candidate.loads.isEmpty())
        return candidate.shown;
    // A command from a package gets that package and a note appended after three spaces.
    return QStringLiteral("%1   (%2, loaded on first use)").arg(candidate.shown, candidate.loads);
}

namespace announce {
QString commandOffered(const CommandCandidate& candidate, qsizetype index, qsizetype count) {
    QString words = candidate.isTemplate
                        ? QStringLiteral("%1 template: %2").arg(candidate.name, candidate.spoken)
                        : candidate.name;
    if (!candidate.loads.isEmpty())
        words += QStringLiteral(", from the %1 package").arg(candidate.loads);
    // index is zero-based, so the first of 12 candidates reads "…, 1 of 12".
    return QStringLiteral("%1, %2 of %3").arg(words).arg(index + 1).arg(count);
}
} // namespace announce

} // namespace formulox::editor
