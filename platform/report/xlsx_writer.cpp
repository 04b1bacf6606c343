// The XLSX writer, over libxlsxwriter.
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/report/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <tuple>
#include <xlsxwriter.h>

namespace report {

namespace {

// libxlsxwriter's limit for the text of one cell.
constexpr int kMaxCellText = 32767;

// What went wrong, in the user's words, for the library's error codes.
QString reasonOf(lxw_error err) {
    switch (err) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("faltou memória para montar a planilha");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("não foi possível montar a planilha na pasta temporária (%1); verifique o espaço livre "
                              "em disco")
            .arg(QDir::toNativeSeparators(QDir::tempPath()));
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("o nome de uma planilha passa de 31 caracteres");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("o nome de uma planilha contém um dos caracteres [ ] : * ? / \\");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("o nome de uma planilha começa ou termina com apóstrofo");
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("duas planilhas têm o mesmo nome");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("um texto passa do tamanho máximo de uma célula");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("a planilha passa do número máximo de linhas ou colunas");
    default: return QStringLiteral("erro interno da biblioteca de planilhas (código %1)").arg(int(err));
    }
}

// Returns on success and throws otherwise. Given a fixed error code, as after a failed open or a
// null pointer, it does not return, and the code after it relies on that.
void check(lxw_error err, const QString& fileName) {
    if (err != LXW_NO_ERROR) throw core::Error(core::fileWriteError(fileName, reasonOf(err)));
}

} // namespace

void writeXlsx(const Workbook& book, const QString& fileName) {
    for (const Sheet& s : book.sheets)
        if (s.rowCount() > kXlsxMaxRows)
            throw core::Error(QStringLiteral("A planilha XLSX tem limite de %1 linhas.").arg(kXlsxMaxRows));

    // The target is checked first. The library writes a file of its own, in a private temporary folder, which
    // then goes to the target through the safe file write.
    core::SafeFile file(fileName);
    // Removed with its contents when the function ends, by return or by exception. The QFile
    // opened on the workbook is declared later and so closes first.
    QTemporaryDir scratch;
    if (!scratch.isValid()) check(LXW_ERROR_CREATING_TMPFILE, fileName);
    const QByteArray scratchDir = QFile::encodeName(scratch.path());
    const QByteArray partName = QFile::encodeName(scratch.filePath(QStringLiteral("planilha.xlsx")));
    // In constant-memory mode the library writes each row to its temporary files once the next one starts.
    lxw_workbook_options options{};
    // This mode needs the cells in ascending row order, which the row loop keeps; merged ranges
    // stay within one row.
    options.constant_memory = LXW_TRUE;
    // The option takes a non-const pointer, hence the cast; scratchDir keeps the bytes alive.
    options.tmpdir = const_cast<char*>(scratchDir.constData());
    lxw_workbook* wb = workbook_new_opt(partName.constData(), &options);
    if (!wb) check(LXW_ERROR_CREATING_XLSX_FILE, fileName);

    std::map<std::tuple<QString, bool, bool>, lxw_format*> formats;
    // Gives one shared lxw_format per combination instead of one per cell. Null stands for the
    // library's default format. The formats belong to the workbook, which frees them when closed,
    // so the map just holds pointers.
    auto formatFor = [&](const QString& numberFormat, bool bold, bool centred = false) -> lxw_format* {
        if (numberFormat.isEmpty() && !bold && !centred) return nullptr;
        auto key = std::make_tuple(numberFormat, bold, centred);
        auto it = formats.find(key);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold) format_set_bold(f);
        if (centred) format_set_align(f, LXW_ALIGN_CENTER);
        formats.emplace(key, f);
        return f;
    };

    try {
        for (const Sheet& s : book.sheets) {
            const QByteArray name = s.name.toUtf8();
            // Validating first gives the exact reason for a bad name, where adding the sheet would
            // just return null. An empty name skips the test and lets the library number the
            // sheet.
            if (!s.name.isEmpty()) check(workbook_validate_sheet_name(wb, name.constData()), fileName);
            lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.isEmpty() ? nullptr : name.constData());
            if (!ws) check(LXW_ERROR_MEMORY_MALLOC_FAILED, fileName);
            for (size_t c = 0; c < s.columns.size(); ++c)
                if (s.columns[c].width > 0)
                    check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), s.columns[c].width, nullptr), fileName);
            std::vector<db::Value> made;
            for (int r = 0; r < s.rowCount(); ++r) {
                const bool bold = r < s.headerRows;
                const auto& row = s.row(r, made);
                for (size_t c = 0; c < row.size(); ++c) {
                    const db::Value& v = row[c];
                    const auto rr = lxw_row_t(r);
                    const auto cc = lxw_col_t(c);
                    // Tested before the null check so that an empty first cell still gets its
                    // range. The library takes the value of a range as text, so numbers go through
                    // cellText too and need no number format. Null values in the following columns
                    // are skipped below and leave the range's blank cells as they are.
                    if (const MergedCells* m = s.mergeAt(r, int(c))) {
                        const QString text = v.isNull() ? QString() : cellText(v).left(kMaxCellText);
                        check(worksheet_merge_range(ws, rr, cc, rr, lxw_col_t(m->lastColumn), text.toUtf8().constData(),
                                                    formatFor(QString(), bold, true)),
                              fileName);
                        continue;
                    }
                    if (v.isNull()) continue;
                    const SheetColumn* col = c < s.columns.size() ? &s.columns[c] : nullptr;
                    lxw_format* f = formatFor(cellNumberFormat(v, col), bold);
                    switch (v.type()) {
                    case db::FieldType::Integer:
                    case db::FieldType::Float: check(worksheet_write_number(ws, rr, cc, v.toDouble(), f), fileName); break;
                    case db::FieldType::Date:
                    case db::FieldType::DateTime:
                        // The serial is a plain number; the format picked above makes it show as a
                        // date.
                        if (const auto serial = excelSerial(v.toDateTime())) {
                            check(worksheet_write_number(ws, rr, cc, *serial, f), fileName);
                            break;
                        }
                        [[fallthrough]];
                    default: {
                        // Cut to the limit because the library refuses a longer text, which would
                        // end the whole export. An empty text, such as a blob's, writes no cell.
                        const QString text = cellText(v).left(kMaxCellText);
                        if (!text.isEmpty()) check(worksheet_write_string(ws, rr, cc, text.toUtf8().constData(), f), fileName);
                    }
                    }
                }
            }
        }
    } catch (...) {
        // Closing frees the workbook. Its result is ignored so that the first error is the one
        // reported, and whatever it writes stays in the scratch folder.
        workbook_close(wb);
        throw;
    }
    // The library packs the .xlsx when closing, so the file can be read only from here on. The
    // call stands outside the try block because a failed close must not be followed by a second
    // one on the freed workbook.
    check(workbook_close(wb), fileName);
    QFile part(QFile::decodeName(partName));
    if (!part.open(QIODevice::ReadOnly)) check(LXW_ERROR_READING_TMPFILE, fileName);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        // A negative count is a read error and 0 the end of the file; telling them apart keeps a
        // partly read workbook from being committed.
        const qint64 got = part.read(chunk.data(), chunk.size());
        if (got < 0) check(LXW_ERROR_READING_TMPFILE, fileName);
        if (got <= 0) break;
        file.write(chunk.constData(), got);
    }
    file.commit();
}

} // namespace report
