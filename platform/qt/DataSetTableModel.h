#pragma once
// A Qt table model over a dataset, without copying it: each cell is read from the dataset
// when the view paints it, so a list of 300,000 consumers opens as fast as a list of ten.
// Columns are the search request's, in its order; rows are the dataset's visible rows as the
// type-to-filter lets them through. A dataset still being read grows by pages: when the view
// scrolls to its end (canFetchMore/fetchMore) and whenever fetchPage() is called.

#include <exception>
#include <vector>

#include <QAbstractTableModel>

#include "core/DataSet.h"
#include "platform/Ui.h"
#include "platform/qt/RowFilter.h"

namespace consumidor::platform::qt {

class DataSetTableModel : public QAbstractTableModel {
public:
    DataSetTableModel(const core::DataSet& dataSet, const std::vector<SearchColumn>& columns,
                      core::MoreRows* moreRows = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads up to `rows` more rows of the dataset and shows those the filter lets through.
    // A failure of the read ends the fetching and is kept for fetchError().
    void fetchPage(std::size_t rows);
    bool allFetched() const { return more_ == nullptr || more_->allFetched(); }
    std::exception_ptr fetchError() const { return fetchError_; }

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
    core::MoreRows* more_;
    std::exception_ptr fetchError_;
};

}  // namespace consumidor::platform::qt
