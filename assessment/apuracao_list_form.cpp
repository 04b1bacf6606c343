/*
 * Lists the PIS/COFINS assessments of one company and hands their editing to a detail form it
 * owns. Choosing a company scrolls Q_Empresa, which reopens MainTable; its handlers then bind the
 * company and set up the columns. List and detail form share MainTable, so the defaults, checks
 * and dependent deletions in its handlers hold for edits made through either. The handlers must be
 * set before the company query opens, and the links undone before the queries are destroyed.
 */
#include "assessment/apuracao_list_form.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_registro.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/gravacao_registro.h"
#include "platform/db/database.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>

TF_ApuracaoPisCofins* F_ApuracaoPisCofins = nullptr;

TF_ApuracaoPisCofins::TF_ApuracaoPisCofins(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName("F_ApuracaoPisCofins");
    setWindowTitle(QStringLiteral("Registro de Apuração PIS/COFINS"));
    resize(1000, 600);

    // The company choice above the grid.
    auto* top = new QWidget(ClientArea());
    top->setObjectName("Panel_Empresa");
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(8, 6, 8, 6);
    Label1 = new QLabel(QStringLiteral("Empresa"), top);
    Label1->setObjectName("Label1");
    DBLookupComboBox1 = new TDBLookupComboBox(top);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMinimumWidth(420);
    Label1->setBuddy(DBLookupComboBox1);
    topLayout->addWidget(Label1);
    topLayout->addWidget(DBLookupComboBox1);
    topLayout->addStretch(1);
    ClientLayout()->insertWidget(0, top);

    // The grid of the assessments (read-only) goes by its own name on this form.
    DBGrid1->setObjectName("cxGrid1DBTableView1");

    // The grid lists, the print button does not.
    B_Print->hide();
    Imprime1->setVisible(false);
    Localizar1 = addMenuItem(PopupMenu1, "Localizar1", QStringLiteral("&Localizar"), QKeySequence(Qt::CTRL | Qt::Key_L));
    // The menu item goes through the button, so both run the same code, and click() does nothing
    // while the button is disabled.
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this](auto&&...) { B_Localiza->click(); });

    MainTable->setSql(apuracao::sqlApuracoes());
    apuracao::preparaGravacao(*UPD_MainTable);
    // Set before the company list opens further down: that first open already loads MainTable,
    // which needs the company bound and its columns prepared.
    MainTable->beforeOpen = [this](db::Dataset&) { MainTableBeforeOpen(); };
    MainTable->afterOpen = [this](db::Dataset&) { MainTableAfterOpen(); };
    MainTable->beforeInsert = [this](db::Dataset&) { MainTableBeforeInsert(); };
    MainTable->afterInsert = [this](db::Dataset&) { MainTableAfterInsert(); };
    MainTable->beforePost = [this](db::Dataset&) { MainTableBeforePost(); };
    MainTable->beforeDelete = [this](db::Dataset&) { MainTableBeforeDelete(); };

    // FormCreate: the detail form, then the company list (its first row loads the list). A failure here (the
    // database refuses the company query) undoes the links first: the members go before the child widgets that
    // point at them.
    try {
        // The insert, edit and delete handlers use detalhe_ without a test for null, so it has to
        // exist before the list can be used.
        detalhe_ = std::make_unique<TF_ApuracaoPISCOFINSDetalhe>(*this);
        F_ApuracaoPISCOFINSDetalhe = detalhe_.get();

        Q_Empresa.name = "Q_Empresa";
        Q_Empresa.setSql(apuracao::sqlEmpresas());
        // Hooked up before the open, or the first company would be current with no assessments
        // loaded for it.
        Q_Empresa.afterScroll = [this](db::Dataset&) { Q_EmpresaAfterScroll(); };
        DBLookupComboBox1->setList(&Q_Empresa, "CODIGO_EMPRESA", "RAZAO_SOCIAL");
        Q_Empresa.close();
        Q_Empresa.open();
    } catch (...) {
        // When a constructor throws, the object's destructor does not run, so the clean-up it
        // would do is done here before the error goes on.
        desligaDados();
        throw;
    }
}

TF_ApuracaoPisCofins::~TF_ApuracaoPisCofins() { desligaDados(); }

void TF_ApuracaoPisCofins::desligaDados() {
    // FormDestroy: the detail form edits MainTable, so it goes first.
    if (F_ApuracaoPISCOFINSDetalhe == detalhe_.get()) F_ApuracaoPISCOFINSDetalhe = nullptr;
    detalhe_.reset();
    DBLookupComboBox1->setList(nullptr, QString(), QString());
    // From here on a scroll of the company list no longer reopens MainTable, nor does an open of
    // MainTable read Q_Empresa, which is about to go.
    Q_Empresa.afterScroll = nullptr;
    MainTable->beforeOpen = nullptr;
}

void TF_ApuracaoPisCofins::FormShow() {
    TF_EntryGrid5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!Q_Empresa.active()) Q_Empresa.open();
    const db::Value empresa = EmpresaAtual();
    // Moves only when the list stands on another company, as each move reloads the assessments.
    // Without a current company the list stays where it is.
    if (!empresa.isNull() && !Q_Empresa.isEmpty() && Q_Empresa["CODIGO_EMPRESA"].value() != empresa)
        Q_Empresa.locate("CODIGO_EMPRESA", empresa);
    DBLookupComboBox1->setFocus();
}

void TF_ApuracaoPisCofins::Q_EmpresaAfterScroll() {
    // An open query keeps the rows of its old parameter; only a new open passes through
    // MainTableBeforeOpen and picks up the company.
    MainTable->close();
    MainTable->open();
}

void TF_ApuracaoPisCofins::MainTableBeforeOpen() {
    // Without a current company the parameter is set to null, so the value of the previous one
    // cannot linger from an earlier open.
    MainTable->bind("codigo_empresa", Q_Empresa.active() && !Q_Empresa.isEmpty() ? Q_Empresa["CODIGO_EMPRESA"].value()
                                                                                   : db::Value());
}

void TF_ApuracaoPisCofins::MainTableAfterOpen() {
    // The grid shows its eight columns; the rest of the record is for the detail form.
    for (int i = 0; i < MainTable->fieldCount(); ++i) {
        db::FieldDef& d = MainTable->fieldDef(i);
        // Hidden first, then shown again if colunasGrade names it, so a column new to the query
        // stays out of the grid until it is listed there.
        d.visible = false;
        for (const apuracao::Coluna& c : apuracao::colunasGrade())
            if (d.name.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0) {
                d.visible = true;
                d.displayLabel = QString::fromUtf8(c.titulo);
            }
        // These formats also serve the detail form, whose edits are bound to the same fields: a
        // rate of 1.65 appears with four decimals, an amount with two.
        if (d.name.startsWith("METODO_AJUS_ALIQUOTA_")) d.displayFormat = QStringLiteral("#,0.0000");
        if (d.name.startsWith("PRESUMIDO_SAIDA_") || d.name.startsWith("PRESUMIDO_ENTRADA_"))
            d.displayFormat = QStringLiteral("#,0.00");
    }
}

void TF_ApuracaoPisCofins::Ativa_Desativa_Botoes() {
    // The base class goes first, since it sets the buttons by its own rules and could otherwise
    // enable these two again.
    TF_EntryGrid5::Ativa_Desativa_Botoes();
    // An assessment belongs to a company: with none to offer there is nothing to create.
    if (!Q_Empresa.active() || Q_Empresa.isEmpty()) {
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }
}

void TF_ApuracaoPisCofins::B_NovoClick() { detalhe_->NovoRegistro(*MainTable); }

void TF_ApuracaoPisCofins::B_AlteraClick() {
    TF_EntryGrid5::B_AlteraClick();
    detalhe_->AlteraRegistro(*MainTable);
}

void TF_ApuracaoPisCofins::B_ExcluiClick() {
    TF_EntryGrid5::B_ExcluiClick();
    detalhe_->ExcluiRegistro(*MainTable, true);
}

void TF_ApuracaoPisCofins::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->close();
    MainTable->open();
}

void TF_ApuracaoPisCofins::MainTableBeforeInsert() { detalhe_->fecharDadosApuracao(); }

void TF_ApuracaoPisCofins::MainTableAfterInsert() {
    db::Dataset& t = *MainTable;
    const db::Value empresa = Q_Empresa["CODIGO_EMPRESA"].value();
    // The order counts: general defaults, then the values of the company's last assessment over
    // them, and last the company's own flag for the presumed method, which thus wins over a copied
    // one.
    apuracao::padroesNovaApuracao(t, empresa, Q_Empresa["INCIDENCIA_TRIB_PIS_COFINS"].value());
    if (t.state() == db::Dataset::State::Insert) {
        // A copy sets the filing type by code and not by a click, so the click handler is called
        // to bring the form in line with it.
        if (apuracao::copiaUltimaApuracao(t, empresa))
            detalhe_->radioTipoEscrituracaoClick();
        else
            t["DEDUZIR_DEVOLUCAO_VENDAS"].setValue(1);
    }
    t["UTILIZA_METODO_AJUS_PRESUMIDO"].setValue(BuscaValor(QStringLiteral("EMPRESA"),
                                                           QStringLiteral("UTILIZA_METODO_AJUS_PRESUMIDO"),
                                                           QStringLiteral("CODIGO_EMPRESA"), QString(), empresa));
    // Comes last because it depends on the flag just set.
    detalhe_->configurarMetodoCalcPresumido();
}

void TF_ApuracaoPisCofins::MainTableBeforePost() {
    db::Dataset& t = *MainTable;
    const apuracao::Recusa r = apuracao::verificaGravacao(t);
    if (r != apuracao::Recusa::Nenhuma) {
        ui::showMessage(apuracao::tipoMensagem(r), apuracao::mensagem(r));
        QWidget* foco = nullptr;
        if (r == apuracao::Recusa::DataInicial) foco = detalhe_->cxDBDateEdit1;
        if (r == apuracao::Recusa::DataFinal) foco = detalhe_->cxDBDateEdit2;
        if (r == apuracao::Recusa::Escritorio) foco = detalhe_->dbeEscritorioContador;
        // Qt cannot usefully focus a disabled or hidden control; the message has then been shown
        // and the focus stays put.
        if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
        // Ends the post before the line below, leaving the record in edit with what was typed.
        core::abort();
    }
    t["DESCRICAO_TIPO_ESCRITURACAO"].setValue(apuracao::descricaoTipoEscrituracao(t["TIPO_ESCRITURACAO"].value()));
}

void TF_ApuracaoPisCofins::MainTableBeforeDelete() {
    db::Dataset& t = *MainTable;
    // Asked first, so a closed period is refused before the database is touched.
    if (apuracao::periodoFechado(t)) {
        ui::showMessage(ui::MsgKind::Information, apuracao::kMsgExclusaoFechado);
        core::abort();
    }
    // The assessment goes with every row it owns, in the transaction that deletes it (the record editor's): the
    // record as this list read it, then what other months hold of it, then its rows.
    if (!t.database()->connection().inTransaction())
        throw core::Error(QStringLiteral("A exclusão da apuração deve ocorrer dentro de uma transação."));
    // Both checks come before the first deletion. An exception from either, or from the deletions,
    // stops the delete of the assessment itself, and the surrounding transaction can take back
    // what was done.
    t.checkRecord();
    if (const QString recusa = apuracao::recusaExclusaoPorCreditos(t["ID_APURACAO_PIS_COFINS"].value());
        !recusa.isEmpty())
        throw GravacaoRecusada(recusa);
    apuracao::excluiDependentes(t["ID_APURACAO_PIS_COFINS"].value());
}
