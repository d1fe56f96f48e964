#pragma once

#include <QMap>
#include <QString>

// A data-link file (.udl): "[oledb]", a comment line and one init string
// "Provider=...;Data Source=...;...". Stored as UTF-16 with a BOM by Windows; UTF-8 is read too.
struct DataLink {
    QString provider;
    QString dataSource;
    QString password;
    QMap<QString, QString> properties; // every property, keys in lower case

    bool isSqlite() const;
    bool isJet() const;

    // Parses an init string. Values may be quoted with " or '; keys ignore case.
    static bool parseInitString(const QString& init, DataLink* out, QString* error);
    // Reads a .udl file. On failure returns false with a message naming the fault.
    static bool read(const QString& path, DataLink* out, QString* error);
    // Writes a .udl file as Windows does (UTF-16 LE with BOM). Throws IoError.
    static void write(const QString& path, const DataLink& link);
    QString initString() const;
};
