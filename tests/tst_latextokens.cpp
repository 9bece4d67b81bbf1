// LaTeX read into tokens: kinds, partners and what each token is part of, without a window.
#include "editor/latextokens.h"

#include <QTest>
#include <algorithm>

using namespace formulox::editor;

namespace {

// One token as a short word: its kind, its text where the kind does not tell it, "@" and its
// partner's index, and after "/" its flags: t prose, s script, a text argument, d delimiter.
// "cs:\frac", "w:abc", "c:+" and "%:% note" are a command, a word, another character and a
// comment; "sp" white space, "slot" the placeholder mark, and brackets, $, ^ and _ themselves.
QString describe(QStringView text, const LatexToken& token) {
    // The token's text is taken from the source string through start and length.
    QString out;
    switch (token.kind) {
    case TokenKind::Command:
        out = QStringLiteral("cs:");
        out += token.text(text);
        break;
    case TokenKind::Word:
        out = QStringLiteral("w:");
        out += token.text(text);
        break;
    case TokenKind::Symbol:
        out = QStringLiteral("c:");
        out += token.text(text);
        break;
    case TokenKind::Comment:
        out = QStringLiteral("%:");
        out += token.text(text);
        break;
    case TokenKind::Space:
        out = QStringLiteral("sp");
        break;
    case TokenKind::Slot:
        out = QStringLiteral("slot");
        break;
    case TokenKind::OpenBrace:
    case TokenKind::CloseBrace:
    case TokenKind::OpenBracket:
    case TokenKind::CloseBracket:
    case TokenKind::OpenParen:
    case TokenKind::CloseParen:
    case TokenKind::MathShift:
    case TokenKind::Superscript:
    case TokenKind::Subscript:
        out = token.text(text).toString();
        break;
    }
    // The partner is the partner's index in the token list.
    if (token.partner != kNoPartner)
        out += u'@' + QString::number(token.partner);
    QString flags;
    if (token.has(InText))
        flags += u't';
    if (token.has(InScript))
        flags += u's';
    if (token.has(TextArgument))
        flags += u'a';
    if (token.has(Delimiter))
        flags += u'd';
    if (!flags.isEmpty())
        out += u'/' + flags;
    return out;
}

// The tokens cover the text, in order, without gaps or overlaps; partners are mutual except
// for \middle, whose partner is a \left.
void checkCover(QStringView text, const QList<LatexToken>& tokens) {
    // at is where the next token must begin. Each token has to start exactly where the one before
    // it ended.
    qsizetype at = 0;
    for (const LatexToken& token : tokens) {
        QCOMPARE(token.start, at);
        QVERIFY(token.length > 0);
        at += token.length;
        // \middle points at its \left, but the \left points at its \right, so the pairing is
        // checked only in one direction there. In "\left( a \middle| b \right)", \middle@0 names
        // the \left while the \left is @10.
        if (token.partner != kNoPartner && token.text(text) != u"\\middle")
            QCOMPARE(tokens.at(token.partner).partner, qsizetype(&token - tokens.data()));
    }
    // The last token has to end at the end of the text, so nothing at the tail is left uncovered.
    QCOMPARE(at, text.size());
}

QStringList described(QStringView text, const QList<LatexToken>& tokens) {
    QStringList out;
    for (const LatexToken& token : tokens)
        out << describe(text, token);
    return out;
}

} // namespace

class TestLatexTokens : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void paragraphs_data();
    void paragraphs();
    void textCommands_data();
    void textCommands();
    void letterNames_data();
    void letterNames();
    void longInputs();
};

void TestLatexTokens::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    // Commands and escaped characters.
    QTest::newRow("empty") << "" << QStringList{};
    // Letters group into words, while each digit is a token of its own. The brace at index 1 pairs
    // with the one at index 3.
    QTest::newRow("commands") << "\\frac{a}{b}\\alpha2"
                              << QStringList{"cs:\\frac", "{@3", "w:a",        "}@1", "{@6",
                                             "w:b",       "}@4", "cs:\\alpha", "c:2"};
    QTest::newRow("control symbols")
        << "\\%\\{\\\\\\,\\ x"
        << QStringList{"cs:\\%", "cs:\\{", "cs:\\\\", "cs:\\,", "cs:\\ ", "w:x"};
    QTest::newRow("escaped braces are not braces") << "\\{x}" << QStringList{"cs:\\{", "w:x", "}"};
    QTest::newRow("a trailing lone backslash") << "a\\" << QStringList{"w:a", "cs:\\"};
    QTest::newRow("command names are ASCII letters")
        << QString::fromUtf16(u"\\alpha\u00E9")
        << QStringList{"cs:\\alpha", QString::fromUtf16(u"w:\u00E9")};

    // Comments.
    QTest::newRow("an escaped percent") << "50\\%" << QStringList{"c:5", "c:0", "cs:\\%"};
    QTest::newRow("a comment") << "50% of {x}" << QStringList{"c:5", "c:0", "%:% of {x}"};
    // The comment stops before the line break, which becomes a space. The "}" after it has no
    // partner, because its "{" lies inside the comment.
    QTest::newRow("a comment ends with its line")
        << "a % b {\n}" << QStringList{"w:a", "sp", "%:% b {", "sp", "}"};

    // Brackets.
    QTest::newRow("nested groups")
        << "{[a](b){}}"
        << QStringList{"{@9", "[@3", "w:a", "]@1", "(@6", "w:b", ")@4", "{@8", "}@7", "}@0"};
    QTest::newRow("unmatched closers") << "}])" << QStringList{"}", "]", ")"};
    QTest::newRow("unmatched openers") << "{[(" << QStringList{"{", "[", "("};
    QTest::newRow("a half-open interval") << "[0,1)" << QStringList{"[", "c:0", "c:,", "c:1", ")"};
    // ")" passes the unpaired "[" and pairs with "(". The "[" keeps no partner.
    QTest::newRow("a closer passes openers of another kind")
        << "(a[b)" << QStringList{"(@4", "w:a", "[", "w:b", ")@0"};
    // The first ")" cannot reach the "(" outside the open brace. The last ")" pairs with it after
    // "}" closes.
    QTest::newRow("parentheses do not pair across braces")
        << "({)})" << QStringList{"(@4", "{@3", ")", "}@1", ")@0"};
    QTest::newRow("a brace closes the brackets inside it")
        << "{(}" << QStringList{"{@2", "(", "}@0"};

    // \left, \middle and \right.
    QTest::newRow("left, middle and right")
        << "\\left( a \\middle| b \\right)"
        << QStringList{"cs:\\left@10", "(@11/d", "sp",  "w:a", "sp",           "cs:\\middle@0",
                       "c:|/d",        "sp",     "w:b", "sp",  "cs:\\right@0", ")@1/d"};
    QTest::newRow("delimiters are commands or spaced")
        << "\\left\\{ x \\right ." << QStringList{"cs:\\left@5", "cs:\\{@7/d",   "sp", "w:x",
                                                  "sp",          "cs:\\right@0", "sp", "c:.@1/d"};
    QTest::newRow("nested left and right")
        << "\\left(\\left[\\right]\\right)"
        << QStringList{"cs:\\left@6",  "(@7/d", "cs:\\left@4",  "[@5/d",
                       "cs:\\right@2", "]@3/d", "cs:\\right@0", ")@1/d"};
    QTest::newRow("an unmatched left")
        << "\\left( x" << QStringList{"cs:\\left", "(/d", "sp", "w:x"};
    QTest::newRow("an unmatched right")
        << "x \\right)" << QStringList{"w:x", "sp", "cs:\\right", ")/d"};
    QTest::newRow("a middle outside left and right")
        << "\\middle|" << QStringList{"cs:\\middle", "c:|/d"};
    QTest::newRow("brackets inside left and right stay inside")
        << "(\\left[ ) \\right] )" << QStringList{"(@9", "cs:\\left@6",  "[@7/d", "sp", ")",
                                                  "sp",  "cs:\\right@1", "]@2/d", "sp", ")@0"};
    // The closing brace cuts off the \left inside it, so the \right after it finds no partner.
    QTest::newRow("a brace ends a left inside it")
        << "{\\left(}\\right)"
        << QStringList{"{@3", "cs:\\left", "(/d", "}@0", "cs:\\right", ")/d"};
    QTest::newRow("a brace is no delimiter")
        << "\\left{x}" << QStringList{"cs:\\left", "{@3", "w:x", "}@1"};

    // Text arguments.
    QTest::newRow("text with nested braces")
        << "\\text{a {b} c}" << QStringList{"cs:\\text", "{@9/a", "w:a/t", "sp/t",  "{@6/t",
                                            "w:b/t",     "}@4/t", "sp/t",  "w:c/t", "}@1/a"};
    QTest::newRow("text after white space")
        << "\\textbf \n{is}" << QStringList{"cs:\\textbf", "sp", "{@4/a", "w:is/t", "}@2/a"};
    QTest::newRow("math fonts are not text")
        << "\\mathrm{is}" << QStringList{"cs:\\mathrm", "{@3", "w:is", "}@1"};
    QTest::newRow("an unbraced argument is not prose")
        << "\\text x{y}" << QStringList{"cs:\\text", "sp", "w:x", "{@5", "w:y", "}@3"};
    QTest::newRow("text inside text")
        << "\\text{a \\emph{b}}"
        << QStringList{"cs:\\text", "{@8/a", "w:a/t",  "sp/t", "cs:\\emph/t",
                       "{@7/ta",    "w:b/t", "}@5/ta", "}@1/a"};
    QTest::newRow("math inside text")
        << "\\text{a $x^2$ \\(y\\) b}"
        << QStringList{"cs:\\text", "{@15/a", "w:a/t", "sp/t", "$@8/t",       "w:x",
                       "^",         "c:2/s",  "$@4/t", "sp/t", "cs:\\(@12/t", "w:y",
                       "cs:\\)@10", "sp/t",   "w:b/t", "}@1/a"};
    QTest::newRow("a dollar in math is a character") << "a$b" << QStringList{"w:a", "$", "w:b"};
    QTest::newRow("scripts are characters in text")
        << "\\text{a^b_c}"
        << QStringList{"cs:\\text", "{@7/a", "w:a/t", "c:^/t", "w:b/t", "c:_/t", "w:c/t", "}@1/a"};
    QTest::newRow("options before a framed text")
        << "\\framebox[2cm][l]{ab}"
        << QStringList{"cs:\\framebox", "[@4", "c:2",    "w:cm",   "]@1",  "[@7",
                       "w:l",           "]@5", "{@10/a", "w:ab/t", "}@8/a"};
    QTest::newRow("an unclosed text runs to the end")
        << "\\text{ab" << QStringList{"cs:\\text", "{/a", "w:ab/t"};
    QTest::newRow("empty text") << "\\text{}" << QStringList{"cs:\\text", "{@2/a", "}@1/a"};

    // Scripts.
    QTest::newRow("a braced script")
        << "x_{ab}c" << QStringList{"w:x", "_", "{@4/s", "w:ab/s", "}@2/s", "w:c"};
    // A script takes one character or one group, after any white space. "2" and "a" carry s, while
    // "3" and "b" do not.
    QTest::newRow("a script is one character")
        << "x^ 23 e_ab"
        << QStringList{"w:x", "^", "sp", "c:2/s", "c:3", "sp", "w:e", "_", "w:a/s", "w:b"};
    QTest::newRow("a script command takes its group")
        << "x_\\text{max}{y}" << QStringList{"w:x",    "_",   "cs:\\text/s", "{@5/sa", "w:max/ts",
                                             "}@3/sa", "{@8", "w:y",         "}@6"};

    // The placeholder mark.
    QTest::newRow("slots in and out of text")
        << QString::fromUtf16(u"\\text{a \u20DE} \u20DE")
        << QStringList{"cs:\\text", "{@4/a", "w:a/t", "slot/t", "}@1/a", "slot"};
    QTest::newRow("a slot as a script")
        << QString::fromUtf16(u"x^ \u20DE") << QStringList{"w:x", "^", "slot/s"};
    QTest::newRow("spaces before a slot")
        << QString::fromUtf16(u"a  \u20DE") << QStringList{"w:a", "sp", "slot"};
    QTest::newRow("a lone square stands alone")
        << QString::fromUtf16(u"x\u20DE") << QStringList{"w:x", QString::fromUtf16(u"c:\u20DE")};

    // Characters beyond ASCII.
    QTest::newRow("a surrogate pair is one character")
        << QString::fromUtf16(u"\U0001D465\U0001D466+\U0001F600")
        << QStringList{QString::fromUtf16(u"w:\U0001D465\U0001D466"), "c:+",
                       QString::fromUtf16(u"c:\U0001F600")};
    QTest::newRow("a script of a surrogate pair")
        << QString::fromUtf16(u"x^\U0001D465\U0001D466")
        << QStringList{"w:x", "^", QString::fromUtf16(u"w:\U0001D465/s"),
                       QString::fromUtf16(u"w:\U0001D466")};
    QTest::newRow("a command of a surrogate pair")
        << QString::fromUtf16(u"\\\U0001F600a")
        << QStringList{QString::fromUtf16(u"cs:\\\U0001F600"), "w:a"};
    QTest::newRow("combining marks stay with their letter")
        << QString::fromUtf16(u"e\u0301te 1\u0301")
        << QStringList{QString::fromUtf16(u"w:e\u0301te"), "sp", QString::fromUtf16(u"c:1\u0301")};
    QTest::newRow("apostrophes inside words")
        << QString::fromUtf16(u"don't f' it\u2019s")
        << QStringList{"w:don't", "sp", "w:f", "c:'", "sp", QString::fromUtf16(u"w:it\u2019s")};
}

void TestLatexTokens::tokens() {
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    // Each row is read whole, and the result has to cover the text before its descriptions are
    // compared.
    const QList<LatexToken> read = latexTokens(text);
    checkCover(text, read);
    QCOMPARE(described(text, read), tokens);
}

void TestLatexTokens::paragraphs_data() {
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QStringList>("tokens");

    // Each paragraph's tokens, after a "|".
    QTest::newRow("text across lines")
        << QStringList{"\\text{a", "b} c"}
        << QStringList{"|", "cs:\\text", "{/a", "w:a/t", "|", "w:b/t", "}", "sp", "w:c"};
    QTest::newRow("a script across lines")
        << QStringList{"x_{a", "b}c"}
        << QStringList{"|", "w:x", "_", "{/s", "w:a/s", "|", "w:b/s", "}/s", "w:c"};
    QTest::newRow("math inside text across lines")
        << QStringList{"\\text{$a", "b$ c}"}
        << QStringList{"|",   "cs:\\text", "{/a",  "$/t",   "w:a", "|",
                       "w:b", "$/t",       "sp/t", "w:c/t", "}"};
    QTest::newRow("a script in text across lines")
        << QStringList{"x^{\\text{a", "{b", "}c", "d}e}f"}
        << QStringList{"|",      "w:x",  "^",      "{/s", "cs:\\text/s", "{/sa",   "w:a/ts",
                       "|",      "{/ts", "w:b/ts", "|",   "}/ts",        "w:c/ts", "|",
                       "w:d/ts", "}/s",  "w:e/s",  "}/s", "w:f"};
    // Groups that closed on one line leave nothing open for the next one.
    QTest::newRow("closed groups end with their line")
        << QStringList{"\\text{a} {b}", "c"}
        << QStringList{"|",   "cs:\\text", "{@3/a", "w:a/t", "}@1/a", "sp",
                       "{@7", "w:b",       "}@5",   "|",     "w:c"};
    QTest::newRow("closers with nothing open")
        << QStringList{"}", "x"} << QStringList{"|", "}", "|", "w:x"};
}

void TestLatexTokens::paragraphs() {
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, tokens);
    QStringList read;
    // state starts at kLatexStart, and each call leaves in it what the next paragraph continues
    // from.
    int state = kLatexStart;
    for (const QString& paragraph : paragraphs) {
        read << QStringLiteral("|") << described(paragraph, latexTokens(paragraph, state));
    }
    QCOMPARE(read, tokens);
}

void TestLatexTokens::textCommands_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("text");

    // Only these exact, lower-case names count as text commands. "Text", and prefixes such as
    // "tex" and "textb", do not.
    for (const char* name : {"text", "mbox", "hbox", "fbox", "framebox", "textrm", "textup",
                             "textnormal", "textit", "textbf", "textsf", "texttt", "emph"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char* name : {"mathrm", "mathit", "mathbf", "mathsf", "operatorname", "boxed",
                             "textcolor", "Text", "tex", "textb"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestLatexTokens::textCommands() {
    QFETCH(QString, name);
    QFETCH(bool, text);
    QCOMPARE(isTextCommand(name), text);
    // Its braced argument is prose exactly when it is a text command.
    const QString latex = u'\\' + name + QStringLiteral("{a}");
    // The tokens are command, brace and the word "a", so the word is at index 2.
    QCOMPARE(latexTokens(latex).at(2).has(InText), text);
}

void TestLatexTokens::letterNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("letters");

    QTest::newRow("a command") << "frac" << true;
    QTest::newRow("capitals") << "Delta" << true;
    QTest::newRow("one letter") << "a" << true;
    // A name counts only when it is non-empty and made of ASCII letters. Digits, "@" and accented
    // letters all fail.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a digit") << "x2" << false;
    QTest::newRow("a symbol") << "," << false;
    QTest::newRow("an accented letter") << QString::fromUtf16(u"caf\u00E9") << false;
    QTest::newRow("an at sign") << "make@title" << false;
}

void TestLatexTokens::letterNames() {
    QFETCH(QString, name);
    QFETCH(bool, letters);
    QCOMPARE(isLetterName(name), letters);
}

void TestLatexTokens::longInputs() {
    // Pathological nesting, read in one pass: every closer finds its opener, or that there is
    // none, without searching the openers of other kinds; a reading that searched them would
    // take minutes here.
    const qsizetype many = 500'000;
    // No ")" or "[" appears, so each of the 1,000,000 tokens stays unpaired.
    const QString unmatched = QString(many, u'(') + QString(many, u']');
    const QList<LatexToken> tokens = latexTokens(unmatched);
    QCOMPARE(tokens.size(), 2 * many);
    QVERIFY(std::all_of(tokens.begin(), tokens.end(),
                        [](const LatexToken& token) { return token.partner == kNoPartner; }));

    const qsizetype n = 100'000;
    // The tokens are n braces, \text and its brace, n brackets, \middle and "|", then n closers:
    // 3n + 4 in all. \middle is at index 2n + 2 and the first closer at 2n + 4.
    const QString nested = QString(n, u'{') + QStringLiteral("\\text{") + QString(n, u'[') +
                           QStringLiteral("\\middle|") + QString(n, u'}');
    const QList<LatexToken> deep = latexTokens(nested);
    QCOMPARE(deep.size(), 3 * n + 4);
    QVERIFY(deep.at(2 * n + 2).has(InText));                // \middle, in the text argument
    QCOMPARE(deep.at(2 * n + 2).partner, kNoPartner);       // no \left
    // The first closer pairs with the text argument's brace at n + 1 and leaves the brackets
    // unpaired. The remaining n − 1 closers pair with braces n − 1 down to 1, so the last one
    // pairs with 1 and brace 0 stays unpaired.
    QCOMPARE(deep.at(2 * n + 4).partner, qsizetype(n + 1)); // the text argument closes
    QCOMPARE(deep.back().partner, qsizetype(1));
}

QTEST_GUILESS_MAIN(TestLatexTokens)
#include "tst_latextokens.moc"
