#pragma once
// The footer of a grid (the entry lists', the document pages'): one line under the grid with the sum of each
// summed column, under its column (same width, same horizontal scroll), formatted "#,0.00".
#include <QStringList>
#include <QTableWidget>

class TDBGrid;

namespace lancamentos {

class RodapeLista : public QTableWidget {
public:
    RodapeLista(TDBGrid* grid, const QStringList& somados, QWidget* parent);
    /// A footer put right under the grid in its parent's box layout (none when the parent has no such layout).
    static RodapeLista* sobGrade(TDBGrid* grid, const QStringList& somados);
    /// Sums the columns again from the grid's dataset.
    void recalcula();

protected:
    /// Follows the grid's columns also where the grid sized them without saying so (its last, stretched column).
    void paintEvent(QPaintEvent* e) override;

private:
    void alinha();
    bool desalinhado() const;
    /// Scrolls with the grid, to the same place.
    void acompanhaRolagem();
    TDBGrid* grid_;
    QStringList somados_;
};

} // namespace lancamentos
