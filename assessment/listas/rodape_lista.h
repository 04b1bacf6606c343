#pragma once
// The footer of an entry list's grid: one line under the grid with the sum of each summed column, under its
// column (same width, same horizontal scroll), formatted "#,0.00".
#include <QStringList>
#include <QTableWidget>

class TDBGrid;

namespace lancamentos {

class RodapeLista : public QTableWidget {
public:
    RodapeLista(TDBGrid* grid, const QStringList& somados, QWidget* parent);
    /// Sums the columns again from the grid's dataset.
    void recalcula();

private:
    void alinha();
    TDBGrid* grid_;
    QStringList somados_;
};

} // namespace lancamentos
