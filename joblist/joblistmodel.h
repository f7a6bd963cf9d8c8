#pragma once

#include "jobentries.h"

#include <QAbstractTableModel>
#include <QStringList>

// The job list itself: the ordered paths to convert, and beside each what the last run made of
// it. Entries are only text; duplicates are allowed and nothing is ever sorted.
class JobListModel : public QAbstractTableModel, public JobEntries
{
    Q_OBJECT

public:
    explicit JobListModel(QObject *parent = nullptr);

    // Counted from 1, as the run reads them.
    int count() const override { return int(m_entries.size()); }
    QString text(int position) const override;

    void append(const QString &path);
    void append(const QStringList &paths);
    void removeAt(int position);
    void clear();
    // Exchanges the texts of two entries.
    void swap(int first, int second);
    const QStringList &entries() const { return m_entries; }

    // The status column: "Waiting", "Converting", "Done, 3 pages", "Failed: ...", "Stopped".
    void setStatus(int position, const QString &status);
    QString status(int position) const { return m_statuses.value(position - 1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // The path's cell unless a column is named.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override
    {
        return QAbstractTableModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setHeader(const QString &header);

private:
    QStringList m_entries;
    QStringList m_statuses; // one per entry, moving with it
    QString m_header;
};
