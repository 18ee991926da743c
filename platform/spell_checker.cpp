/*
 * Looks up Hunspell dictionary pairs on disk, splits text into words with Qt's boundary finder and
 * asks Hunspell about each one. A word passes through the ignored list of its tag before it is
 * converted to the dictionary's encoding and checked. Without a dictionary every word counts as
 * correct and there are no guesses.
 */
#include "platform/spell_checker.h"

#include "platform/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell/hunspell.hxx>

namespace moldra {

namespace {

const char* const dictionaryFolders[] = { "/usr/share/hunspell", "/usr/share/myspell/dicts", "/usr/share/myspell" };

// The .aff and .dic files of a language, or empty strings.
std::pair<QString, QString> dictionaryFiles(const QString& language)
{
    // A language name reaches a file name only as letters, digits and "_".
    for (const QChar c : language) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return {};
    }
    // The first folder that holds both files wins; a .aff in one folder is not paired with a .dic
    // in another.
    for (const char* folder : dictionaryFolders) {
        const QString stem = QString::fromLatin1(folder) + u'/' + language;
        if (QFileInfo(stem + QStringLiteral(".aff")).isFile() && QFileInfo(stem + QStringLiteral(".dic")).isFile())
            return { stem + QStringLiteral(".aff"), stem + QStringLiteral(".dic") };
    }
    return {};
}

QString firstInstalledLanguage()
{
    for (const char* folder : dictionaryFolders) {
        const QStringList dictionaries = QDir(QString::fromLatin1(folder)).entryList({ QStringLiteral("*.dic") }, QDir::Files, QDir::Name);
        for (const QString& name : dictionaries) {
            // "de_DE.dic" gives "de_DE". Looking it up again passes over a .dic without its .aff,
            // or with a name that dictionaryFiles refuses.
            const QString language = QFileInfo(name).completeBaseName();
            if (!dictionaryFiles(language).first.isEmpty())
                return language;
        }
    }
    return QString();
}

// A stretch the word breaker calls a word that holds a letter.
bool isWord(QStringView text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

SpellChecker& SpellChecker::shared()
{
    // The checker is allocated once and not deleted, so it can still be used while other static
    // objects are destroyed at exit.
    static SpellChecker* checker = [] {
        auto* made = new SpellChecker;
        const QString user = QLocale::system().name();
        if (!made->setLanguage(user) && !made->setLanguage(QStringLiteral("en_US")))
            made->setLanguage(firstInstalledLanguage());
        if (!made->isAvailable())
            qCWarning(lcApp) << "No spelling dictionary is installed";
        return made;
    }();
    return *checker;
}

bool SpellChecker::setLanguage(const QString& language)
{
    const auto [aff, dic] = dictionaryFiles(language);
    // A failed call leaves the dictionary and language loaded before it in place.
    if (aff.isEmpty())
        return false;
    hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    language_ = language;
    return true;
}

void SpellChecker::unloadDictionary()
{
    hunspell_.reset();
    language_.clear();
}

bool SpellChecker::isCorrect(const QString& word, int tag) const
{
    if (!hunspell_)
        return true;
    // The match is exact, case included, and counts for this tag alone. Using find avoids creating
    // an empty set for a tag that ignores nothing.
    if (auto it = ignored_.find(tag); it != ignored_.end() && it->second.count(word))
        return true;
    // Hunspell compares bytes in the encoding its dictionary names; UTF-8 is used where Qt has no
    // converter for that name.
    QStringEncoder encoder(hunspell_->get_dict_encoding().c_str());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    const QByteArray bytes = encoder.encode(word);
    return hunspell_->spell(std::string(bytes.constData(), std::size_t(bytes.size())));
}

SpellChecker::WordRange SpellChecker::checkSpellingOfStringStartingAt(QStringView text, qsizetype from, int tag) const
{
    if (!hunspell_ || from >= text.size())
        return {};
    const QString copy = text.toString();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, copy);
    words.setPosition(std::max<qsizetype>(0, from));
    // A start inside a word skips the rest of that word. In "teh cat" from 1, the finder moves to
    // 3, passes the space and first checks "cat" at 4.
    if (!words.isAtBoundary())
        words.toNextBoundary();
    qsizetype start = words.position();
    while (start >= 0 && start < copy.size()) {
        const qsizetype end = words.toNextBoundary();
        if (end < 0)
            break;
        const QStringView word = QStringView(copy).mid(start, end - start);
        // The finder now stands at `end`, so EndOfItem tells that the stretch just passed was a
        // word and not a space or punctuation. isWord then drops stretches such as "2024".
        if ((words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) && isWord(word)
            && !isCorrect(word.toString(), tag))
            return { start, end - start };
        start = end;
    }
    return {};
}

void SpellChecker::ignoreWordInSpellDocumentWithTag(const QString& word, int tag)
{
    if (!word.isEmpty())
        ignored_[tag].insert(word);
}

QStringList SpellChecker::guessesForWord(const QString& word) const
{
    QStringList guesses;
    if (!hunspell_ || word.isEmpty())
        return guesses;
    QStringEncoder encoder(hunspell_->get_dict_encoding().c_str());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    // Guesses come back as bytes in the dictionary's encoding, so they are decoded with the same
    // name and fallback as the word was encoded.
    QStringDecoder decoder(hunspell_->get_dict_encoding().c_str());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QByteArray bytes = encoder.encode(word);
    for (const std::string& guess : hunspell_->suggest(std::string(bytes.constData(), std::size_t(bytes.size()))))
        guesses.append(decoder.decode(QByteArray::fromStdString(guess)));
    return guesses;
}

} // namespace moldra
