#pragma once
// A workbook to be written as a spreadsheet file: sheets of typed cells. Numbers become numeric cells, dates
// date cells (Excel serial numbers with a date format), anything else text.
#include "platform/db/value.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace report {

struct SheetColumn {
    double width = 0;     // characters; 0 keeps the program's default
    QString numberFormat; // Excel format of the column's numbers ("#,##0.00"); empty: general
};

/// Cells of one row joined into one: the first cell's value, centred over them.
struct MergedCells {
    int row = 0;
    int firstColumn = 0, lastColumn = 0;
};

struct Sheet {
    QString name;
    std::vector<SheetColumn> columns;
    int headerRows = 0; // the first rows are written in bold
    std::vector<MergedCells> merged;
    std::vector<std::vector<db::Value>> rows;
    /// Rows made one at a time after the held rows, so that a big sheet is never held whole: how many, and
    /// the function that fills the cells of one (0 is the first made row). The writers ask for the rows in
    /// order, the XLS writer twice over.
    int madeRows = 0;
    std::function<void(int row, std::vector<db::Value>& cells)> makeRow;

    int rowCount() const { return int(rows.size()) + madeRows; }
    /// The cells of row r: a held row, or a made one filled into `scratch`.
    const std::vector<db::Value>& row(int r, std::vector<db::Value>& scratch) const;
    /// The merged range that starts at cell (r, c), or null.
    const MergedCells* mergeAt(int r, int c) const;
};

struct Workbook {
    std::vector<Sheet> sheets;
};

/// Rows a worksheet holds in each format.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsxMaxRows = 1048576;

/// Writes an Office Open XML workbook (.xlsx), one row at a time (the process holds no more than a row of it).
/// Throws core::Error when the file cannot be written or a sheet has more rows than the format holds; an
/// existing file is replaced only after a complete write.
void writeXlsx(const Workbook& book, const QString& fileName);

/// Writes a legacy Excel 97-2003 workbook (.xls, BIFF8) straight into the file, one row at a time. Same
/// guarantees as writeXlsx.
void writeXls(const Workbook& book, const QString& fileName);

// --- shared by the writers ---

/// The spreadsheet serial day number of a date-time (1 is 01/01/1900, with the formats' fictitious 29/02/1900;
/// the time as a fraction); none for a date the formats cannot hold (before 1900, after 9999), which is written
/// as text.
std::optional<double> excelSerial(const QDateTime& dt);

/// The Excel number format for a value in a column: the column's format for numbers; "dd/mm/yyyy" for
/// dates, "dd/mm/yyyy hh:mm:ss" for date-times with a time; empty for general numbers and text.
QString cellNumberFormat(const db::Value& v, const SheetColumn* column);

/// Text written for a non-numeric value, and for a date without a serial ("dd/mm/yyyy", with the time when it
/// has one).
QString cellText(const db::Value& v);

} // namespace report
