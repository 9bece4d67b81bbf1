/*
 * Finds a Hunspell dictionary's .aff and .dic files for a locale, opens them and answers spelling
 * queries through them. load() is the only public way to build a SpellChecker: it picks the files
 * with findDictionary(), refuses dictionaries that are neither UTF-8 nor ISO-8859-1, and records
 * which of the two applies. encode() and decode() use that to convert words to and from the
 * dictionary's bytes. isCorrect() and ignore() share one hash of verdicts, so a word already
 * checked and an ignored word are both answered without asking Hunspell.
 */
#include "editor/spellchecker.h"

#include <QDir>
#include <QFileInfo>
#include <hunspell.hxx>

namespace formulox::editor {
namespace {

struct Candidate {
    QString aff;
    QString dic;
    QString name;
};

// For de_AT with dirs A and B the order is A/de_AT, A/de_* by name, B/de_AT, B/de_*, then A/en_US
// and B/en_US; en_US is tried only when no directory has the language.
std::optional<Candidate> findDictionary(const QStringList& dirs, const QLocale& locale) {
    const QString exact = locale.name(); // such as "de_DE"
    const QString language = exact.section(u'_', 0, 0);
    // A name counts only when both files exist; an .aff found by the listing without its .dic is
    // passed over.
    const auto at = [](const QDir& dir, const QString& name) -> std::optional<Candidate> {
        const QString aff = dir.filePath(name + QStringLiteral(".aff"));
        const QString dic = dir.filePath(name + QStringLiteral(".dic"));
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic))
            return Candidate{aff, dic, name};
        return std::nullopt;
    };
    for (const QString& path : dirs) {
        const QDir dir(path);
        if (auto found = at(dir, exact))
            return found;
        const QStringList sameLanguage =
            dir.entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
        for (const QString& file : sameLanguage) {
            // completeBaseName() drops only the last suffix, so "de_CH.aff" gives "de_CH".
            if (auto found = at(dir, QFileInfo(file).completeBaseName()))
                return found;
        }
    }
    for (const QString& path : dirs) {
        if (auto found = at(QDir(path), QStringLiteral("en_US")))
            return found;
    }
    return std::nullopt;
}

} // namespace

SpellChecker::SpellChecker(std::unique_ptr<Hunspell> dictionary, QString language, bool utf8)
    : dictionary_(std::move(dictionary)), language_(std::move(language)), utf8_(utf8) {}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::systemDictionaryDirs() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

std::unique_ptr<SpellChecker> SpellChecker::load(const QStringList& dirs, const QLocale& locale) {
    const std::optional<Candidate> found = findDictionary(dirs, locale);
    if (!found)
        return nullptr;
    auto dictionary = std::make_unique<Hunspell>(QFile::encodeName(found->aff).constData(),
                                                 QFile::encodeName(found->dic).constData());
    // Normalises the dictionary's encoding name: "utf-8" becomes "UTF8" and "ISO-8859-1" becomes
    // "ISO88591".
    const QString encoding =
        QString::fromStdString(dictionary->get_dict_encoding()).toUpper().remove(u'-');
    const bool utf8 = encoding == u"UTF8";
    // Without a converter for other encodings, only UTF-8 and Latin-1 dictionaries are usable.
    if (!utf8 && encoding != u"ISO88591")
        return nullptr;
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<SpellChecker>(
        new SpellChecker(std::move(dictionary), found->name, utf8));
}

std::string SpellChecker::encode(const QString& word) const {
    return utf8_ ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string& word) const {
    return utf8_ ? QString::fromStdString(word)
                 : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

// A cached verdict, one set by ignore() included, is returned without asking Hunspell.
bool SpellChecker::isCorrect(const QString& word) {
    const auto known = verdicts_.constFind(word);
    if (known != verdicts_.constEnd())
        return *known;
    // A word the dictionary's encoding cannot hold cannot be judged; leave it alone.
    const bool representable =
        utf8_ || std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 256; });
    const bool correct = !representable || dictionary_->spell(encode(word));
    verdicts_.insert(word, correct);
    return correct;
}

// Hunspell's order is kept and the list is cut at `limit`: a limit of 0 gives an empty list, and a
// negative one gives every suggestion.
QStringList SpellChecker::suggestions(const QString& word, int limit) const {
    QStringList result;
    for (const std::string& suggestion : dictionary_->suggest(encode(word))) {
        if (result.size() == limit)
            break;
        result.append(decode(suggestion));
    }
    return result;
}

// Overwrites a cached false verdict too; the word is accepted by later isCorrect() calls, while
// Hunspell's own dictionary is left as it is.
void SpellChecker::ignore(const QString& word) {
    verdicts_.insert(word, true);
}

} // namespace formulox::editor
