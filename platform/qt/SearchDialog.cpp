#include "platform/qt/SearchDialog.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>

namespace consumidor::platform::qt {

namespace {

// Width of a column the request leaves to the grid, in characters.
constexpr int kDefaultColumnChars = 15;
// Row height in form units: large enough to touch a row.
constexpr int kRowHeight = 28;

bool movesInList(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

}  // namespace

SearchDialog::SearchDialog(QWidget* parent, const Metrics& metrics, core::DataSet& dataSet,
                           const SearchRequest& request)
    : TouchDialog(parent, metrics, QString::fromStdString(request.title)),
      data_(dataSet),
      model_(dataSet, request.columns),
      filter_(new QLineEdit(this)),
      table_(new QTableView(this)) {
    setObjectName(QStringLiteral("searchDialog"));
    // Nearly the whole form: as many rows and columns in view as the screen allows.
    resize(metrics.px(590), metrics.px(350));
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QStringLiteral("Digite para filtrar a lista"));
    filter_->setClearButtonEnabled(true);
    filter_->setMinimumHeight(metrics.px(34));
    filter_->installEventFilter(this);

    table_->setObjectName(QStringLiteral("table"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);  // keys stay in the filter box
    table_->setWordWrap(false);
    // Every row the same height: the view never measures rows, whatever their number.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.px(kRowHeight));
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    sizeColumns(request);

    content().addWidget(filter_);
    content().addWidget(table_, 1);
    QPushButton& ok = addButton(QStringLiteral("OK"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setFilterText(text);
        selectRow(0);
    });
    connect(filter_, &QLineEdit::returnPressed, this, &QDialog::accept);

    selectRow(std::max(0, model_.rowOf(data_.recNo())));
    filter_->setFocus();
}

void SearchDialog::sizeColumns(const SearchRequest& request) {
    const int charWidth = table_->fontMetrics().averageCharWidth();
    for (int i = 0; i < static_cast<int>(request.columns.size()); ++i) {
        const int chars =
            request.columns[i].width > 0 ? request.columns[i].width : kDefaultColumnChars;
        table_->setColumnWidth(i, chars * charWidth);
    }
}

void SearchDialog::selectRow(int row) {
    if (row < model_.rowCount()) {
        table_->setCurrentIndex(model_.index(row, 0));
        table_->scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

// The list's movement keys work from the filter box, where the keyboard stays.
bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (movesInList(key.key())) {
            const int current = std::max(0, table_->currentIndex().row());
            const int page = std::max(
                1, table_->viewport()->height() / table_->verticalHeader()->defaultSectionSize());
            const int step = key.key() == Qt::Key_Up       ? -1
                             : key.key() == Qt::Key_Down   ? 1
                             : key.key() == Qt::Key_PageUp ? -page
                                                           : page;
            selectRow(std::clamp(current + step, 0, std::max(0, model_.rowCount() - 1)));
            return true;
        }
    }
    return TouchDialog::eventFilter(watched, event);
}

// OK needs a row: with none chosen (an empty list) the dialog stays open.
void SearchDialog::done(int result) {
    if (result == QDialog::Accepted && !table_->currentIndex().isValid()) {
        return;
    }
    TouchDialog::done(result);
}

bool SearchDialog::pick() {
    if (exec() != QDialog::Accepted) {
        return false;
    }
    data_.moveTo(model_.recNoAt(table_->currentIndex().row()));
    return true;
}

}  // namespace consumidor::platform::qt
