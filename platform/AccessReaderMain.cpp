// mvdj-mdbread FILE
//
// The program's reader of Access (Jet 4) files. It opens the file and reads its catalogue,
// and says so; then it reads one request a line from its standard input, a table and the
// columns to read (separated by tabs), and answers with every row of that table. Answers go
// to its standard output in the format of AccessWireFormat.h; the end of the input ends it.
// The program runs it for every Access source, so that a damaged file that crashes libmdb
// ends this process, never the program.

#include "AccessTable.h"
#include "AccessWireFormat.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace AccessWireFormat;

void appendBigEndian(std::string* to, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Writes one answer: its size, then the message.
bool send(Kind kind, const std::string& body, const std::string& rows = std::string()) {
    std::string head;
    appendBigEndian(&head, 4 + 1 + body.size() + rows.size() + 4, 8);
    appendBigEndian(&head, Begin, 4);
    head.push_back(static_cast<char>(kind));
    head += body;
    std::string end;
    appendBigEndian(&end, End, 4);
    return std::fwrite(head.data(), 1, head.size(), stdout) == head.size() &&
           std::fwrite(rows.data(), 1, rows.size(), stdout) == rows.size() &&
           std::fwrite(end.data(), 1, end.size(), stdout) == end.size() && std::fflush(stdout) == 0;
}

bool sendRows(std::size_t columns, std::uint32_t rowCount, const std::string& rows) {
    std::string body;
    appendBigEndian(&body, columns, 4);
    appendBigEndian(&body, rowCount, 4);
    return send(RowsMessage, body, rows);
}

bool sendFailure(const AccessTable::Failure& failure) {
    std::string body;
    appendBigEndian(&body, failure.fault, 4);
    appendBigEndian(&body, failure.args.size(), 4);
    for (const std::string& a : failure.args) {
        appendBigEndian(&body, a.size(), 4);
        body += a;
    }
    return send(FailureMessage, body);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

bool readLine(std::string* line) {
    line->clear();
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        line->push_back(static_cast<char>(c));
    return c != EOF || !line->empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mvdj-mdbread FILE (requests on standard input)\n", stderr);
        return 2;
    }
    std::unique_ptr<AccessTable::File> file;
    try {
        file = std::make_unique<AccessTable::File>(argv[1]);
    } catch (const AccessTable::Failure& f) {
        _exit(sendFailure(f) ? 1 : 3);
    }
    bool written = sendRows(0, 0, std::string());
    std::string line;
    while (written && readLine(&line)) {
        const std::vector<std::string> request = fields(line);
        const std::vector<std::string> columns(request.begin() + 1, request.end());
        try {
            std::uint32_t rowCount = 0;
            const std::string rows = file->read(request.front(), columns, &rowCount);
            written = sendRows(columns.size(), rowCount, rows);
        } catch (const AccessTable::Failure& f) {
            written = sendFailure(f);
        }
    }
    // Ends at once: everything is handed over, and what libmdb holds goes with the process.
    _exit(written ? 0 : 3);
}
