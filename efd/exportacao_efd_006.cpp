/*
 * Adjusts the D500 statement to the period before block 0 starts, and adds 0900 after the records
 * of the inherited pre-pass.
 */
#include "efd/exportacao_efd_006.h"

#include <QDateTime>

TF_ExportacaoEFDContribuicoes006::TF_ExportacaoEFDContribuicoes006()
    : TF_ExportacaoEFDContribuicoes005(efd::catalogo006()) {}

TF_ExportacaoEFDContribuicoes006::TF_ExportacaoEFDContribuicoes006(const efd::CatalogoRegistros& catalogo)
    : TF_ExportacaoEFDContribuicoes005(catalogo) {}

QStringList TF_ExportacaoEFDContribuicoes006::registrosDoLayout() const {
    QStringList r = TF_ExportacaoEFDContribuicoes005::registrosDoLayout();
    // Inserted just before the closing record, 0900 lands behind 0500 and 0600, which were placed
    // the same way earlier.
    r.insert(r.indexOf(QStringLiteral("0990")), QStringLiteral("0900"));
    return r;
}

void TF_ExportacaoEFDContribuicoes006::RemoverChaveDocumento(db::Query& q) {
    static const QString inicio = QStringLiteral("/*ini_chv_doc*/"), fim = QStringLiteral("/*fim_chv_doc*/");
    // Each run starts from the layout's statement: a writer run twice decides twice.
    q.close();
    QString sql = catalogo().sql(q.name);
    db::Query parametro;
    parametro.name = QStringLiteral("Qr_Parametro_Nota_Tecnica");
    parametro.setSql(catalogo().sql(parametro.name));
    parametro.bind(QStringLiteral("CODIGO_EMPRESA"), fCodigoEmpresa)
        .bind(QStringLiteral("CODIGO_MODELO_DOCUMENTO_EFD"), QStringLiteral("62"))
        .open();
    const QString producao = parametro.eof() ? QString() : parametro.fieldByName(QStringLiteral("DATA_PRODUCAO")).asString();
    parametro.close();
    QDateTime desde = QDateTime::fromString(producao.trimmed(), Qt::ISODate);
    // When the whole text is no ISO date, its first ten characters are tried. With no row or no
    // readable date, the key stays.
    if (!desde.isValid()) desde = QDateTime::fromString(producao.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    const qsizetype de = sql.indexOf(inicio), ate = sql.indexOf(fim);
    // The comparison is strict: with production at midnight on 1 May, a period starting 1 April
    // loses the key and one starting 1 May keeps it. The cut takes the opening mark too and leaves
    // the closing one, which is just an SQL comment.
    if (desde.isValid() && desde > fDataInicial.startOfDay() && de >= 0 && ate > de) sql.remove(de, ate - de);
    if (sql != q.sqlText()) {
        q.setSql(sql);
        q.prepare();
    }
}

void TF_ExportacaoEFDContribuicoes006::bloco0() {
    RemoverChaveDocumento(Q_Registro(QStringLiteral("D500")));
    TF_ExportacaoEFDContribuicoes005::bloco0();
}

void TF_ExportacaoEFDContribuicoes006::prePassagem() {
    TF_ExportacaoEFDContribuicoes005::prePassagem();
    gravaRegistro(QStringLiteral("0900"));
}
