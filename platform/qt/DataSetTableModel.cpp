/*
 * Serves a dataset's cells to a Qt view through a RowFilter that maps shown rows to dataset record
 * numbers. Each cell is made into text only when the view asks for it, either by the column's own
 * displayText or from the dataset field found for that column. fetchPage grows the rows: MoreRows
 * reads more records, the filter takes the new ones, and the view is told which range was
 * appended.
 */
#include "platform/qt/DataSetTableModel.h"

namespace consumidor::platform::qt {

namespace {

// Gives one dataset field index per search column, in column order, so fields_[i] belongs to
// columns_[i].
std::vector<int> fieldsOf(const core::DataSet& data, const std::vector<SearchColumn>& columns) {
    std::vector<int> fields;
    for (const SearchColumn& c : columns) {
        fields.push_back(data.fieldIndex(c.field));
    }
    return fields;
}

}  // namespace

// fields_ is declared before filter_, so it is filled before filter_ is built from it. The dataset
// and columns are held by reference and must outlive the model.
DataSetTableModel::DataSetTableModel(const core::DataSet& dataSet,
                                     const std::vector<SearchColumn>& columns,
                                     core::MoreRows* moreRows)
    : data_(dataSet),
      columns_(columns),
      fields_(fieldsOf(dataSet, columns)),
      filter_(dataSet, fields_),
      more_(moreRows) {}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : filter_.rowCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return cellText(filter_.recNoAt(index.row()), index.column());
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return QString::fromStdString(columns_[section].caption);
}

bool DataSetTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !allFetched() && !fetchError_;
}

void DataSetTableModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) {
        fetchPage(kSearchPageRows);
    }
}

void DataSetTableModel::fetchPage(std::size_t rows) {
    if (allFetched() || fetchError_) {
        return;
    }
    try {
        more_->fetchMore(rows);
    } catch (...) {
        // Rows that arrived before the failure are still taken, because the code below runs either
        // way, while canFetchMore stays false from now on.
        fetchError_ = std::current_exception();
    }
    const int arrived = data_.recordCount();
    const std::vector<int> matches = filter_.matchesUpTo(arrived);
    const int shown = filter_.rowCount();
    // For example, with 40 rows shown and 3 new matches, rows 40 to 42 are announced. When the
    // filter shows all rows, the count is the new records past those it already knew.
    const int added =
        filter_.showsAll() ? arrived - filter_.knownRows() : static_cast<int>(matches.size());
    // beginInsertRows must run before takeRows changes rowCount, and an empty range is not
    // announced at all.
    if (added > 0) {
        beginInsertRows({}, shown, shown + added - 1);
    }
    filter_.takeRows(arrived, matches);
    if (added > 0) {
        endInsertRows();
    }
}

void DataSetTableModel::setFilterText(const QString& text) {
    // A new filter text can drop or bring back any row, so the whole model is reset rather than
    // changed row by row.
    beginResetModel();
    filter_.setText(text.toStdString());
    endResetModel();
}

QString DataSetTableModel::cellText(int recNo, int column) const {
    const SearchColumn& c = columns_[column];
    if (c.displayText) {
        return QString::fromStdString(c.displayText(data_, recNo));
    }
    const int field = fields_[column];
    return field < 0 ? QString() : QString::fromStdString(data_.cellText(recNo, field));
}

}  // namespace consumidor::platform::qt
