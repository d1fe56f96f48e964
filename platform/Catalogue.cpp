#include "Catalogue.h"

#include "Format.h"
#include "IniFile.h"
#include "MsgCipher.h"
#include "TextCodec.h"

namespace {

const Catalogue*& programCatalogue() {
    static const Catalogue* catalogue = nullptr;
    return catalogue;
}

} // namespace

Catalogue::Catalogue() {
    programCatalogue() = this;
}

Catalogue::~Catalogue() {
    if (programCatalogue() == this)
        programCatalogue() = nullptr;
}

const Catalogue* Catalogue::program() {
    return programCatalogue();
}

QByteArray Catalogue::keyOf(const IniFile& settings) {
    const QString key = settings.readString(QStringLiteral("Setup"), QStringLiteral("CatalogueKey"));
    return key.isEmpty() ? QByteArray(MsgCipher::DefaultKey) : key.toLatin1();
}

void Catalogue::LoadMessages(const QString& appPath, const QString& language, const QByteArray& key) {
    texts_.clear();
    const TextCodec::Legacy legacy = TextCodec::legacyOf(language);
    const IniFile file(appPath + QStringLiteral("djmsg_") + language + QStringLiteral(".ini"), legacy);
    // The thousand codes are looked up in one reading of the file.
    const IniFile::Snapshot once(file);
    loadError_ = file.readError();
    auto load = [&](const QString& section, const QString& code) {
        const QString value = file.readString(section, code);
        if (value.isEmpty())
            return;
        QByteArray bytes;
        if (!MsgCipher::decrypt(value, key, &bytes)) {
            qWarning("message %s: the value is not well formed; skipped", qPrintable(code));
            return;
        }
        texts_.insert(code, TextCodec::decode(bytes, legacy));
    };
    for (int i = 1; i <= 20; ++i)
        load(QStringLiteral("dialogue"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    // The given texts end at "0300"; the program's own texts follow them.
    for (int i = 1; i <= 999; ++i)
        load(QStringLiteral("msg"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
}

QString Catalogue::GetMsg(const QString& code) const {
    return texts_.value(code, code);
}

QString Catalogue::FormatMsg(const QString& code, const QStringList& args) const {
    return Format(GetMsg(code), args);
}

QString CatalogueText(const QString& code, const QStringList& args) {
    const Catalogue* catalogue = Catalogue::program();
    if (!catalogue)
        return QStringList(QStringList{code} + args).join(QLatin1Char(' '));
    return args.isEmpty() ? catalogue->GetMsg(code) : catalogue->FormatMsg(code, args);
}
