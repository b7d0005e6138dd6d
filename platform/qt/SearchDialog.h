#pragma once
// The search list, made for touch: a grid over a dataset with the request's columns (each as
// wide as its content, the name taking the spare width), a box that filters the rows as the
// operator types, with the number of rows it lets through, large buttons that move in the
// list by a row or a page, and an on-screen alphabetic keyboard for the filter, shown on
// demand, for a till without a physical keyboard. OK on a double-click or Enter. Picking a
// row moves the dataset to it. A list still being read opens on its first page and reads the
// rest in small batches while the event loop is idle, so the operator scrolls, filters and
// picks at once and the filter reaches every row as it arrives.

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include "core/DataSet.h"
#include "platform/Ui.h"
#include "platform/qt/DataSetTableModel.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class SearchDialog : public TouchDialog {
public:
    SearchDialog(QWidget* parent, const Metrics& metrics, core::DataSet& dataSet,
                 const SearchRequest& request);

    // True when a row was picked; the dataset then stands on it. Rethrows a failure of the
    // list's reading, which closes the dialog.
    bool pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QLayout* filterLine();
    QLayout* listMoves();
    QWidget* keyboard();
    void sizeColumns();
    void fillWidth();
    void showCount();
    void selectRow(int row);
    // Moves the current row by step rows; a page is the rows in view.
    void moveBy(int step);
    int pageRows() const;
    // One batch of the rows still to come, while the dialog is idle.
    void fetchInBackground();

    core::DataSet& data_;
    DataSetTableModel model_;
    int fillColumn_;   // the column that takes the spare width, -1 for none
    int fillContent_;  // that column's width for its content
    QLineEdit* filter_;
    QLabel* count_;
    QTableView* table_;
    QWidget* keyboard_;
    QTimer* idleFetch_;
};

}  // namespace consumidor::platform::qt
