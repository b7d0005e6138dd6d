/*
 * A QTableView over its own QStandardItemModel with four fixed columns whose titles and widths
 * come from kColumns. The constructor builds the headers and sizes the columns through Metrics.
 * setRows replaces every row of the model, and setTitleColours restyles only the header.
 */
#include "platform/qt/BenefitGrid.h"

#include <array>

#include <QHeaderView>

namespace consumidor::platform::qt {

namespace {

struct Column {
    const char* title;
    int width;  // form units
};

constexpr std::array<Column, 4> kColumns = {{
    {"Benefício", 250},
    {"Saldo", 50},
    {"Data Ativação", 80},
    {"Validade", 80},
}};

}  // namespace

BenefitGrid::BenefitGrid(QWidget* parent, const Metrics& metrics)
    : QTableView(parent), columns_(0, static_cast<int>(kColumns.size())) {
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
        columns_.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kColumns[i].title));
    }
    setModel(&columns_);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
        setColumnWidth(i, metrics.px(kColumns[i].width));
    }
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    setShowGrid(true);
}

void BenefitGrid::setRows(const std::vector<std::vector<std::string>>& rows) {
    // Setting the row count first drops rows left over from a longer list.
    columns_.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(kColumns.size()); ++c) {
            const auto at = static_cast<std::size_t>(c);
            // Cells past the fourth are ignored and missing ones left blank, so {"Desconto", "10"}
            // fills only the first two columns. The model takes ownership of each new item.
            columns_.setItem(r, c,
                             new QStandardItem(at < cells.size() ? QString::fromStdString(cells[at])
                                                                 : QString()));
        }
    }
}

void BenefitGrid::setTitleColours(std::optional<QColor> background, std::optional<QColor> text) {
    // Each given colour adds its #rrggbb declaration. With neither, the style stays empty and the
    // header's sheet is cleared back to the default look.
    QString style;
    if (background) {
        style += QStringLiteral("background-color: %1;").arg(background->name());
    }
    if (text) {
        style += QStringLiteral("color: %1;").arg(text->name());
    }
    // With a border of its own the section is drawn flat in exactly that colour, not as the
    // style's gradient of it.
    horizontalHeader()->setStyleSheet(
        style.isEmpty() ? QString()
                        : QStringLiteral("QHeaderView::section { %1 border: 0px;"
                                         " border-right: 1px solid #f0f0f0; padding: 2px; }")
                              .arg(style));
}

}  // namespace consumidor::platform::qt
