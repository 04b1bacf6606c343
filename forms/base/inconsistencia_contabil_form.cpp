/*
 * Builds the window that lists the accounting inconsistency rows ordered by DATA and ESPECIE. The
 * constructor prepares the tool bar, the query with its captions, the grid bound to that query and
 * the two heading texts for the printed list. It leaves the query closed, so the grid has rows
 * once the query is opened from outside this class. Printing goes out through the static
 * showReport hook, which is handed the form itself.
 */
#include "forms/base/inconsistencia_contabil_form.h"

#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "platform/ui/guard.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setSizeGripEnabled(true);
    B_Imprime = addToolButton("B_Imprime", QStringLiteral("&Imprime"), QString());
    // B_Sair stays the last button.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    bar->removeWidget(B_Sair);
    // The index is taken after the removal, so the button lands just before the layout's last
    // item: with five items left it goes in at 4.
    bar->insertWidget(bar->count() - 1, B_Sair);

    Q_Inconsistencia = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    Q_Inconsistencia->name = "Q_Inconsistencia";
    Q_Inconsistencia->setSql(QStringList{
        "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO",
        "  FROM INCONSISTENCIA_CONTABILIZACAO I",
        " ORDER BY I.DATA, I.ESPECIE"});
    const struct {
        const char* field;
        const char* caption;
    } columns[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
                   {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};
    for (const auto& c : columns)
        defineField(*Q_Inconsistencia, c.field, db::FieldType::Unknown, QString::fromUtf8(c.caption));
    // The printed list reads this full text; the grid's DESCRICAO is its first 250 characters.
    defineField(*Q_Inconsistencia, "DESCRICAO_ERRO", db::FieldType::Text, QString(), QString(), false);

    cxGrid1 = new TDBGrid(ClientArea());
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setDataset(Q_Inconsistencia.get());
    ClientLayout()->addWidget(cxGrid1);

    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this](auto&&...) { B_ImprimeClick(); });

    // FormCreate: the company and the day of the list.
    sEmpresaContabil = RazaoSocialEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil = DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                       DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    resize(760, 420);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The query is a member and is freed before the child widgets are, so the grid has to let go
    // of it first.
    cxGrid1->setDataset(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    if (showReport) showReport(*this);
}
