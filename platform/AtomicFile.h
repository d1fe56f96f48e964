#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file replaced whole or not at all. What is written goes to a temporary file beside the
// target (hidden, ".<name>.mvdjtmp-XXXXXX"); commit() writes it out, syncs it to disk and
// renames it over the target. Until then the earlier file stays as it was, also when a
// write fails or the program is killed. Opening removes the temporary files that ended
// writes of this program left in the folder: a running write holds a lock on its file, so
// only the files of killed writes are taken. A symbolic link is written through.
//
// A file the user named (Target::Chosen) is first checked by OutputGuard: opening fails
// with its refusal as the error string.
class AtomicFile : public QIODevice {
public:
    enum class Target {
        Chosen,  // an export, save or copy to a file the user named
        Program, // one of the program's own files (its settings)
    };

    explicit AtomicFile(const QString& path, Target target = Target::Chosen);
    ~AtomicFile() override; // drops what was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes straight into an existing target when no temporary file can be made beside it
    // (a folder that may not be written, holding a file that may).
    void setDirectWriteFallback(bool on) { directFallback_ = on; }

    // WriteOnly only. False with errorString() set when the file is refused or cannot be made.
    bool open(OpenMode mode) override;
    // Drops what was written; the target stays as it was.
    void close() override;
    bool isSequential() const override { return true; }

    // The file that receives the bytes, for a writer that opens it by name (libxlsxwriter).
    QString writingPath() const;
    // The file that commit() replaces (links followed); set by open().
    const QString& targetPath() const { return target_; }

    // Writes out, syncs and renames over the target. False with errorString() set, and the
    // target unchanged, when any write failed.
    bool commit();

    // `bytes` as the whole new contents of `path`; false with the reason in `error`.
    static bool writeAll(const QString& path, const QByteArray& bytes, Target target, QString* error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool writeOut();
    void drop();

    QString path_;
    QString target_;
    QString temp_; // empty when writing straight into the target
    Target kind_;
    bool directFallback_ = false;
    int fd_ = -1;
    int error_ = 0;
    unsigned targetMode_ = 0; // the permissions of the file replaced (0: none existed)
    QByteArray buffer_;
};
