#pragma once

#include "TextCodec.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// An INI file read and written key by key, like the Windows profile calls: every
// write reaches the file at once (unless a Batch holds it back), a missing file, section or key gives the
// caller's default, and reading never creates the file. Sections and keys ignore letter case. Files are
// written in UTF-8; a file in the legacy code page is still read correctly.
//
// Each read looks at the file as it is on disk, so that another window's or station's writes are
// seen; a Snapshot makes one use (a dialog's load, a window's texts, the start) read it once.
// Only a regular file of at most maxBytes is read, without waiting: anything else reads as
// empty, with the reason in readError(), and is never written over.
class IniFile {
public:
    // Far beyond any file the program writes (its largest, the window texts, stay below 1 MB).
    static constexpr qint64 maxBytes = qint64(4) << 20;

    explicit IniFile(const QString& path, TextCodec::Legacy legacy = TextCodec::Legacy::Gbk);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return path_; }
    // The code page a file that is not UTF-8 is read in.
    void setLegacy(TextCodec::Legacy legacy);
    bool exists() const;
    // Why the file was not read (too large, not a regular file, not readable); empty when it
    // was read or does not exist.
    QString readError() const;

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, or hexadecimal behind "0x" or "$"; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // An integer; any value but 0 is true. A value that is no integer gives the default.
    bool readBool(const QString& section, const QString& key, bool def) const;

    struct Entry {
        QString section;
        QString key;
        QString value;
    };

    // Each write throws IoError when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    // Writes all the entries at once: the file holds either all of them or none.
    void writeStrings(const QList<Entry>& entries);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sectionKeys(const QString& section) const;
    void eraseKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Holds back the writes made through the file while it lives and writes them all at
    // commit(), in one replacement of the file: it then holds all of them or none. Without
    // commit() they are dropped. Reads during the batch see the held-back values.
    class Batch {
    public:
        explicit Batch(IniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Throws IoError when the file cannot be written.
        void commit();

    private:
        IniFile& ini_;
    };

    // Holds the file as read once while it lives: every read through `ini` sees that copy.
    // Writes still read the file again, reach it at once and leave what they wrote in the copy.
    class Snapshot {
    public:
        explicit Snapshot(const IniFile& ini);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

    private:
        const IniFile& ini_;
    };

    // Parses an integer the way readInteger does.
    static bool parseInteger(const QString& text, int* value);

private:
    struct Data;
    // The parsed file, read again unless a batch or (for a read, not `forWrite`) a snapshot holds it.
    Data& load(bool forWrite = false) const;
    void save(Data& data);

    QString path_;
    TextCodec::Legacy legacy_;
    mutable std::unique_ptr<Data> data_;
    bool batching_ = false;
    bool pending_ = false; // a batch holds changes not yet written
    mutable int snapshots_ = 0;
};
