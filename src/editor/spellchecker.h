// A Hunspell dictionary, with a per-run list of ignored words and a cache of verdicts so that
// re-checking a long expression costs a hash lookup per word.
#pragma once

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace formulox::editor {

class SpellChecker {
public:
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Where Debian installs Hunspell dictionaries.
    static QStringList systemDictionaryDirs();
    // The dictionary for `locale` from the first of `dirs` that has one: the exact locale,
    // then another country of its language, then en_US. Null when there is none.
    static std::unique_ptr<SpellChecker> load(const QStringList& dirs, const QLocale& locale);

    // The dictionary's name, such as "en_US".
    QString language() const { return language_; }
    bool isCorrect(const QString& word);
    // Up to `limit` replacements, best first.
    QStringList suggestions(const QString& word, int limit = 5) const;
    // Accepts `word` for the rest of the run.
    void ignore(const QString& word);

private:
    SpellChecker(std::unique_ptr<Hunspell> dictionary, QString language, bool utf8);
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;

    std::unique_ptr<Hunspell> dictionary_;
    QString language_;
    bool utf8_;
    QHash<QString, bool> verdicts_;
};

} // namespace formulox::editor
