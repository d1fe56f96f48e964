#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QTableView;

// The footer row of a grid: summaries of the listed rows, each under its column, or of the
// whole statement where the grid lists only its first rows.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    enum Kind { Count, Sum };
    // The view's model must be set: the footer follows its rows.
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    // `format` in the manner of FormatFloat: literal text, then the number pattern
    // ("Count:0", "0.00", "#,##0"). Summaries are keyed by the model column they sit under.
    // A count with `counts` set counts only the listed rows whose value under the column it
    // accepts.
    using CountsRow = std::function<bool(const QVariant& value)>;
    void addSummary(int column, Kind kind, const QString& format, CountsRow counts = {});
    void clearSummaries();
    // The text shown under a column (empty when it has no summary).
    QString text(int column) const;
    // How the summary under a column stands: as the column's values, a sum on the right and a
    // count on the left while there are none.
    Qt::Alignment alignment(int column) const;

    static QString formatNumber(const QString& format, double value);

    // The grid lists the first `listed` of the `inAll` rows of its statement: the summaries
    // given in `totals` (by column) show those totals of the whole statement, the others count
    // the listed rows, and a line under them says which. `inAll` no larger than `listed`: the
    // grid lists every row and the summaries count them.
    void setWhole(qint64 listed, qint64 inAll, const QHash<int, double>& totals);
    // The line under the summaries; empty while the grid lists every row.
    QString note() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Summary {
        int column;
        Kind kind;
        QString format;
        CountsRow counts;
    };
    void fitHeight();
    QTableView* view_;
    QList<Summary> summaries_;
    qint64 listed_ = 0;
    qint64 inAll_ = 0;
    QHash<int, double> totals_;
};
