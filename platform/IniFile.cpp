#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "IniFile.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "Errors.h"
#include "PlatformText.h"

#include <QFile>
#include <QFileInfo>

struct IniFile::Data {
    CSimpleIniA ini{false, false, false};
    bool loaded = false;
    bool present = false;
    bool unreadable = false; // the file exists but cannot be read: never overwrite it
    QString readError;       // why it was not read
    QByteArray bytes;        // the file as last parsed or written
};

namespace {
std::string utf8(const QString& s) {
    return s.toStdString();
}
} // namespace

IniFile::IniFile(const QString& path, TextCodec::Legacy legacy) : path_(path), legacy_(legacy) {}

IniFile::~IniFile() = default;

void IniFile::setLegacy(TextCodec::Legacy legacy) {
    legacy_ = legacy;
    data_.reset();
}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

QString IniFile::readError() const {
    return load().readError;
}

IniFile::Data& IniFile::load(bool forWrite) const {
    if (!data_)
        data_ = std::make_unique<Data>();
    Data& d = *data_;
    if (batching_ && d.loaded)
        return d; // the batch's changes are not on disk yet
    if (snapshots_ > 0 && d.loaded && !forWrite)
        return d;
    // The file is read on every access outside a snapshot (it is small); it is parsed again
    // only when its bytes changed. Time stamps alone miss an edit of the same size within
    // their resolution.
    const bool exists = QFileInfo::exists(path_);
    QByteArray bytes;
    QString why;
    const bool present = exists && BoundedFile::read(path_, maxBytes, &bytes, &why);
    d.unreadable = exists && !present;
    d.readError = d.unreadable ? why : QString();
    if (d.loaded && d.present == present && d.bytes == bytes)
        return d;
    d.ini.Reset();
    d.ini.SetSpaces(false);
    d.loaded = true;
    d.present = present;
    d.bytes = bytes;
    if (!present)
        return d; // a missing or unreadable file reads like an empty one
    const std::string text = utf8(TextCodec::decode(bytes, legacy_));
    d.ini.LoadData(text.data(), text.size());
    return d;
}

void IniFile::save(Data& d) {
    if (d.unreadable) {
        const QString why = d.readError;
        data_.reset();
        throw IoError(PlatformText::text(
            "0370", QStringLiteral("The file %1 was not read (%2), so it is not written either."),
            {path_, why}));
    }
    if (batching_) {
        pending_ = true;
        return;
    }
    std::string out;
    if (d.ini.Save(out, false) < 0)
        throw IoError(
            PlatformText::text("0227", QStringLiteral("Cannot write the file %1: %2"), {path_, QString()}));
    AtomicFile file(path_, AtomicFile::Target::Program);
    file.setDirectWriteFallback(true);
    const auto size = static_cast<qint64>(out.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), size) != size || !file.commit()) {
        data_.reset(); // the parsed copy holds the unwritten change: read the file again next time
        throw IoError(PlatformText::text("0227", QStringLiteral("Cannot write the file %1: %2"),
                                         {path_, file.errorString()}));
    }
    d.present = true;
    d.bytes = QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

IniFile::Batch::Batch(IniFile& ini) : ini_(ini) {
    ini_.load(true);
    ini_.batching_ = true;
    ini_.pending_ = false;
}

IniFile::Batch::~Batch() {
    if (!ini_.batching_)
        return;
    ini_.batching_ = false;
    if (ini_.pending_)
        ini_.data_.reset(); // read the file again: the held-back changes are dropped
    ini_.pending_ = false;
}

IniFile::Snapshot::Snapshot(const IniFile& ini) : ini_(ini) {
    // The outermost snapshot starts from the file as it is now, not from an earlier read.
    if (ini_.snapshots_ == 0)
        ini_.load();
    ++ini_.snapshots_;
}

IniFile::Snapshot::~Snapshot() {
    --ini_.snapshots_;
}

void IniFile::Batch::commit() {
    ini_.batching_ = false;
    if (!ini_.pending_)
        return;
    ini_.pending_ = false;
    ini_.save(*ini_.data_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const char* v = load().ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    return v ? QString::fromUtf8(v).trimmed() : def;
}

bool IniFile::parseInteger(const QString& text, int* value) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("-$")))
        v = -t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    const bool hex = !t.at(0).isDigit() || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
        // Hex values fill the 32 bits: $FFFFFFFF is -1, as in the Windows program.
        *value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    if (v < -2147483648LL || v > 2147483647LL)
        return false;
    *value = static_cast<int>(v);
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    int v = 0;
    return parseInteger(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

namespace {
void setValue(CSimpleIniA& ini, const QString& section, const QString& key, const QString& value) {
    // Values live on one line; a line break would cut the value at the next read.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ini.SetValue(utf8(section).c_str(), utf8(key).c_str(), utf8(flat).c_str());
}
} // namespace

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Data& d = load(true);
    setValue(d.ini, section, key, value);
    save(d);
}

void IniFile::writeStrings(const QList<Entry>& entries) {
    if (entries.isEmpty())
        return;
    Data& d = load(true);
    for (const Entry& e : entries)
        setValue(d.ini, e.section, e.key, e.value);
    save(d);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return load().ini.GetSection(utf8(section).c_str()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return load().ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr) != nullptr;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    CSimpleIniA::TNamesDepend keys;
    load().ini.GetAllKeys(utf8(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& k : keys)
        out << QString::fromUtf8(k.pItem);
    return out;
}

void IniFile::eraseKey(const QString& section, const QString& key) {
    Data& d = load(true);
    if (d.ini.Delete(utf8(section).c_str(), utf8(key).c_str()))
        save(d);
}

void IniFile::eraseSection(const QString& section) {
    Data& d = load(true);
    if (d.ini.Delete(utf8(section).c_str(), nullptr))
        save(d);
}
