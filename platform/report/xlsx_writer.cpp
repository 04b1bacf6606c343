// The XLSX writer, over libxlsxwriter.
#include "platform/core/errors.h"
#include "platform/report/workbook.h"

#include <QFile>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

namespace report {

namespace {

// libxlsxwriter's limit for the text of one cell.
constexpr int kMaxCellText = 32767;

void check(lxw_error err, const QString& fileName) {
    if (err != LXW_NO_ERROR)
        throw core::Error(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(fileName, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace

void writeXlsx(const Workbook& book, const QString& fileName) {
    for (const Sheet& s : book.sheets)
        if (s.rows.size() > size_t(kXlsxMaxRows))
            throw core::Error(QStringLiteral("A planilha XLSX tem limite de %1 linhas.").arg(kXlsxMaxRows));

    const QString part = fileName + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    lxw_workbook* wb = workbook_new(partName.constData());
    if (!wb) throw core::Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));

    std::map<std::pair<QString, bool>, lxw_format*> formats;
    auto formatFor = [&](const QString& numberFormat, bool bold) -> lxw_format* {
        if (numberFormat.isEmpty() && !bold) return nullptr;
        auto key = std::make_pair(numberFormat, bold);
        auto it = formats.find(key);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold) format_set_bold(f);
        formats.emplace(key, f);
        return f;
    };

    try {
        for (const Sheet& s : book.sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.isEmpty() ? nullptr : s.name.toUtf8().constData());
            if (!ws) throw core::Error(QStringLiteral("Nome de planilha inválido: %1").arg(s.name));
            for (size_t c = 0; c < s.columns.size(); ++c)
                if (s.columns[c].width > 0)
                    check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), s.columns[c].width, nullptr), fileName);
            for (size_t r = 0; r < s.rows.size(); ++r) {
                const bool bold = int(r) < s.headerRows;
                const auto& row = s.rows[r];
                for (size_t c = 0; c < row.size(); ++c) {
                    const db::Value& v = row[c];
                    if (v.isNull()) continue;
                    const SheetColumn* col = c < s.columns.size() ? &s.columns[c] : nullptr;
                    lxw_format* f = formatFor(cellNumberFormat(v, col), bold);
                    const auto rr = lxw_row_t(r);
                    const auto cc = lxw_col_t(c);
                    switch (v.type()) {
                    case db::FieldType::Integer:
                    case db::FieldType::Float: check(worksheet_write_number(ws, rr, cc, v.toDouble(), f), fileName); break;
                    case db::FieldType::Date:
                    case db::FieldType::DateTime:
                        check(worksheet_write_number(ws, rr, cc, excelSerial(v.toDateTime()), f), fileName);
                        break;
                    default: {
                        const QString text = cellText(v).left(kMaxCellText);
                        if (!text.isEmpty()) check(worksheet_write_string(ws, rr, cc, text.toUtf8().constData(), f), fileName);
                    }
                    }
                }
            }
        }
    } catch (...) {
        workbook_close(wb);
        QFile::remove(part);
        throw;
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        check(err, fileName);
    }
    if (std::rename(partName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(part);
        throw core::Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    }
}

} // namespace report
