// mvdj-mdbread FILE [TABLE PROJECT-COLUMN PROJECT ORDER-COLUMN COLUMN...]
//
// The program's reader of Access (Jet 4) files. With the file alone it opens the file and
// reads its catalogue; with a table it reads that table's rows of one project. It writes
// the rows, or why it could not read them, to its standard output as AccessWire says. The
// program runs it for every Access read, so that a damaged file that crashes libmdb ends
// this process, never the program.

#include "AccessTable.h"
#include "AccessWire.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

QString arg(char** argv, int i) {
    return QString::fromLocal8Bit(argv[i]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc < 7) {
        std::fputs("usage: mvdj-mdbread FILE [TABLE PROJECT-COLUMN PROJECT ORDER-COLUMN COLUMN...]\n",
                   stderr);
        return 2;
    }
    const QByteArray file(argv[1]);
    QByteArray message;
    int status = 0;
    try {
        QStringList columns;
        std::vector<QByteArray> rows;
        if (argc == 2) {
            AccessTable::probe(file);
        } else {
            for (int i = 6; i < argc; ++i)
                columns << arg(argv, i);
            rows = AccessTable::read(file, arg(argv, 2), arg(argv, 3), arg(argv, 4), arg(argv, 5), columns);
        }
        message = AccessWire::rowsMessage(columns, rows);
    } catch (const SourceError& e) {
        message = AccessWire::failureMessage(e.fault, e.args);
        status = 1;
    }
    const bool written = std::fwrite(message.constData(), 1, static_cast<size_t>(message.size()), stdout) ==
                             static_cast<size_t>(message.size()) &&
                         std::fflush(stdout) == 0;
    // Ends at once: the process has handed everything over, and what libmdb holds goes with it.
    _exit(written ? status : 3);
}
