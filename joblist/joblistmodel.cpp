/*
 * Keeps two parallel lists of equal length, paths and statuses, and tells attached views of each
 * change through the model's signals. Public positions count from 1 and model rows from 0, so each
 * method subtracts one before it touches the lists. Column 0 shows the path and column 1 the
 * status. Positions out of range are ignored.
 */
#include "joblistmodel.h"

JobListModel::JobListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QString JobListModel::text(int position) const
{
    // value() gives an empty string for any position outside the list, 0 included.
    return m_entries.value(position - 1);
}

void JobListModel::append(const QString &path)
{
    append(QStringList{path});
}

void JobListModel::append(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const int first = count();
    // Appending three paths to a list of five announces rows 5 to 7.
    beginInsertRows({}, first, first + int(paths.size()) - 1);
    m_entries.append(paths);
    // New entries get empty statuses, which keeps both lists the same length.
    m_statuses.resize(m_entries.size());
    endInsertRows();
}

void JobListModel::removeAt(int position)
{
    if (position < 1 || position > count())
        return;
    beginRemoveRows({}, position - 1, position - 1);
    m_entries.removeAt(position - 1);
    m_statuses.removeAt(position - 1);
    endRemoveRows();
}

void JobListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    m_statuses.clear();
    endResetModel();
}

void JobListModel::swap(int first, int second)
{
    if (first < 1 || second < 1 || first > count() || second > count() || first == second)
        return;
    m_entries.swapItemsAt(first - 1, second - 1);
    m_statuses.swapItemsAt(first - 1, second - 1);
    // The path and the status both move, so each row is signalled across columns 0 to 1.
    emit dataChanged(index(first - 1, 0), index(first - 1, 1));
    emit dataChanged(index(second - 1, 0), index(second - 1, 1));
}

int JobListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int JobListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

void JobListModel::setStatus(int position, const QString &status)
{
    if (position < 1 || position > count())
        return;
    m_statuses[position - 1] = status;
    emit dataChanged(index(position - 1, 1), index(position - 1, 1));
}

QVariant JobListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return index.column() == 0 ? m_entries.at(index.row()) : m_statuses.at(index.row());
}

QVariant JobListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return m_header;
    return section == 1 ? QStringLiteral("Status") : QVariant();
}

void JobListModel::setHeader(const QString &header)
{
    m_header = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}
