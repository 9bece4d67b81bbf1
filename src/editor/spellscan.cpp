#include "editor/spellscan.h"

#include <QString>
#include <array>

namespace formulox::editor {
namespace {

// What an open brace group holds.
enum class Mode : unsigned { Math = 0, Text = 1, Script = 2 };

// The stack of open groups, packed into an int: 4 bits of depth, then 2 bits per level.
// Groups nested deeper than the packing holds are counted but take their parent's mode.
class GroupStack {
public:
    explicit GroupStack(int packed) : bits_(unsigned(packed)) {}
    int packed() const { return int(bits_); }

    Mode top() const {
        const unsigned depth = bits_ & 0xFu;
        if (depth == 0)
            return Mode::Math;
        return Mode((bits_ >> (4 + 2 * (std::min(depth, kLevels) - 1))) & 0x3u);
    }
    void push(Mode mode) {
        const unsigned depth = bits_ & 0xFu;
        if (depth == 0xFu)
            return;
        if (depth < kLevels)
            bits_ |= unsigned(mode) << (4 + 2 * depth);
        bits_ = (bits_ & ~0xFu) | (depth + 1);
    }
    void pop() {
        const unsigned depth = bits_ & 0xFu;
        if (depth == 0)
            return;
        if (depth <= kLevels)
            bits_ &= ~(0x3u << (4 + 2 * (depth - 1)));
        bits_ = (bits_ & ~0xFu) | (depth - 1);
    }

private:
    static constexpr unsigned kLevels = 13; // 4 + 2 * 13 bits fit a non-negative int
    unsigned bits_;
};

bool isTextCommand(QStringView name) {
    static constexpr std::array<QStringView, 13> kTextCommands{
        u"text",   u"textrm", u"textit", u"textbf", u"textsf", u"texttt", u"textnormal",
        u"mathrm", u"mathit", u"mathbf", u"mathsf", u"mbox",   u"emph"};
    for (QStringView command : kTextCommands) {
        if (name == command)
            return true;
    }
    return false;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char32_t codePointAt(QStringView s, qsizetype i, qsizetype* units) {
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
    }
    *units = 1;
    return s.at(i).unicode();
}

} // namespace

QList<WordSpan> wordsToCheck(QStringView paragraph, int& state) {
    QList<WordSpan> words;
    GroupStack groups(state);
    // The mode of the next '{': a text command or a sub/superscript sign decides it.
    Mode nextGroup = Mode::Math;
    bool nextGroupPending = false;
    // A script given as a command (x_\text{max}) takes the command's argument with it.
    bool scriptCommand = false;
    const qsizetype n = paragraph.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = paragraph.at(i);
        if (c == u'\\') {
            qsizetype end = i + 1;
            while (end < n && isAsciiLetter(paragraph.at(end)))
                ++end;
            if (end == i + 1) {
                i = std::min(n, i + 2); // an escaped character: \, \% \{ \\ ...
                nextGroupPending = false;
                scriptCommand = false;
                continue;
            }
            const bool text = isTextCommand(paragraph.sliced(i + 1, end - i - 1));
            nextGroup = scriptCommand ? Mode::Script : text ? Mode::Text : groups.top();
            nextGroupPending = scriptCommand || text;
            scriptCommand = false;
            i = end;
            continue;
        }
        if (c == u'_' || c == u'^') {
            ++i;
            if (i < n && paragraph.at(i) == u'{') {
                nextGroup = Mode::Script;
                nextGroupPending = true;
            } else if (i < n && paragraph.at(i) == u'\\') {
                scriptCommand = true;
            } else if (i < n) {
                qsizetype units = 1;
                codePointAt(paragraph, i, &units);
                i += units; // a one-character script
            }
            continue;
        }
        if (c == u'{') {
            const Mode outer = groups.top();
            // Inside a script everything stays a script; a text group inside math is text.
            groups.push(outer == Mode::Script ? Mode::Script
                        : nextGroupPending    ? nextGroup
                                              : outer);
            nextGroupPending = false;
            ++i;
            continue;
        }
        if (c == u'}') {
            groups.pop();
            nextGroupPending = false;
            ++i;
            continue;
        }
        qsizetype units = 1;
        const char32_t first = codePointAt(paragraph, i, &units);
        if (!QChar::isLetter(first)) {
            if (!QChar::isSpace(first))
                nextGroupPending = false;
            i += units;
            continue;
        }
        // A word: letters with their combining marks, and apostrophes between letters.
        const qsizetype start = i;
        bool latin = true;
        int letters = 0;
        while (i < n) {
            const char32_t cp = codePointAt(paragraph, i, &units);
            if (QChar::isLetter(cp)) {
                latin = latin && QChar::script(cp) == QChar::Script_Latin;
                ++letters;
            } else if (QChar::isMark(cp)) {
                // belongs to the letter before it
            } else if ((cp == u'\'' || cp == 0x2019) && i + units < n &&
                       paragraph.at(i + units).isLetter()) {
                // an apostrophe inside a word
            } else {
                break;
            }
            i += units;
        }
        nextGroupPending = false;
        const Mode mode = groups.top();
        const int minimum = mode == Mode::Text ? 2 : 3;
        if (mode != Mode::Script && latin && letters >= minimum)
            words.append({start, i - start});
    }
    state = groups.packed();
    return words;
}

} // namespace formulox::editor
