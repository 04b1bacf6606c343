#pragma once
// Column bands of a grid: a line above its titles with one caption over each group of columns, kept over its
// columns as they are resized, moved, hidden or scrolled. When the grid's dataset opens, the columns of each band
// are brought together in the band's order; columns of no band are not shown. A band's caption is never cut: its
// columns widen to hold it.
#include <QStringList>
#include <QWidget>
#include <vector>

class TDBGrid;

struct GridBand {
    QString caption;  ///< may be empty: a band without a title
    QStringList fields;
};

class TGridBands : public QWidget {
public:
    TGridBands(TDBGrid* grid, std::vector<GridBand> bands, QWidget* parent);

    /// A band as shown: its caption and the horizontal range (grid coordinates) of its visible columns.
    struct Span {
        QString caption;
        int left = 0, width = 0;
    };
    /// The shown bands, left to right; a band whose columns are all hidden is not shown.
    std::vector<Span> spans() const;
    /// The caption of the band of a grid column (a model column), empty when it has none.
    QString captionOf(int column) const;
    /// The bands over a grid, or null when it has none.
    static const TGridBands* of(const TDBGrid* grid);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    /// A band whose columns are narrower than its caption widens them by what the caption lacks, shared out.
    void fitCaptions();
    int bandOf(int column) const;
    TDBGrid* grid_;
    QObject* titulos_;  // the grid's header, compared by address: the filter also sees it while the grid is destroyed
    std::vector<GridBand> bands_;
};
