#pragma once

#include "jobentries.h"

#include <QAbstractListModel>
#include <QStringList>

// The job list itself: the ordered paths to convert, shown in one column. Entries are only text;
// duplicates are allowed and nothing is ever sorted.
class JobListModel : public QAbstractListModel, public JobEntries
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

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setHeader(const QString &header);

private:
    QStringList m_entries;
    QString m_header;
};
