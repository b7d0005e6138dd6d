#pragma once
// A Qt table model over a dataset, without copying it: each cell is read from the dataset
// when the view paints it, so a list of 300,000 consumers opens as fast as a list of ten.
// Columns are the search request's, in its order; rows are the dataset's visible rows as the
// type-to-filter lets them through.

#include <vector>

#include <QAbstractTableModel>

#include "core/DataSet.h"
#include "platform/Ui.h"
#include "platform/qt/RowFilter.h"

namespace consumidor::platform::qt {

class DataSetTableModel : public QAbstractTableModel {
public:
    DataSetTableModel(const core::DataSet& dataSet, const std::vector<SearchColumn>& columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setFilterText(const QString& text);
    // The dataset row of a shown row, and the shown row of a dataset row (-1 when hidden).
    int recNoAt(int row) const { return filter_.recNoAt(row); }
    int rowOf(int recNo) const { return filter_.rowOf(recNo); }

private:
    QString cellText(int recNo, int column) const;

    const core::DataSet& data_;
    const std::vector<SearchColumn>& columns_;
    std::vector<int> fields_;  // dataset field of each column; -1 when the dataset lacks it
    RowFilter filter_;
};

}  // namespace consumidor::platform::qt
