#include "platform/qt/SearchDialog.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

#include "platform/qt/KeyGrid.h"
#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {

namespace {

// The form's edge left in view around the list, in form units.
constexpr int kFormEdge = 4;
// Row height in form units: large enough to touch a row.
constexpr int kRowHeight = 28;
// Rows read to size the columns to their content: those in view when the list opens, and
// never more, whatever the list's length.
constexpr int kSizingRows = 40;
// Blank on each side of a cell's text, in form units.
constexpr int kCellPadding = 6;
// The list's move buttons, in form units.
constexpr QSize kMoveButton{56, 40};
// Rows read per idle moment of a list still being read: a few milliseconds of work, so keys
// and touches are never kept waiting.
constexpr std::size_t kIdleFetchRows = 4000;

bool movesInList(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

int fillColumnOf(const SearchRequest& request) {
    const auto fill = std::find_if(request.columns.begin(), request.columns.end(),
                                   [](const SearchColumn& c) { return c.fillsWidth; });
    return fill == request.columns.end() ? -1 : static_cast<int>(fill - request.columns.begin());
}

QString grouped(int n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

}  // namespace

SearchDialog::SearchDialog(QWidget* parent, const Metrics& metrics, core::DataSet& dataSet,
                           const SearchRequest& request)
    : TouchDialog(parent, metrics, QString::fromStdString(request.title)),
      data_(dataSet),
      model_(dataSet, request.columns, request.moreRows),
      fillColumn_(fillColumnOf(request)),
      fillContent_(0),
      filter_(new QLineEdit(this)),
      count_(new QLabel(this)),
      table_(new QTableView(this)),
      keyboard_(nullptr),
      idleFetch_(new QTimer(this)) {
    setObjectName(QStringLiteral("searchDialog"));
    // The whole form but a thin edge, where the form shows around the sheet: as many rows and
    // columns in view as the screen allows.
    resize(metrics.px(Metrics::kFormWidth - 2 * kFormEdge),
           metrics.px(Metrics::kFormHeight - 2 * kFormEdge));

    table_->setObjectName(QStringLiteral("table"));
    table_->setFont(metrics.font(14));
    table_->horizontalHeader()->setFont(metrics.font(13, true));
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
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setMinimumHeight(metrics.px(kRowHeight));
    table_->viewport()->installEventFilter(this);
    sizeColumns();

    content().addLayout(filterLine());
    content().addWidget(table_, 1);
    content().addWidget(keyboard());

    QPushButton& keys = addButton(QStringLiteral("Teclado"), QStringLiteral("keyboard"));
    QPushButton& ok = addButton(QStringLiteral("OK"), QStringLiteral("ok"));
    QPushButton& cancel = addButton(QStringLiteral("Cancelar"), QStringLiteral("cancel"));
    keys.setCheckable(true);
    keys.setFocusPolicy(Qt::NoFocus);
    connect(&keys, &QPushButton::toggled, keyboard_, &QWidget::setVisible);
    connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setFilterText(text);
        selectRow(0);
        showCount();
    });
    connect(filter_, &QLineEdit::returnPressed, this, &QDialog::accept);

    showCount();
    selectRow(std::max(0, model_.rowOf(data_.recNo())));
    filter_->setFocus();

    idleFetch_->setInterval(0);
    connect(idleFetch_, &QTimer::timeout, this, &SearchDialog::fetchInBackground);
    if (!model_.allFetched()) {
        idleFetch_->start();
    }
}

void SearchDialog::fetchInBackground() {
    const bool noneSelected = !table_->currentIndex().isValid();
    model_.fetchPage(kIdleFetchRows);
    if (model_.fetchError()) {
        reject();
    }
    if (model_.allFetched() || model_.fetchError()) {
        idleFetch_->stop();
    }
    if (noneSelected) {
        selectRow(0);  // a filter that matched nothing yet has its first row now
    }
    showCount();
}

// The filter box, the number of rows it lets through, and the buttons that move in the list.
QLayout* SearchDialog::filterLine() {
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setPlaceholderText(QStringLiteral("Digite para filtrar a lista"));
    filter_->setClearButtonEnabled(true);
    filter_->setFont(metrics().font(16));
    filter_->setMinimumHeight(metrics().px(kMoveButton.height()));
    filter_->installEventFilter(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setFont(metrics().font(13));
    auto* line = new QHBoxLayout;
    line->setSpacing(metrics().px(6));
    line->addWidget(filter_, 1);
    line->addWidget(count_);
    line->addLayout(listMoves());
    return line;
}

QLayout* SearchDialog::listMoves() {
    struct Move {
        const char* name;
        const char* caption;
        int rows;  // 0 for a page
        bool down;
    };
    const Move moves[] = {
        {"pageUp", "Pág. ▲", 0, false},
        {"up", "▲", 1, false},
        {"down", "▼", 1, true},
        {"pageDown", "Pág. ▼", 0, true},
    };
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(metrics().px(4));
    for (const Move& m : moves) {
        auto* button = new TouchButton(this);
        button->setObjectName(QString::fromLatin1(m.name));
        button->setFont(metrics().font(m.rows == 0 ? 12 : 16, true));
        button->setMinimumSize(metrics().px(kMoveButton.width()),
                               metrics().px(kMoveButton.height()));
        button->setCaption(QString::fromUtf8(m.caption));
        button->setAutoRepeat(true);  // held down, it goes on moving
        connect(button, &QPushButton::clicked, this, [this, m] {
            const int rows = m.rows == 0 ? pageRows() : m.rows;
            moveBy(m.down ? rows : -rows);
        });
        buttons->addWidget(button);
    }
    return buttons;
}

// Letters, Corrigir and Espaço into the filter box; hidden until the operator asks for it,
// so that the list keeps its rows in view.
QWidget* SearchDialog::keyboard() {
    keyboard_ =
        new KeyGrid(this, metrics(), KeyGrid::alphabeticRows(false),
                    [this](const QString& key) { KeyGrid::typeInto(*filter_, key); }, {48, 34});
    keyboard_->setObjectName(QStringLiteral("alphabet"));
    keyboard_->hide();
    return keyboard_;
}

// Each column as wide as its caption and the widest of the first rows' texts.
void SearchDialog::sizeColumns() {
    const QFontMetrics cells(table_->font());
    const QFontMetrics captions(table_->horizontalHeader()->font());
    const int padding = 2 * metrics().px(kCellPadding);
    const int rows = std::min(model_.rowCount(), kSizingRows);
    for (int column = 0; column < model_.columnCount(); ++column) {
        int width = captions.horizontalAdvance(
            model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row = 0; row < rows; ++row) {
            width = std::max(width,
                             cells.horizontalAdvance(model_.index(row, column).data().toString()));
        }
        table_->setColumnWidth(column, width + padding);
        if (column == fillColumn_) {
            fillContent_ = width + padding;
        }
    }
}

// The name column takes what the other columns leave of the grid's width.
void SearchDialog::fillWidth() {
    if (fillColumn_ < 0) {
        return;
    }
    int others = 0;
    for (int column = 0; column < model_.columnCount(); ++column) {
        others += column == fillColumn_ ? 0 : table_->columnWidth(column);
    }
    table_->setColumnWidth(fillColumn_,
                           std::max(fillContent_, table_->viewport()->width() - others));
}

// While the list is still being read its counts grow, marked by an ellipsis.
void SearchDialog::showCount() {
    const int shown = model_.rowCount();
    const int total = data_.recordCount();
    const QString reading = model_.allFetched() ? QString() : QStringLiteral("…");
    count_->setText(
        filter_->text().isEmpty()
            ? QStringLiteral("%1%2 registros").arg(grouped(total), reading)
            : QStringLiteral("%1 de %2%3").arg(grouped(shown), grouped(total), reading));
}

void SearchDialog::selectRow(int row) {
    if (row < model_.rowCount()) {
        table_->setCurrentIndex(model_.index(row, 0));
        table_->scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

void SearchDialog::moveBy(int step) {
    const int current = std::max(0, table_->currentIndex().row());
    selectRow(std::clamp(current + step, 0, std::max(0, model_.rowCount() - 1)));
}

int SearchDialog::pageRows() const {
    return std::max(1,
                    table_->viewport()->height() / table_->verticalHeader()->defaultSectionSize());
}

// The list's movement keys work from the filter box, where the keyboard stays; the name
// column follows the grid's width.
bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (movesInList(key.key())) {
            const int step = key.key() == Qt::Key_Up       ? -1
                             : key.key() == Qt::Key_Down   ? 1
                             : key.key() == Qt::Key_PageUp ? -pageRows()
                                                           : pageRows();
            moveBy(step);
            return true;
        }
    }
    if (watched == table_->viewport() && event->type() == QEvent::Resize) {
        fillWidth();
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
    const int result = exec();
    idleFetch_->stop();
    if (model_.fetchError()) {
        std::rethrow_exception(model_.fetchError());
    }
    if (result != QDialog::Accepted) {
        return false;
    }
    data_.moveTo(model_.recNoAt(table_->currentIndex().row()));
    return true;
}

}  // namespace consumidor::platform::qt
