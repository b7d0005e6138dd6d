#pragma once
// The search list: a grid over a dataset with the request's columns, a box that filters the
// rows as the operator types, OK on a double-click or Enter. Picking a row moves the dataset
// to it.

#include <QLineEdit>
#include <QTableView>

#include "core/DataSet.h"
#include "platform/Ui.h"
#include "platform/qt/DataSetTableModel.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class SearchDialog : public TouchDialog {
public:
    SearchDialog(QWidget* parent, const Metrics& metrics, core::DataSet& dataSet,
                 const SearchRequest& request);

    // True when a row was picked; the dataset then stands on it.
    bool pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void sizeColumns(const SearchRequest& request);
    void selectRow(int row);

    core::DataSet& data_;
    DataSetTableModel model_;
    QLineEdit* filter_;
    QTableView* table_;
};

}  // namespace consumidor::platform::qt
