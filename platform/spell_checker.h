// The spell checker: Hunspell with one of the dictionaries the system
// installs (/usr/share/hunspell, the hunspell-* packages), for the user's
// language where one is installed, else American English, else the first
// one found.
//
// Words the user tells it to ignore are kept per spelling document (a tag
// each canvas asks for once), as long as the program runs.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <memory>
#include <set>

class Hunspell;

namespace moldra {

class SpellChecker {
public:
    // A word of a text: where it starts and how long it is (0: none).
    struct WordRange {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const WordRange&) const = default;
    };

    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The program's checker, made on first use.
    static SpellChecker& shared();

    // Loads the dictionary of a language ("en_US") from the system's
    // dictionary folders; false when none is installed (the checker then
    // finds no misspelt word).
    bool setLanguage(const QString& language);
    QString language() const { return language_; }
    bool isAvailable() const { return hunspell_ != nullptr; }
    // Drops the dictionary: the checker then has none, as where none is
    // installed (setLanguage loads one again).
    void unloadDictionary();

    int uniqueSpellDocumentTag() { return ++lastTag_; }
    void closeSpellDocumentWithTag(int tag) { ignored_.erase(tag); }

    // The first misspelt word that starts at or after `from`, not wrapping
    // round; length 0 when there is none.
    WordRange checkSpellingOfStringStartingAt(QStringView text, qsizetype from, int tag) const;
    bool isCorrect(const QString& word, int tag) const;
    void ignoreWordInSpellDocumentWithTag(const QString& word, int tag);
    QStringList guessesForWord(const QString& word) const;

private:
    std::unique_ptr<Hunspell> hunspell_;
    QString language_;
    int lastTag_ = 0;
    std::map<int, std::set<QString>> ignored_;
};

} // namespace moldra
