#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Access (Jet 4) files read through libmdb, for the reader process (mvdj-mdbread) alone:
// libmdb can crash on a damaged file, and that must end the reader, not the program. Plain
// C++ without Qt, so that the process starts fast.
namespace AccessTable {

// Why a file or table could not be read: an AccessWireFormat::Fault and its arguments.
struct Failure {
    std::uint32_t fault;
    std::vector<std::string> args;
};

// One file, opened with its catalogue read.
class File {
public:
    // Throws Failure (NotAccess).
    explicit File(const std::string& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Every row of `table` with the values of `columns`, encoded as AccessWireFormat's rows
    // (without the row count, which goes to *rowCount). A table is read whole or not at
    // all: a page of it beyond the file's end (Damaged), or fewer rows than the table says
    // it holds (RowsMissing), is refused. Throws Failure.
    std::string read(const std::string& table, const std::vector<std::string>& columns,
                     std::uint32_t* rowCount) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace AccessTable
