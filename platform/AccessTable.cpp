#include "AccessTable.h"

#include "AccessWire.h"

#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace AccessTable {
namespace {

SourceError fault(SourceError::Fault f, const QStringList& args) {
    return SourceError(f, args, args.join(QLatin1Char(' ')));
}

// An open file with its catalogue read; closed at the end of the scope.
class Handle {
public:
    explicit Handle(const QByteArray& file) : size_(QFileInfo(QFile::decodeName(file)).size()) {
        mdb_ = mdb_open(file.constData(), MDB_NOFLAGS);
        if (!mdb_ || !mdb_read_catalog(mdb_, MDB_ANY))
            throw fault(SourceError::NotAccess, {QFile::decodeName(file)});
    }
    ~Handle() {
        if (mdb_)
            mdb_close(mdb_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    MdbHandle* mdb() const { return mdb_; }

    // The catalogue's entry of the user table `name` (letter case ignored), or null.
    MdbCatalogEntry* tableEntry(const QString& name) const {
        for (guint i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type == MDB_TABLE &&
                QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }

    // Whether every page the table's usage map names lies whole within the file: libmdb
    // reads a page cut short by the file's end as blank rows, without an error.
    bool pagesWithinFile(MdbTableDef* def) const {
        const qint64 pageSize = mdb_->fmt->pg_size;
        const qint64 pages = pageSize > 0 ? size_ / pageSize : 0;
        if (static_cast<qint64>(def->entry->table_pg) >= pages)
            return false;
        gint32 page = 0;
        for (qint64 seen = 0; seen <= pages; ++seen) {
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
    qint64 size_;
};

} // namespace

void probe(const QByteArray& file) {
    const Handle handle(file);
}

std::vector<QByteArray> read(const QByteArray& file, const QString& table, const QString& projectColumn,
                             const QString& project, const QString& orderColumn, const QStringList& columns) {
    const Handle handle(file);
    MdbHandle* mdb = handle.mdb();
    MdbCatalogEntry* entry = handle.tableEntry(table);
    if (!entry)
        throw fault(SourceError::NoTable, {table});
    MdbTableDef* def = mdb_read_table(entry);
    if (!def)
        throw fault(SourceError::Damaged, {table});
    struct Closer {
        MdbTableDef* def;
        ~Closer() { mdb_free_tabledef(def); }
    } closer{def};
    if (!mdb_read_columns(def) || !handle.pagesWithinFile(def))
        throw fault(SourceError::Damaged, {table});

    // Bound columns: the asked ones, then the project and order columns; a column asked
    // twice is bound once (libmdb keeps one buffer per column).
    QStringList wanted = columns;
    wanted << projectColumn << orderColumn;
    QStringList bound;
    std::vector<size_t> slot; // wanted index -> bound buffer
    for (const QString& w : wanted) {
        qsizetype at = -1;
        for (qsizetype b = 0; b < bound.size(); ++b)
            if (bound.at(b).compare(w, Qt::CaseInsensitive) == 0)
                at = b;
        if (at < 0) {
            at = bound.size();
            bound << w;
        }
        slot.push_back(static_cast<size_t>(at));
    }
    std::vector<std::vector<char>> buffers(static_cast<size_t>(bound.size()),
                                           std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(static_cast<size_t>(bound.size()), 0);
    std::vector<int> types(static_cast<size_t>(bound.size()), 0);
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    for (qsizetype i = 0; i < bound.size(); ++i) {
        QByteArray col = bound.at(i).toUtf8();
        const auto k = static_cast<size_t>(i);
        const int n = mdb_bind_column_by_name(def, col.data(), buffers[k].data(), &lengths[k]);
        if (n < 1)
            throw fault(SourceError::NoColumn, {table, bound.at(i)});
        types[k] = static_cast<MdbColumn*>(def->columns->pdata[n - 1])->col_type;
    }

    // The type of a wanted column is the type of its bound buffer.
    auto isWhole = [&](size_t wantedAt) {
        const int type = types[slot[wantedAt]];
        return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
    };
    auto text = [&](size_t wantedAt) {
        const size_t k = slot[wantedAt];
        return QByteArrayView(buffers[k].data(), std::clamp(lengths[k], 0, MDB_BIND_SIZE));
    };
    // A whole number as libmdb writes it (decimal digits); an empty one is missing.
    auto isMissing = [&](size_t wantedAt) { return isWhole(wantedAt) && text(wantedAt).isEmpty(); };
    auto whole = [&](size_t wantedAt) { return std::strtoll(buffers[slot[wantedAt]].data(), nullptr, 10); };

    // Each row is kept as the reader hands it over, with its order value.
    struct Keyed {
        bool missing;
        qint64 number;
        QString text;
        QByteArray encoded;
    };
    std::vector<Keyed> found;
    const auto projectAt = static_cast<size_t>(columns.size());
    const size_t orderAt = projectAt + 1;
    const bool numeric = isWhole(orderAt);
    qint64 fetched = 0;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        ++fetched;
        const QString projectValue = isWhole(projectAt) && !isMissing(projectAt)
                                         ? QString::number(whole(projectAt))
                                         : QString::fromUtf8(text(projectAt));
        if (projectValue.compare(project, Qt::CaseInsensitive) != 0)
            continue;
        Keyed row{isMissing(orderAt), 0, QString(), QByteArray()};
        if (!row.missing) {
            if (numeric)
                row.number = whole(orderAt);
            else
                row.text = QString::fromUtf8(text(orderAt));
        }
        for (size_t k = 0; k < projectAt; ++k) {
            if (isMissing(k))
                AccessWire::appendNull(&row.encoded);
            else if (isWhole(k))
                AccessWire::appendWhole(&row.encoded, whole(k));
            else
                AccessWire::appendText(&row.encoded, text(k));
        }
        found.push_back(std::move(row));
    }
    // libmdb ends a table at a page it cannot take as if the table ended there.
    if (fetched != static_cast<qint64>(def->num_rows))
        throw fault(SourceError::RowsMissing,
                    {table, QString::number(fetched), QString::number(def->num_rows)});

    std::stable_sort(found.begin(), found.end(), [numeric](const Keyed& a, const Keyed& b) {
        // Missing values sort first, as the Access engine orders them.
        if (a.missing || b.missing)
            return a.missing && !b.missing;
        if (numeric)
            return a.number < b.number;
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    std::vector<QByteArray> rows;
    rows.reserve(found.size());
    for (Keyed& k : found)
        rows.push_back(std::move(k.encoded));
    return rows;
}

} // namespace AccessTable
