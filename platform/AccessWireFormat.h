#pragma once

#include <cstdint>

// The format in which the Access reader process (mvdj-mdbread) answers, shared by the reader
// (plain C++, so that it starts fast) and the program's side (AccessWire). Integers are
// big-endian; a text is its length (32 bits) and its UTF-8 bytes.
//
//   answer   = size(64) message                       (size: the bytes of the message)
//   message  = Begin kind body End                    (kind: 8 bits)
//   rows     = columns(32) rows(32) { value }          (rows × columns values, row by row;
//                                                      the opening's answer has no column)
//   value    = Null | Text text | Whole int64          (tag: 8 bits)
//   failure  = fault(32) count(32) { text }            (the fault's arguments)
namespace AccessWireFormat {

constexpr std::uint32_t Begin = 0x4d444257; // "MDBW"
constexpr std::uint32_t End = 0x454e4457;   // "ENDW"

enum Kind : std::uint8_t { RowsMessage = 1, FailureMessage = 2 };
enum Tag : std::uint8_t { Null = 0, Text = 1, Whole = 2 };

// Why the reader could not hand the table over.
enum Fault : std::uint32_t {
    NotAccess = 0,   // file: no Access file, or its catalogue cannot be read
    NoTable = 1,     // table
    NoColumn = 2,    // table, column
    Damaged = 3,     // table: a page of it beyond the file's end, or its definition unreadable
    RowsMissing = 4, // table, rows read, rows the table says it holds
};

} // namespace AccessWireFormat
