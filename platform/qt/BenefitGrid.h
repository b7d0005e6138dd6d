#pragma once
// The benefit grid of the benefit panel: a read-only table with the benefit's description,
// balance, start and end of validity, its title cells in the form's title colours.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QStandardItemModel>
#include <QTableView>

#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class BenefitGrid : public QTableView {
public:
    BenefitGrid(QWidget* parent, const Metrics& metrics);

    void setTitleColours(std::optional<QColor> background, std::optional<QColor> text);
    // One line per benefit, its cells in column order.
    void setRows(const std::vector<std::vector<std::string>>& rows);

private:
    QStandardItemModel columns_;
};

}  // namespace consumidor::platform::qt
