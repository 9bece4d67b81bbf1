/*
 * Picks the words worth spell checking out of a paragraph's LaTeX tokens, passing the tokenizer's
 * state from one paragraph to the next.
 */
#include "editor/spellscan.h"

#include "editor/latextokens.h"

namespace formulox::editor {

bool isWordToCheck(const LatexToken& token, QStringView paragraph) {
    if (token.kind != TokenKind::Word || token.has(InScript))
        return false;
    bool latin = true;
    int letters = 0;
    const QStringView word = token.text(paragraph);
    // Counts letters by code point, joining surrogate pairs so a letter outside the BMP counts
    // once; a single non-Latin letter rejects the whole word.
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t cp = word[i].unicode();
        if (word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(word[i], word[i + 1]);
            ++i;
        }
        if (QChar::isLetter(cp)) {
            latin = latin && QChar::script(cp) == QChar::Script_Latin;
            ++letters;
        }
    }
    // Inside a text argument "of" is checked, but elsewhere a word needs three letters.
    const int minimum = token.has(InText) ? 2 : 3;
    return latin && letters >= minimum;
}

QList<WordSpan> wordsToCheck(QStringView paragraph, int& state) {
    QList<WordSpan> words;
    for (const LatexToken& token : latexTokens(paragraph, state)) {
        if (isWordToCheck(token, paragraph))
            words.append({token.start, token.length});
    }
    return words;
}

} // namespace formulox::editor
