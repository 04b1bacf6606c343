// The legacy .xls writer: a BIFF8 workbook stream inside a compound document.
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/report/compound_file.h"
#include "platform/report/workbook.h"

#include <QtEndian>
#include <limits>
#include <algorithm>
#include <map>
#include <tuple>

namespace report {

namespace {

constexpr int kMaxColumns = 256;
constexpr int kMaxRecordData = 8224;
// The globals write fifteen style XF records, 0 to 14, then the plain cell XF, which makes it
// number 15; adding or dropping one there moves this index.
constexpr quint16 kDefaultCellXf = 15;
constexpr int kFirstCustomFormat = 164;

// Builds one BIFF record: the appenders add little-endian fields in the order they are chained,
// and bytes() without arguments puts the type and the data length in front. The length is a 16-bit
// field and data is not split over several records, so the caller keeps it within kMaxRecordData,
// as fitLabel and mergedCells do.
class Record {
public:
    explicit Record(quint16 type) : type_(type) {}
    Record& u8(quint8 v) { data_.append(char(v)); return *this; }
    Record& u16(quint16 v) { char b[2]; qToLittleEndian(v, b); data_.append(b, 2); return *this; }
    Record& u32(quint32 v) { char b[4]; qToLittleEndian(v, b); data_.append(b, 4); return *this; }
    Record& f64(double v) { char b[8]; qToLittleEndian(v, b); data_.append(b, 8); return *this; }
    Record& bytes(const QByteArray& b) { data_.append(b); return *this; }
    /// String with an 8-bit (short) or 16-bit character count, stored compressed when every character fits
    /// in one byte.
    Record& string(const QString& s, bool shortCount) {
        bool compressed = true;
        for (QChar c : s)
            if (c.unicode() > 0xFF) { compressed = false; break; }
        if (shortCount) u8(quint8(s.size())); else u16(quint16(s.size()));
        u8(compressed ? 0 : 1);
        for (QChar c : s) {
            if (compressed) u8(quint8(c.unicode()));
            else u16(c.unicode());
        }
        return *this;
    }
    QByteArray bytes() const {
        QByteArray out;
        char h[4];
        qToLittleEndian(type_, h);
        qToLittleEndian(quint16(data_.size()), h + 2);
        out.append(h, 4);
        out.append(data_);
        return out;
    }

private:
    quint16 type_;
    QByteArray data_;
};

QByteArray bof(quint16 kind) {
    return Record(0x0809).u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).bytes();
}
QByteArray eof() { return Record(0x000A).bytes(); }

QByteArray font(bool bold) {
    return Record(0x0031).u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0)
        .string(QStringLiteral("Arial"), true).bytes();
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style, quint8 used, bool centred = false) {
    // Alignment: bottom, and horizontally general or centred.
    return Record(0x00E0).u16(fontIndex).u16(formatIndex).u16(style ? 0xFFF5 : 0x0001).u8(centred ? 0x22 : 0x20).u8(0)
        .u8(0).u8(used).u32(0).u32(0).u16(0x20C0).bytes();
}

/// The MERGEDCELLS records of a sheet (each holds at most 1,027 ranges).
QByteArray mergedCells(const std::vector<MergedCells>& merged) {
    // A range takes 8 bytes and the count 2, so 1,027 ranges make 8,218 bytes, within
    // kMaxRecordData; one more would give 8,226 and pass it. No ranges give no record.
    constexpr size_t kPerRecord = 1027;
    QByteArray out;
    for (size_t i = 0; i < merged.size(); i += kPerRecord) {
        const size_t n = std::min(kPerRecord, merged.size() - i);
        Record r(0x00E5);
        r.u16(quint16(n));
        for (size_t k = i; k < i + n; ++k)
            r.u16(quint16(merged[k].row)).u16(quint16(merged[k].row)).u16(quint16(merged[k].firstColumn))
                .u16(quint16(merged[k].lastColumn));
        out += r.bytes();
    }
    return out;
}

/// Longest text a LABEL record holds.
QString fitLabel(const QString& s) {
    bool compressed = true;
    for (QChar c : s)
        if (c.unicode() > 0xFF) { compressed = false; break; }
    // The 9 bytes are row, column, XF and character count at 2 each, plus the flag byte. That
    // leaves 8,215 characters at one byte, or 4,107 as soon as one character above 0xFF forces two
    // bytes for the whole text.
    const int room = (kMaxRecordData - 9) / (compressed ? 1 : 2);
    return s.left(room);
}

} // namespace

// Goes over the rows twice, first to measure them and collect formats, then to write. The row
// limit, tested up front, keeps row numbers at 65,535 or less, so the 16-bit casts in appendRow do
// not wrap.
void writeXls(const Workbook& book, const QString& fileName) {
    for (const Sheet& s : book.sheets)
        if (s.rowCount() > kXlsMaxRows)
            throw core::Error(QStringLiteral("A planilha XLS tem limite de %1 linhas.").arg(kXlsMaxRows));
    // The target is checked before the workbook is built.
    core::SafeFile file(fileName);

    // Cell formats: number format text -> FORMAT index; (format index, bold, centred) -> XF index.
    std::map<QString, quint16> formatIndex;
    std::map<std::tuple<quint16, bool, bool>, quint16> xfIndex;
    std::vector<std::tuple<quint16, bool, bool>> cellXfs;
    // Returns the XF index for a combination, registering it on first use. The first new one gets
    // 16, the next 17, matching its position in cellXfs, so the globals must write that list in
    // the same order right after the default XF.
    auto xfFor = [&](const QString& numberFormat, bool bold, bool centred = false) -> quint16 {
        quint16 fmt = 0;
        if (!numberFormat.isEmpty()) {
            auto it = formatIndex.find(numberFormat);
            if (it == formatIndex.end())
                it = formatIndex.emplace(numberFormat, quint16(kFirstCustomFormat + formatIndex.size())).first;
            fmt = it->second;
        }
        if (fmt == 0 && !bold && !centred) return kDefaultCellXf;
        auto key = std::make_tuple(fmt, bold, centred);
        auto it = xfIndex.find(key);
        if (it != xfIndex.end()) return it->second;
        const quint16 idx = quint16(kDefaultCellXf + 1 + cellXfs.size());
        cellXfs.push_back(key);
        xfIndex.emplace(key, idx);
        return idx;
    };

    // The cell records of row r of a sheet, appended to `out`.
    std::vector<db::Value> made;
    // Both passes go through this function, so they produce the same bytes as long as the rows
    // give the same values. Returns the number of cells, nulls included, from which the first pass
    // takes the sheet's column count.
    auto appendRow = [&](const Sheet& s, int r, QByteArray& out) {
        const bool bold = r < s.headerRows;
        const auto& row = s.row(r, made);
        if (row.size() > size_t(kMaxColumns))
            throw core::Error(QStringLiteral("A planilha XLS tem limite de %1 colunas.").arg(kMaxColumns));
        for (size_t c = 0; c < row.size(); ++c) {
            const db::Value& v = row[c];
            if (v.isNull()) continue;
            const SheetColumn* col = c < s.columns.size() ? &s.columns[c] : nullptr;
            const quint16 x = xfFor(cellNumberFormat(v, col), bold, s.mergeAt(r, int(c)) != nullptr);
            switch (v.type()) {
            case db::FieldType::Integer:
            case db::FieldType::Float:
                out += Record(0x0203).u16(quint16(r)).u16(quint16(c)).u16(x).f64(v.toDouble()).bytes();
                break;
            case db::FieldType::Date:
            case db::FieldType::DateTime:
                if (const auto serial = excelSerial(v.toDateTime())) {
                    out += Record(0x0203).u16(quint16(r)).u16(quint16(c)).u16(x).f64(*serial).bytes();
                    break;
                }
                // A date without a serial goes on to the text branch and keeps its date XF.
                [[fallthrough]];
            default: {
                const QString text = fitLabel(cellText(v));
                // A text that comes out empty, as a blob's does, leaves no record.
                if (!text.isEmpty())
                    out += Record(0x0204).u16(quint16(r)).u16(quint16(c)).u16(x).string(text, false).bytes();
            }
            }
        }
        return row.size();
    };

    // First pass: the formats the cells use, the columns and the size of the cell records of each sheet, which
    // the workbook globals and the sheets' headers written before them need. The second pass writes the same
    // records into the file.
    struct SheetPlan {
        QByteArray head;
        qint64 cellBytes = 0;
        QByteArray tail;  // after the cells
    };
    std::vector<SheetPlan> plans;
    QByteArray buffer;
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        const Sheet& s = book.sheets[si];
        SheetPlan& plan = plans.emplace_back();
        size_t cols = 0;
        for (int r = 0; r < s.rowCount(); ++r) {
            // Just the size is kept, so this pass holds one row's records at a time however long
            // the sheet is.
            buffer.clear();
            cols = std::max(cols, appendRow(s, r, buffer));
            plan.cellBytes += buffer.size();
        }
        // The head stands before the cells in the stream but states the widest row's column count,
        // so it can be built only after the rows have been measured.
        QByteArray& ws = plan.head;
        ws = bof(0x0010);
        ws += Record(0x0200).u32(0).u32(quint32(s.rowCount())).u16(0).u16(quint16(cols)).u16(0).bytes();
        // Widths are stored in 1/256 of a character: 12.5 becomes 3,200. The cap of 255 gives
        // 65,280, which still fits 16 bits.
        for (size_t c = 0; c < s.columns.size() && c < size_t(kMaxColumns); ++c)
            if (s.columns[c].width > 0)
                ws += Record(0x007D).u16(quint16(c)).u16(quint16(c))
                          .u16(quint16(std::min(255.0, s.columns[c].width) * 256)).u16(kDefaultCellXf).u16(0).u16(0).bytes();
        ws += Record(0x023E).u16(si == 0 ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).bytes();
        plan.tail = mergedCells(s.merged);
    }
    // These four parts must be the ones the second pass writes for a sheet; a part left out here
    // would shift the offsets of the sheets after it.
    auto sheetSize = [](const SheetPlan& p) {
        return qint64(p.head.size()) + p.cellBytes + p.tail.size() + eof().size();
    };

    // Workbook globals.
    QByteArray g = bof(0x0005);
    g += Record(0x0042).u16(1200).bytes();                                                     // CODEPAGE: UTF-16
    g += Record(0x003D).u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).bytes(); // WINDOW1
    g += Record(0x0022).u16(0).bytes();                                                        // DATEMODE 1900
    for (int i = 0; i < 4; ++i) g += font(false);
    g += font(true); // index 5 (index 4 does not exist in BIFF)
    for (const auto& [text, idx] : formatIndex) g += Record(0x041E).u16(idx).string(text, false).bytes();
    g += xf(0, 0, true, 0);
    for (int i = 1; i < 15; ++i) g += xf(i < 3 ? 1 : (i < 5 ? 2 : 0), 0, true, 0xF4);
    g += xf(0, 0, false, 0);
    for (const auto& [fmt, bold, centred] : cellXfs) g += xf(bold ? 5 : 0, fmt, false, centred ? 0x1C : 0x0C, centred);
    g += Record(0x0293).u16(0x8000).u8(0).u8(0xFF).bytes(); // STYLE: Normal

    // BOUNDSHEET records have fixed sizes, so the offsets of the substreams are known before writing them.
    std::vector<QString> names;
    int boundSize = 0;
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        QString name = book.sheets[si].name.left(31);
        if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(si + 1);
        names.push_back(name);
        boundSize += Record(0x0085).u32(0).u8(0).u8(0).string(name, true).bytes().size();
    }
    // The first sheet begins after the globals, the BOUNDSHEET records and the closing EOF: with
    // 1,000, 40 and 4 bytes it starts at 1,044. If it takes 5,000 bytes, the second starts at
    // 6,044.
    qint64 offset = g.size() + boundSize + eof().size();
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        g += Record(0x0085).u32(quint32(offset)).u8(0).u8(0).string(names[si], true).bytes();
        offset += sheetSize(plans[si]);
    }
    g += eof();
    // After the loop, offset is the length of the whole stream. Beyond 32 bits the offsets cast
    // above would have wrapped, so the export stops here, before the first write to the file.
    if (offset > qint64(std::numeric_limits<quint32>::max()))
        throw core::Error(core::fileWriteError(fileName, QStringLiteral("a planilha passa do tamanho que o formato XLS comporta")));

    // Second pass, into the file: the container's header, the globals, each sheet, the container's tables.
    const CompoundFileFrame frame = compoundFileFrame(QStringLiteral("Workbook"), quint32(offset));
    file.write(frame.head);
    file.write(g);
    constexpr int kFlushAt = 1 << 20;
    for (size_t si = 0; si < book.sheets.size(); ++si) {
        const Sheet& s = book.sheets[si];
        file.write(plans[si].head);
        qint64 written = 0;
        // The buffer may still hold rows from the loop before, which would otherwise go out again
        // ahead of this sheet's cells.
        buffer.clear();
        for (int r = 0; r < s.rowCount(); ++r) {
            appendRow(s, r, buffer);
            if (buffer.size() >= kFlushAt) {
                written += buffer.size();
                file.write(buffer);
                buffer.clear();
            }
        }
        written += buffer.size();
        file.write(buffer);
        // The offsets and the container frame were computed from the first pass. A makeRow that
        // gives more or fewer bytes the second time would leave them pointing at wrong places, so
        // a different total ends the export before commit.
        if (written != plans[si].cellBytes)
            throw core::Error(core::fileWriteError(fileName, QStringLiteral("as linhas da planilha mudaram durante a gravação")));
        file.write(plans[si].tail);
        file.write(eof());
    }
    file.write(frame.tail);
    file.commit();
}

} // namespace report
