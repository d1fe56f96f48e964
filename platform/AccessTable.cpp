#include "AccessTable.h"

#include "AccessWireFormat.h"

#include <mdbtools.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace AccessTable {
namespace {

using namespace AccessWireFormat;

void appendBigEndian(std::string* to, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

// An open file with its catalogue read; closed with the File.
class File::Handle {
public:
    explicit Handle(const std::string& file) {
        struct stat info {};
        size_ = ::stat(file.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
        mdb_ = mdb_open(file.c_str(), MDB_NOFLAGS);
        if (!mdb_ || !mdb_read_catalog(mdb_, MDB_ANY))
            throw Failure{NotAccess, {file}};
    }
    ~Handle() {
        if (mdb_)
            mdb_close(mdb_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    MdbHandle* mdb() const { return mdb_; }

    // The catalogue's entry of the user table `name` (ASCII letter case ignored), or null.
    MdbCatalogEntry* tableEntry(const std::string& name) const {
        for (guint i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type == MDB_TABLE && g_ascii_strcasecmp(entry->object_name, name.c_str()) == 0)
                return entry;
        }
        return nullptr;
    }

    // Whether every page the table's usage map names lies whole within the file: libmdb
    // reads a page cut short by the file's end as blank rows, without an error.
    bool pagesWithinFile(MdbTableDef* def) const {
        const std::int64_t pageSize = mdb_->fmt->pg_size;
        const std::int64_t pages = pageSize > 0 ? size_ / pageSize : 0;
        if (static_cast<std::int64_t>(def->entry->table_pg) >= pages)
            return false;
        gint32 page = 0;
        for (std::int64_t seen = 0; seen <= pages; ++seen) {
            page = mdb_map_find_next(mdb_, def->usage_map, static_cast<unsigned int>(def->map_sz),
                                     static_cast<guint32>(page));
            // 0 ends the map; -1 is a map libmdb does not know, read by a scan of the file
            // (a short read there ends the rows early, which the row count tells).
            if (page <= 0)
                return true;
            if (page >= pages)
                return false;
        }
        return false; // more pages named than the file holds
    }

private:
    MdbHandle* mdb_ = nullptr;
    std::int64_t size_ = 0;
};

File::File(const std::string& path) : handle_(std::make_unique<Handle>(path)) {}

File::~File() = default;

std::string File::read(const std::string& table, const std::vector<std::string>& columns,
                       std::uint32_t* rowCount) const {
    const Handle& handle = *handle_;
    MdbHandle* mdb = handle.mdb();
    MdbCatalogEntry* entry = handle.tableEntry(table);
    if (!entry)
        throw Failure{NoTable, {table}};
    MdbTableDef* def = mdb_read_table(entry);
    if (!def)
        throw Failure{Damaged, {table}};
    struct Closer {
        MdbTableDef* def;
        ~Closer() { mdb_free_tabledef(def); }
    } closer{def};
    if (!mdb_read_columns(def) || !handle.pagesWithinFile(def))
        throw Failure{Damaged, {table}};

    // One buffer a column (the program asks for each column once).
    const size_t n = columns.size();
    std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(n, 0);
    std::vector<bool> whole(n, false);
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    for (size_t k = 0; k < n; ++k) {
        std::string name = columns[k];
        const int at = mdb_bind_column_by_name(def, name.data(), buffers[k].data(), &lengths[k]);
        if (at < 1)
            throw Failure{NoColumn, {table, columns[k]}};
        const int type = static_cast<MdbColumn*>(def->columns->pdata[at - 1])->col_type;
        whole[k] = type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
    }

    std::string rows;
    std::uint32_t fetched = 0;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        ++fetched;
        for (size_t k = 0; k < n; ++k) {
            const char* text = buffers[k].data();
            const auto length = static_cast<size_t>(std::clamp(lengths[k], 0, MDB_BIND_SIZE));
            if (whole[k] && length == 0) {
                rows.push_back(static_cast<char>(Null));
            } else if (whole[k]) {
                rows.push_back(static_cast<char>(Whole));
                appendBigEndian(&rows, static_cast<std::uint64_t>(std::strtoll(text, nullptr, 10)), 8);
            } else {
                rows.push_back(static_cast<char>(Text));
                appendBigEndian(&rows, length, 4);
                rows.append(text, length);
            }
        }
    }
    // libmdb ends a table at a page it cannot take as if the table ended there.
    if (fetched != def->num_rows)
        throw Failure{RowsMissing, {table, std::to_string(fetched), std::to_string(def->num_rows)}};
    *rowCount = fetched;
    return rows;
}

} // namespace AccessTable
