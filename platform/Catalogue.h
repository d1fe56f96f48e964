#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class IniFile;

// The message catalogue: every text a user reads in a box, a hint or an error, by its code
// (captions "001".."020", texts "0001".."0999"), read from the enciphered file
// djmsg_<language>.ini of the program folder and kept in memory. Every text of the program,
// those of the platform layer and the report preview included, is looked up here.
//
// The program's catalogue is the one made last that still lives (the data module's); rules
// and their tests make their own.
class Catalogue {
public:
    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // The program's catalogue; null while there is none.
    static const Catalogue* program();

    // The key the catalogue files are enciphered with: the setting [Setup] CatalogueKey of
    // the start-up settings, the built-in key without it.
    static QByteArray keyOf(const IniFile& settings);

    // Reads djmsg_<language>.ini of the program folder `appPath` (ending with "/"), replacing
    // the texts held. A missing file leaves the catalogue empty; a value that is not well
    // formed is skipped. Text that is not UTF-8 is read in the language's code page.
    void LoadMessages(const QString& appPath, const QString& language, const QByteArray& key);
    // Why the last load found a file it did not read (IniFile::readError); empty otherwise.
    const QString& loadError() const { return loadError_; }

    // The text of `code`, or the code itself when the catalogue has none.
    QString GetMsg(const QString& code) const;
    // GetMsg(code) filled with `args` (FormatError for a pattern asking for more).
    QString FormatMsg(const QString& code, const QStringList& args) const;
    int size() const { return static_cast<int>(texts_.size()); }

    // Tests: the text of `code` replaced, as a damaged catalogue file would give it.
    void setMessageForTests(const QString& code, const QString& text) { texts_.insert(code, text); }

private:
    QHash<QString, QString> texts_;
    QString loadError_;
};

// The program catalogue's text of `code` filled with `args` (FormatError for a pattern asking
// for more). Without a catalogue (rules run on their own) the code followed by the values.
QString CatalogueText(const QString& code, const QStringList& args = {});
