/*
 * Shows two sources of fiscal inconsistencies of one assessment in a single grid. The constructor
 * prepares the query, its captions and the grid but reads nothing; each showing of the form closes
 * and reopens the query, and its before-open handler then takes the parameters from the assessment
 * record. That record is held by reference, so it must outlive the form.
 */
#include "assessment/fechamento/documentos_inconsistentes_form.h"

#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"

#include <QHeaderView>

namespace {

// Field names paired with their captions; the constructor defines one query field per pair, so a
// name here has to match a column of the outer SELECT.
const std::pair<const char*, const char*> kColunas[] = {
    {"TIPO", "Tipo"},          {"ORIGEM", "Origem"},         {"CODIGO_EMPRESA", "Empresa"},
    {"BLOCO_EFD", "Bloco EFD"}, {"PDV", "PDV"},              {"MODELO", "Mod"},
    {"ESPECIE", "Esp."},       {"SERIE", "Série"},           {"DOCUMENTO", "Documento"},
    {"FORMA_EMISSAO", "Modo"}, {"DATA_EMISSAO", "Emissão"},  {"DATA_SAIDA_ENTRADA", "Saída"},
    {"PRODUTO", "Produto"},    {"DESCRICAO_INCONSISTENCIA", "Descrição Inconsistência"}};

// Two sources joined by UNION ALL, which pairs columns by position: both halves must keep the same
// 17 columns in the same order, with NULL where one has no counterpart. ORDEM puts the function's
// rows (0) ahead of the recorded ones (1). Within each half SEQ sorts, by row number in the first
// and by key in the second. In the second half an 'S' reads "Saída" and anything else, null
// included, "Entrada".
QStringList sqlDocumentosInconsistentes() {
    return QStringList{
        QStringLiteral("SELECT TIPO, ORIGEM, CODIGO_EMPRESA, BLOCO_EFD, PDV, MODELO, ESPECIE, SERIE, DOCUMENTO,"),
        QStringLiteral("       FORMA_EMISSAO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, PRODUTO, DESCRICAO_INCONSISTENCIA"),
        QStringLiteral("  FROM (SELECT 0 AS ORDEM, ROW_NUMBER() OVER () AS SEQ, TIPO,"),
        QStringLiteral("               ORIGEM, CODIGO_EMPRESA, BLOCO_EFD, PDV, MODELO, ESPECIE, SERIE, DOCUMENTO, FORMA_EMISSAO,"),
        QStringLiteral("               DATA_EMISSAO, DATA_SAIDA_ENTRADA, SITUACAO, NULL AS PRODUTO, DESCRICAO_INCONSISTENCIA"),
        QStringLiteral("          FROM PKG_INCONSISTENCIA_FISCAL_PPL_INCONSISTENCIA_FISCAL(:P_CODIGO_EMPRESA, :P_DATA_INICIAL,"),
        QStringLiteral("               :P_DATA_FINAL)"),
        QStringLiteral("         WHERE APURACAO = 'PIS/COFINS'"),
        QStringLiteral("        UNION ALL"),
        QStringLiteral("        SELECT 1, I.ID_APURACAO_PIS_COFINS_INCONSIST, CASE I.TIPO WHEN 'S' THEN 'Saída' ELSE 'Entrada' END,"),
        QStringLiteral("               I.ORIGEM, I.CODIGO_EMPRESA, I.BLOCO_EFD, I.SEQUENCIAL_PDV, NULL, NULL, NULL,"),
        QStringLiteral("               I.NUMERO_DOCUMENTO, NULL, I.DATA_EMISSAO, NULL, NULL, I.DESCRICAO, I.DESCRICAO_INCONSISTENCIA"),
        QStringLiteral("          FROM APURACAO_PIS_COFINS_INCONSIST I"),
        QStringLiteral("         WHERE I.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS)"),
        QStringLiteral(" ORDER BY ORDEM, SEQ")};
}

} // namespace

TF_Documentos_InconsistentesPISCOFINS::TF_Documentos_InconsistentesPISCOFINS(db::Dataset& registro, QWidget* parent)
    : TF_Print_Form5(parent), registro_(registro) {
    setObjectName("F_Documentos_InconsistentesPISCOFINS");
    setWindowTitle(QStringLiteral("Documentos Inconsistentes"));
    // A minimum of zero and Qt's largest maximum lift any size limits set before, leaving the
    // window freely resizable.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(1100, 500);
    B_Visualiza->hide();
    B_Imprime->hide();

    Q_DocumentosInconsistentes.name = QStringLiteral("Q_DocumentosInconsistentes");
    Q_DocumentosInconsistentes.setSql(sqlDocumentosInconsistentes());
    Q_DocumentosInconsistentes.beforeOpen = [this](db::Dataset&) { Q_DocumentosInconsistentesBeforeOpen(); };
    // Captions are decoded as UTF-8 because they hold accents; the field names are plain ASCII.
    for (const auto& [campo, titulo] : kColunas)
        defineField(Q_DocumentosInconsistentes, QLatin1String(campo), db::FieldType::Unknown, QString::fromUtf8(titulo));

    cxGrid1 = new TDBGrid(ClientArea());
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGrid1->setWordWrap(true);
    cxGrid1->setDataset(&Q_DocumentosInconsistentes);
    ClientLayout()->addWidget(cxGrid1, 1);
}

// The query is a member and is destroyed before the base class deletes its child widgets, so the
// grid has to let go of it here or it would keep a dangling pointer.
TF_Documentos_InconsistentesPISCOFINS::~TF_Documentos_InconsistentesPISCOFINS() { cxGrid1->setDataset(nullptr); }

void TF_Documentos_InconsistentesPISCOFINS::FormShow() {
    TF_Print_Form5::FormShow();
    // Closing first makes every showing run the statement again, with the record's values of that
    // moment.
    Q_DocumentosInconsistentes.close();
    Q_DocumentosInconsistentes.open();
}

void TF_Documentos_InconsistentesPISCOFINS::Q_DocumentosInconsistentesBeforeOpen() {
    // The first three parameters feed the function of the first half; the key selects the recorded
    // rows of the second.
    Q_DocumentosInconsistentes.bind("P_CODIGO_EMPRESA", registro_["CODIGO_EMPRESA"].value());
    Q_DocumentosInconsistentes.bind("P_DATA_INICIAL", db::Value(registro_["DATA_INICIAL"].asDate()));
    Q_DocumentosInconsistentes.bind("P_DATA_FINAL", db::Value(registro_["DATA_FINAL"].asDate()));
    Q_DocumentosInconsistentes.bind("ID_APURACAO_PIS_COFINS", registro_["ID_APURACAO_PIS_COFINS"].value());
}
