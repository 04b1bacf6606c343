// The controls of the assessment detail form: header, the four pages with their tabs, the parameters page, the
// closing page and the seven entry lists.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "assessment/apuracao_list_form.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/db_controls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Tabs stand in the order of the calls, because addTab appends. The page comes back without a
// layout, so each caller installs one before it puts controls on it.
QWidget* pagina(QTabWidget* tabs, const QString& name, const QString& caption) {
    auto* w = new QWidget(tabs);
    w->setObjectName(name);
    tabs->addTab(w, caption);
    return w;
}

// The box has no layout of its own either; the caller creates one on it, and the box's children
// then take the box as their parent.
QGroupBox* grupo(QWidget* parent, const QString& name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}

// Each button carries the value given with it, not its position: a list starting at {1, ...} gives
// its first button the value 1. The texts are UTF-8 literals with accents, hence fromUtf8. Binding
// to a field is left to the caller.
TDBRadioGroup* radio(QWidget* parent, const QString& name, const QString& caption,
                     std::initializer_list<std::pair<int, const char*>> items) {
    auto* r = new TDBRadioGroup(caption, parent);
    r->setObjectName(name);
    for (const auto& [value, text] : items) r->addItem(db::Value(value), QString::fromUtf8(text));
    return r;
}

// Creates the edit already bound, so callers only add what differs, such as a width, read-only or
// alignment. The object name is normally the name of the member that keeps the pointer.
TDBEdit* edit(QWidget* parent, const QString& name, db::Dataset* ds, const QString& field) {
    auto* e = new TDBEdit(parent);
    e->setObjectName(name);
    e->bind(ds, field);
    return e;
}

// The grid is tied to its dataset but gets no columns, titles or formats here.
TDBGrid* grade(QWidget* parent, const QString& name, db::Dataset* ds) {
    auto* g = new TDBGrid(parent);
    g->setObjectName(name);
    g->setDataset(ds);
    return g;
}

// A tool button takes the focus by Tab but not by a click, so pressing one with the mouse leaves
// the focus in the field being edited. An ampersand in the caption makes an Alt shortcut, as in
// "&Fechar". Without a hint there is no tooltip.
QToolButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint = QString()) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(26);
    return b;
}

/// A stamp's date keeps the room a date and time take, also while it is empty.
void reservaDataHora(QLabel* data) {
    // The width comes from the label's font at the time of the call, plus 8 pixels of slack; a
    // font set afterwards is not followed. It is only a minimum, so a longer text still widens the
    // label.
    data->setMinimumWidth(data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 8);
}

/// A stamp's user keeps the room of a user name of sixteen letters, also while it is empty.
void reservaUsuario(QLabel* usuario) {
    // N is among the wide letters, so in a proportional font sixteen of them also cover most real
    // names of that length. A longer name still widens the label.
    usuario->setMinimumWidth(usuario->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('N'))));
}

// A plain QLabel has no clicked signal, and this text holds no anchor that could send
// linkActivated. Whoever reacts to the link has to catch the mouse event on the label, for which
// the object name or the member serves.
QLabel* link(QWidget* parent, const QString& name) {
    auto* l = new QLabel(QStringLiteral("Detalhes"), parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

// Appends the header to the layout that area already has, so that layout must exist before the
// call. Its fields are bound to the list form's MainTable: header and list work on the same
// current record, with no copy between them.
void TF_ApuracaoPISCOFINSDetalhe::criaCabecalho(QWidget* area) {
    db::Dataset* t = lista_.MainTable.get();
    auto* header = new QWidget(area);
    header->setObjectName("pnlCabecalho");
    auto* h = new QHBoxLayout(header);
    auto* campos = new QGridLayout();
    DBText1 = new TDBText(header);
    DBText1->setObjectName("DBText1");
    DBText1->bind(t, "ID_APURACAO_PIS_COFINS");
    DBEdit1 = edit(header, "DBEdit1", t, "DESCRICAO");
    DBEdit1->setMinimumWidth(360);
    cxDBDateEdit1 = new TDBDateEdit(header);
    cxDBDateEdit1->setObjectName("cxDBDateEdit1");
    cxDBDateEdit1->immediatePost = true;
    cxDBDateEdit1->required = true;
    cxDBDateEdit1->bind(t, "DATA_INICIAL");
    cxDBDateEdit2 = new TDBDateEdit(header);
    cxDBDateEdit2->setObjectName("cxDBDateEdit2");
    cxDBDateEdit2->bind(t, "DATA_FINAL");
    // The final date starts disabled. When a post is refused because of this date, the list form
    // names this control for the focus, but moves there only if it is enabled and visible.
    cxDBDateEdit2->setEnabled(false);
    campos->addWidget(new QLabel(QStringLiteral("Apuração"), header), 0, 0);
    campos->addWidget(DBText1, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição"), header), 0, 2);
    // The description spans columns 3 to 5, which in the next row hold the first date, the label
    // of the second and the second date. Both rows thus end at the same edge.
    campos->addWidget(DBEdit1, 0, 3, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Data Inicial"), header), 1, 2);
    campos->addWidget(cxDBDateEdit1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Data Final"), header), 1, 4);
    campos->addWidget(cxDBDateEdit2, 1, 5);
    h->addLayout(campos);
    // The spare width goes between the fields and the consolidation box, which keeps the fields at
    // the left and the box at the right edge.
    h->addStretch(1);

    // Neither the label nor the memo in this box is bound to a dataset: code that shows the box
    // also has to fill in both texts, and has to refresh them when another assessment becomes
    // current.
    GpB_ApuracaoConsolidada =
        grupo(header, "GpB_ApuracaoConsolidada", QStringLiteral("  Apuração Consolidada por CNPJ e Inscrição Estadual"));
    auto* g = new QGridLayout(GpB_ApuracaoConsolidada);
    Lbl_CNPJConsolidada = new QLabel(GpB_ApuracaoConsolidada);
    Lbl_CNPJConsolidada->setObjectName("Lbl_CNPJConsolidada");
    Memo_CNPJConsolidada = new QPlainTextEdit(GpB_ApuracaoConsolidada);
    Memo_CNPJConsolidada->setObjectName("Memo_CNPJConsolidada");
    Memo_CNPJConsolidada->setReadOnly(true);
    // With the height capped at 48 pixels a long list of branches scrolls inside the memo and does
    // not make the header taller.
    Memo_CNPJConsolidada->setMaximumHeight(48);
    Memo_CNPJConsolidada->setMinimumWidth(380);
    g->addWidget(new QLabel(QStringLiteral("CNPJ/I.E. Matriz"), GpB_ApuracaoConsolidada), 0, 0);
    g->addWidget(Lbl_CNPJConsolidada, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Filiais:"), GpB_ApuracaoConsolidada), 1, 0, Qt::AlignTop);
    g->addWidget(Memo_CNPJConsolidada, 1, 1);
    // An explicit hide outlasts the showing of the form, so the box stays away until code shows
    // it. While hidden it takes no room in the header.
    GpB_ApuracaoConsolidada->hide();
    h->addWidget(GpB_ApuracaoConsolidada);
    area->layout()->addWidget(header);
}

// Fills tbsParametros in three columns: what the legal entity is, how it is taxed with its revenue
// codes, and at the right the accountant, EFD version, revenue composition and adjustment rates.
// All the fields belong to MainTable. The page must exist and have no layout yet, since Qt refuses
// a second one, so the method runs once per form.
void TF_ApuracaoPISCOFINSDetalhe::criaParametros() {
    db::Dataset* t = lista_.MainTable.get();
    QWidget* p = tbsParametros;
    auto* grid = new QGridLayout(p);

    // The codes of this group and of the next start at 0, those of the three groups after them at
    // 1. Since the value given here is what the button stands for in the record, reordering the
    // lines is harmless but renumbering them would change the meaning of stored assessments.
    cxDBRadioGroup2 = radio(p, "cxDBRadioGroup2", QStringLiteral("Natureza Pessoa Jurídica"),
                            {{0, "Sociedade Empresarial Geral"},
                             {1, "Sociedade Cooperativa"},
                             // Two lines, so that the page fits a 1280-pixel screen.
                             {2, "Entidade Sujeita ao PIS/PASEP exclusivamente\ncom base na Folha de Salários"}});
    cxDBRadioGroup4 = radio(p, "cxDBRadioGroup4", QStringLiteral("Atividade Predominante"),
                            {{0, "Industrial ou Equiparado Industrial"},
                             {1, "Prestador de Serviços"},
                             {2, "Atividade de Comércio"},
                             {3, "Atividade Financeira"},
                             {4, "Atividade Imobiliária"}});
    // With codes 1 and 2, a record that holds 0 or null corresponds to neither button.
    rdgIncidenciaTributaria = radio(p, "rdgIncidenciaTributaria", QStringLiteral("Incidência Tributária"),
                                    {{1, "Regime Não Cumulativo"}, {2, "Regime Cumulativo"}});
    cxDBRadioGroup5 = radio(p, "cxDBRadioGroup5", QStringLiteral("Método Apropriação Créditos"),
                            {{1, "Apropriação Direta"}, {2, "Rateio Proporcional a Receita Bruta"}});
    cxDBRadioGroup6 = radio(p, "cxDBRadioGroup6", QStringLiteral("Tipo de Contribuição"),
                            {{1, "Contribuição Exclusivamente a Alíquota Básica"},
                             {2, "Contribuição a Alíquotas Específicas"}});
    // Pairs each group with its field, so that binding and locking happen in one place. A group
    // added to the page needs an entry here as well; without it the group would show nothing of
    // the record and stay open to input.
    const std::pair<TDBRadioGroup*, const char*> radios[] = {
        {cxDBRadioGroup2, "NATUREZA_PESSOA_JURIDICA"}, {cxDBRadioGroup4, "ATIVIDADE_PREPONDERANTE"},
        {rdgIncidenciaTributaria, "CODIGO_INCIDENCIA_TRIBUTARIA"}, {cxDBRadioGroup5, "METODO_APROPRIACAO_CREDITOS"},
        {cxDBRadioGroup6, "TIPO_CONTRIBUICAO"}};
    for (auto [r, field] : radios) {
        r->bind(t, field);
        // These five choices are for display on this page; their values reach the record through
        // code, such as the defaults the list form sets on a new assessment.
        r->setReadOnly(true);
    }
    auto* esquerda = new QVBoxLayout();
    esquerda->addWidget(cxDBRadioGroup2);
    esquerda->addWidget(cxDBRadioGroup4);
    esquerda->addStretch(1);
    // This column gets no stretch yet: the revenue code box is added to it near the end of the
    // method, and a stretch placed here would push that box to the bottom of the page.
    auto* meio = new QVBoxLayout();
    meio->addWidget(rdgIncidenciaTributaria);
    meio->addWidget(cxDBRadioGroup5);
    meio->addWidget(cxDBRadioGroup6);

    // Accountant and accounting office.
    auto* responsavel = grupo(p, "grbResponsavel", QStringLiteral("Responsável"));
    auto* f = new QGridLayout(responsavel);
    dbeContador = edit(responsavel, "dbeContador", t, "NOME_CONTADOR");
    dbeCPFContador = edit(responsavel, "dbeCPFContador", t, "CPF_CONTADOR");
    dbeCRC = edit(responsavel, "dbeCRC", t, "CRC_CONTADOR");
    // Only the office's id is edited. Its name, in DBText15, is a separate field of the same
    // record, so code that changes the id must also bring RAZAO_SOCIAL up to date, or the old name
    // stays beside the new id.
    dbeEscritorioContador = edit(responsavel, "dbeEscritorioContador", t, "ID_ENTIDADE_ESCRITORIO");
    dbeEscritorioContador->setMaximumWidth(90);
    b_entidade = botao(responsavel, "b_entidade", QStringLiteral("..."), QStringLiteral("Pesquisa (F3)"));
    // The other buttons can be reached by Tab; this one is skipped, so that typing runs from the
    // office id to the next field without a stop.
    b_entidade->setFocusPolicy(Qt::NoFocus);
    DBText15 = new TDBText(responsavel);
    DBText15->setObjectName("DBText15");
    DBText15->bind(t, "RAZAO_SOCIAL");
    f->addWidget(new QLabel(QStringLiteral("Contador"), responsavel), 0, 0);
    f->addWidget(dbeContador, 0, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("CPF"), responsavel), 1, 0);
    f->addWidget(dbeCPFContador, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("CRC"), responsavel), 1, 2);
    f->addWidget(dbeCRC, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Escritório Contabilidade"), responsavel), 2, 0);
    auto* escritorio = new QHBoxLayout();
    escritorio->addWidget(dbeEscritorioContador);
    escritorio->addWidget(b_entidade);
    // The name takes the width that the id, held to 90 pixels, and the button leave over.
    escritorio->addWidget(DBText15, 1);
    f->addLayout(escritorio, 2, 1, 1, 3);

    auto* efd = grupo(p, "grbEFD", QStringLiteral(" EFD "));
    auto* fe = new QHBoxLayout(efd);
    DBText18 = new TDBText(efd);
    DBText18->setObjectName("DBText18");
    DBText18->bind(t, "VERSAO_EFD");
    fe->addWidget(new QLabel(QStringLiteral("Versão"), efd));
    fe->addWidget(DBText18, 1);

    grbComposicaoReceitaBruta = grupo(p, "grbComposicaoReceitaBruta",
                                      QStringLiteral(" Composição Receita Bruta Para Fins de Rateio "));
    auto* fc = new QVBoxLayout(grbComposicaoReceitaBruta);
    // For a new assessment the list form sets this field to 1 when the company has no earlier one
    // to copy from.
    dbcDeduzirDevolucaoVenda = new TDBCheckBox(QStringLiteral("Deduzir Devolução Vendas"), grbComposicaoReceitaBruta);
    dbcDeduzirDevolucaoVenda->setObjectName("dbcDeduzirDevolucaoVenda");
    dbcDeduzirDevolucaoVenda->bind(t, "DEDUZIR_DEVOLUCAO_VENDAS");
    fc->addWidget(dbcDeduzirDevolucaoVenda);

    // Presumed-credit adjustment method: the rates come from the company, never typed here.
    auto* presumido = grupo(p, "grbMetodoPresumido", QStringLiteral("Método de Cálculo de Ajuste - Presumido"));
    auto* fp = new QGridLayout(presumido);
    // A new assessment gets this flag from the company's own record, after any copy of the
    // previous month, and the list form then calls configurarMetodoCalcPresumido so that the form
    // follows it.
    cbxUtilizarMetodos =
        new TDBCheckBox(QStringLiteral("Utilizar Método de Ajuste para Crédito Presumido"), presumido);
    cbxUtilizarMetodos->setObjectName("cbxUtilizarMetodos");
    cbxUtilizarMetodos->bind(t, "UTILIZA_METODO_AJUS_PRESUMIDO");
    fp->addWidget(cbxUtilizarMetodos, 0, 0, 1, 3);
    fp->addWidget(new QLabel(QStringLiteral("Alíquota PIS"), presumido), 1, 1);
    fp->addWidget(new QLabel(QStringLiteral("Alíquota COFINS"), presumido), 1, 2);
    // Addresses of the six members, by method and then by tax, so the loop below can create the
    // edits and still leave each in its named member. The order of the entries must match metodos
    // and the tax index, or a member would point at another rate's edit.
    TDBEdit** aliquotas[3][2] = {{&edtAliquotaPisA, &edtAliquotaCofinsA},
                                 {&edtAliquotaPisB, &edtAliquotaCofinsB},
                                 {&edtAliquotaPisC, &edtAliquotaCofinsC}};
    const char* metodos[] = {"A", "B", "C"};
    // Rows start at m + 2, below the check box in row 0 and the tax headings in row 1. For m = 1
    // and tax = 1 the edit is edtAliquotaCofinsB, bound to METODO_AJUS_ALIQUOTA_COFINS_B, in row 3
    // and column 2.
    for (int m = 0; m < 3; ++m) {
        fp->addWidget(new QLabel(QStringLiteral("Método %1").arg(metodos[m]), presumido), m + 2, 0);
        for (int tax = 0; tax < 2; ++tax) {
            const QString imposto = tax == 0 ? QStringLiteral("Pis") : QStringLiteral("Cofins");
            // The object name keeps the mixed case of the member while the field name is in
            // capitals, hence toUpper for the field alone. The list form gives four decimals to
            // fields with the METODO_AJUS_ALIQUOTA_ prefix, so a change of the prefix has to be
            // made there too.
            TDBEdit* e = edit(presumido, QStringLiteral("edtAliquota%1%2").arg(imposto, metodos[m]), t,
                              QStringLiteral("METODO_AJUS_ALIQUOTA_%1_%2").arg(imposto.toUpper(), metodos[m]));
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            fp->addWidget(e, m + 2, tax + 1);
            *aliquotas[m][tax] = e;
        }
    }

    auto* receita = grupo(p, "grbCodigoReceita", QStringLiteral("Código de Receita PIS/COFINS"));
    auto* fr = new QFormLayout(receita);
    // Each tax has its own query for the codes it offers. Both use the same key,
    // ID_CODIGO_RECEITA_PIS_COFINS, but save it to different fields of the assessment. The queries
    // are only attached here, not opened, so the lists have nothing to offer until other code
    // opens them.
    lpkCodigoReceitaPIS = new TDBLookupComboBox(receita);
    lpkCodigoReceitaPIS->setObjectName("lpkCodigoReceitaPIS");
    lpkCodigoReceitaPIS->setList(&Q_CodigoReceitaPis, "ID_CODIGO_RECEITA_PIS_COFINS", "COD_RECEITA");
    lpkCodigoReceitaPIS->bind(t, "ID_CODIGO_RECEITA_PIS");
    lpkCodigoReceitaCOFINS = new TDBLookupComboBox(receita);
    lpkCodigoReceitaCOFINS->setObjectName("lpkCodigoReceitaCOFINS");
    lpkCodigoReceitaCOFINS->setList(&Q_CodigoReceitaCofins, "ID_CODIGO_RECEITA_PIS_COFINS", "COD_RECEITA");
    lpkCodigoReceitaCOFINS->bind(t, "ID_CODIGO_RECEITA_COFINS");
    fr->addRow(QStringLiteral("PIS"), lpkCodigoReceitaPIS);
    fr->addRow(QStringLiteral("COFINS"), lpkCodigoReceitaCOFINS);

    auto* direita = new QVBoxLayout();
    direita->addWidget(responsavel);
    // The version box and the revenue composition share one line; the stretch of 1 gives the
    // second all the spare width, as the version is short.
    auto* linha = new QHBoxLayout();
    linha->addWidget(efd);
    linha->addWidget(grbComposicaoReceitaBruta, 1);
    direita->addLayout(linha);
    direita->addWidget(presumido);
    direita->addStretch(1);
    // The box stands in the middle column but was created last. Qt's default Tab order follows
    // creation, so Tab reaches it after the fields of the right column.
    meio->addWidget(receita);
    meio->addStretch(1);

    grid->addLayout(esquerda, 0, 0);
    grid->addLayout(meio, 0, 1);
    grid->addLayout(direita, 0, 2);
    // Only the right column grows with the window; the two with radio groups keep the width their
    // captions need.
    grid->setColumnStretch(2, 1);
}

// Builds one entry list: a bar of three buttons, a grid over the dataset and a popup menu with the
// same three commands. Names holds exactly six entries, read by position: buttons for add, modify
// and delete, then the menu items in the same order. Nothing is connected to the commands here;
// the caller keeps the returned pointers for that. Qt parents own the controls, so the struct may
// be copied freely.
ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::criaLista(QWidget* page, const QString& caption, db::Query& dataset,
                                                        const QString& gridName, const QStringList& names,
                                                        const QString& menuName) {
    ListaLancamentos l;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* barra = new QHBoxLayout();
    // Just the two lists that share the fixed assets tab pass a caption; for the others the tab's
    // own title says enough.
    if (!caption.isEmpty()) barra->addWidget(new QLabel(caption, page));
    l.add = botao(page, names[0], QStringLiteral("Inclui"), QStringLiteral("Inclui Item"));
    l.mod = botao(page, names[1], QStringLiteral("Altera"), QStringLiteral("Altera Item"));
    l.exc = botao(page, names[2], QStringLiteral("Exclui"), QStringLiteral("Exclui Item"));
    barra->addWidget(l.add);
    barra->addWidget(l.mod);
    barra->addWidget(l.exc);
    barra->addStretch(1);
    v->addLayout(barra);
    l.grid = grade(page, gridName, &dataset);
    v->addWidget(l.grid, 1);
    // The menu belongs to the form and not to the page, so it lives as long as the form does, like
    // the pointers to it in the returned struct.
    l.menu = new QMenu(this);
    l.menu->setObjectName(menuName);
    l.miAdd = l.menu->addAction(QStringLiteral("&Adiciona"));
    l.miAdd->setObjectName(names[3]);
    l.miAdd->setShortcut(QKeySequence(Qt::Key_Insert));
    l.miMod = l.menu->addAction(QStringLiteral("&Modifica"));
    l.miMod->setObjectName(names[4]);
    l.miMod->setShortcut(QKeySequence(Qt::Key_Return));
    l.miExc = l.menu->addAction(QStringLiteral("&Exclui"));
    l.miExc->setObjectName(names[5]);
    l.miExc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Seven lists on one form use the same three keys. With the default window context Qt would
    // find such a key ambiguous and trigger none of the actions; the widget context ties each
    // action to the focus of the widget that carries it.
    for (QAction* a : l.menu->actions()) a->setShortcutContext(Qt::WidgetShortcut);
    // In the fixed assets tab the whole panel, bar and caption included, answers the right click;
    // elsewhere just the grid does. The test compares with the panel members, so both must be
    // assigned before their lists are built.
    QWidget* alvo = page == pnlAquisicao || page == pnlDepreciasao ? page : static_cast<QWidget*>(l.grid);
    alvo->setContextMenuPolicy(Qt::CustomContextMenu);
    // The handler keeps the bare pointer, since l is a local that is gone by the time anyone
    // clicks; a reference to it would dangle.
    QMenu* menu = l.menu;
    // The signal gives the position relative to the widget, while popup wants screen coordinates.
    // Unlike exec, popup returns at once, and the choice arrives later through the action's own
    // signal. With this as context the connection ends with the form.
    connect(alvo, &QWidget::customContextMenuRequested, this,
            [menu, alvo](const QPoint& pos) { menu->popup(alvo->mapToGlobal(pos)); });
    return l;
}

// Fills TabSheet2 with a second level of tabs: the outgoing invoices as a bare grid, three entry
// lists and the summary. The pages are all created first, which fixes the order of the tabs apart
// from the order in which their contents are built.
void TF_ApuracaoPISCOFINSDetalhe::criaContribuicao() {
    auto* v = new QVBoxLayout(TabSheet2);
    v->setContentsMargins(2, 2, 2, 2);
    PageControl2 = new QTabWidget(TabSheet2);
    PageControl2->setObjectName("PageControl2");
    v->addWidget(PageControl2);
    TSNotasSaidas = pagina(PageControl2, "TSNotasSaidas", QStringLiteral("Notas Saídas"));
    TSOutrasOperacoesContribuicoes =
        pagina(PageControl2, "TSOutrasOperacoesContribuicoes", QStringLiteral("Outras Operações"));
    TSAjustes = pagina(PageControl2, "TSAjustes", QStringLiteral("Ajustes Contribuição"));
    TSAjustesBC = pagina(PageControl2, "TSAjustesBC", QStringLiteral("Ajustes BC"));
    TSResumo = pagina(PageControl2, "TSResumo", QStringLiteral("Resumo"));

    (new QVBoxLayout(TSNotasSaidas))->addWidget(grade(TSNotasSaidas, "grdNotasSaida", &Q_NotasSaida));
    // The inner braces are the six names in the order criaLista reads them. A missing one would be
    // read past the end of the list; two swapped ones would give a button the name of another
    // command.
    outrasContribuicoes = criaLista(TSOutrasOperacoesContribuicoes, QString(), Q_OutrasContribuicoes,
                                    "cxGridDBBandedTableView10",
                                    {"b_addOutrasContribuicoes", "b_modOutrasContribuicoes",
                                     "b_excluiOutrasContribuicoes", "MIaddOutrasContribuicoes",
                                     "MImodOutrasContribuicoes", "MIexcluiOutrasContribuicoes"},
                                    "PMOutrasContribuicoes");
    ajustesContribuicao = criaLista(TSAjustes, QString(), Q_PC_Ajuste_Contribuicao, "cxGrid7DBTableView1",
                                    {"b_add_ajustes", "b_modifica_ajustes", "b_exclui_ajustes", "MIadd_ajustes",
                                     "MImodifica_ajustes", "MIexclui_ajustes"},
                                    "PMAjustesContribuicao");
    // The adjustments of the calculation base have a query of their own, apart from the one of the
    // contribution adjustments on the previous tab, so that each list moves and reloads alone.
    ajustesBC = criaLista(TSAjustesBC, QString(), Q_PC_Ajuste_Contribuicao_BC, "cxGridDBTableView4",
                          {"b_add_ajustes_bc", "b_modifica_ajustes_bc", "b_exclui_ajustes_bc", "MIadd_ajustesBC",
                           "MImodifica_ajustesBC", "MIexclui_ajustesBC"},
                          "PMAjustesContribuicaoBC");

    // One above the other, each grid as wide as the page: the contribution, the other revenues and, at the foot,
    // the gross revenue with its shares.
    auto* resumo = new QVBoxLayout(TSResumo);
    resumo->setContentsMargins(4, 4, 4, 4);
    resumo->setSpacing(2);
    // A panel of the page with its grid, edge to edge.
    auto painel = [this](const char* nome, const char* nomeGrade, db::Query* dados) {
        // The panel is created on TSResumo and later placed in that page's layout, so parent and
        // layout agree and no reparenting takes place.
        auto* p = new QWidget(TSResumo);
        p->setObjectName(QLatin1String(nome));
        auto* v = new QVBoxLayout(p);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* g = grade(p, QLatin1String(nomeGrade), dados);
        v->addWidget(g);
        // Panel and grid are both returned, though two of the three callers keep only the panel.
        return std::pair{p, g};
    };
    pnlApuracaoContribuicao = painel("pnlApuracaoContribuicao", "cxGrid2DBBandedTableView4", &Q_ResumoApuracaoContribuicao).first;
    QWidget* outras = painel("pnlOutrasReceitas", "grdOutrasReceitas", &Q_OutrasReceitasAuferidas).first;
    TDBGrid* receitaBruta = nullptr;
    // std::tie fills the existing member and the local above; a structured binding would declare
    // new names and leave the member unset. The grid is wanted for its fixed height. With 24-pixel
    // rows, a font 16 high, a frame of 1 and a scroll bar of 14, for example, that is 3 * 24 + 16
    // + 12 + 2 + 14 = 116 pixels.
    std::tie(pnlReceitaBruta, receitaBruta) = painel("pnlReceitaBruta", "cxGrid4DBBandedTableView1", &Q_ReceitaBruta);
    // Its three destinations, whole, with room for a scroll bar.
    receitaBruta->setFixedHeight(3 * receitaBruta->verticalHeader()->defaultSectionSize() +
                                 receitaBruta->fontMetrics().height() + 12 + 2 * receitaBruta->frameWidth() +
                                 receitaBruta->horizontalScrollBar()->sizeHint().height());
    resumo->addWidget(pnlApuracaoContribuicao);
    // The other revenues take the spare height; the contribution keeps its natural size and the
    // gross revenue its fixed one.
    resumo->addWidget(outras, 1);
    resumo->addWidget(pnlReceitaBruta);
}

// Fills tbsCreditos the same way: tabs first, then their contents. The fixed assets tab holds two
// entry lists one above the other, and the presumed calculation tab shows totals over a grid of
// the same query.
void TF_ApuracaoPISCOFINSDetalhe::criaCreditos() {
    auto* v = new QVBoxLayout(tbsCreditos);
    v->setContentsMargins(2, 2, 2, 2);
    PageControl3 = new QTabWidget(tbsCreditos);
    PageControl3->setObjectName("PageControl3");
    v->addWidget(PageControl3);
    TSNotasEntrada = pagina(PageControl3, "TSNotasEntrada", QStringLiteral("Notas Entrada"));
    TabSheet1 = pagina(PageControl3, "TabSheet1", QStringLiteral("Ativo Imobilizado"));
    TSOutrasOperacoes = pagina(PageControl3, "TSOutrasOperacoes", QStringLiteral("Outras Operações"));
    TSAjustesCreditos = pagina(PageControl3, "TSAjustesCreditos", QStringLiteral("Ajustes"));
    tabCalculoPresumido =
        pagina(PageControl3, "tabCalculoPresumido", QStringLiteral("Total Cálculo Presumido Método(A-B-C)"));
    TSResumoCreditos = pagina(PageControl3, "TSResumoCreditos", QStringLiteral("Resumo"));

    (new QVBoxLayout(TSNotasEntrada))->addWidget(grade(TSNotasEntrada, "grdNotasEntrada", &Q_NotasEntrada));
    auto* ativo = new QVBoxLayout(TabSheet1);
    ativo->setContentsMargins(0, 0, 0, 0);
    // Both panels have to be in their members before the criaLista calls below, since criaLista
    // recognises them there and gives the popup menu to the whole panel.
    pnlAquisicao = new QWidget(TabSheet1);
    pnlAquisicao->setObjectName("pnlAquisicao");
    pnlDepreciasao = new QWidget(TabSheet1);
    pnlDepreciasao->setObjectName("pnlDepreciasao");
    ativo->addWidget(pnlAquisicao);
    // The depreciations get the spare height, while the acquisitions above keep to their size
    // hint.
    ativo->addWidget(pnlDepreciasao, 1);
    // The spaces in front of the caption set it off from the edge, as the bar has almost no
    // margin.
    aquisicao = criaLista(pnlAquisicao, QStringLiteral("   Aquisições"), Q_Aquisicao, "cxGridDBBandedTableView20",
                          {"b_addAquisicao", "b_modAquisicao", "b_excAquisicao", "MIaddAquisicao", "MImodAquisicao",
                           "MIexcAquisicao"},
                          "PMAquisicao");
    depreciacao = criaLista(pnlDepreciasao, QStringLiteral("   Depreciações"), Q_Depreciacao,
                            "cxGridDBBandedTableView11",
                            {"b_addDepreciacao", "b_modDepreciacao", "b_excDepreciacao", "MIaddDepreciacao",
                             "MImodDepreciacao", "MIexcDepreciacao"},
                            "PMDepreciacao");
    outrosCreditos = criaLista(TSOutrasOperacoes, QString(), Q_OutrosCreditos, "cxGridDBBandedTableView16",
                               {"b_AdicionaOutrasOperacoes", "b_ModOutrasOperacoes", "b_ExcOutrasOperacoes",
                                "MIAdicionaOutrasOperacoes", "MIModOutrasOperacoes", "MIExcOutrasOperacoes"},
                               "PMOutrosCreditos");
    ajustesCreditos = criaLista(TSAjustesCreditos, QString(), Q_PC_Ajuste_Creditos, "cxGridDBTableView1",
                                {"b_add_ajustes_creditos", "b_mod_ajustes_creditos", "b_exclui_ajustes_creditos",
                                 "MIadd_ajustes_creditos", "MImod_ajustes_creditos", "MIexclui_ajustes_creditos"},
                                "PMAjustesCredito");
    // The gross and net sales and purchases of the method's run, the same on each of the grid's rows.
    auto* presumido = new QVBoxLayout(tabCalculoPresumido);
    auto* totais = new QHBoxLayout();
    // Two boxes of three figures, with the field name put together from both loops: the second box
    // and its last row give PRESUMIDO_ENTRADA_LIQUIDO, shown by a text named
    // lblPRESUMIDO_ENTRADA_LIQUIDO. These names must exist as columns of qryCalculoPresumido.
    for (const auto& [nome, titulo, origem] :
         {std::tuple{"grbFaturamento", "Faturamento", "SAIDA"}, std::tuple{"grbEntrada", "Entrada", "ENTRADA"}}) {
        auto* g = grupo(tabCalculoPresumido, QLatin1String(nome), QLatin1String(titulo));
        auto* f = new QFormLayout(g);
        for (const auto& [rotulo, parte] : {std::pair{"Bruto:", "BRUTA"}, std::pair{"Devolução:", "DEVOLUCAO"},
                                            std::pair{"Líquido:", "LIQUIDO"}}) {
            const QString campo = QStringLiteral("PRESUMIDO_%1_%2").arg(QLatin1String(origem), QLatin1String(parte));
            auto* valor = new TDBText(g);
            valor->setObjectName("lbl" + campo);
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            valor->setMinimumWidth(110);
            // The texts read the current row of the query the grid below also shows, so moving
            // through the grid leaves them unchanged only as long as the query repeats the totals
            // on each row.
            valor->bind(&qryCalculoPresumido, campo);
            // These labels carry accents and so must be read as UTF-8; the box titles above are
            // plain ASCII, for which QLatin1String is enough.
            f->addRow(QString::fromUtf8(rotulo), valor);
        }
        totais->addWidget(g);
    }
    totais->addStretch(1);
    presumido->addLayout(totais);
    presumido->addWidget(grade(tabCalculoPresumido, "grdCalculoPresumido", &qryCalculoPresumido), 1);
    (new QVBoxLayout(TSResumoCreditos))
        ->addWidget(grade(TSResumoCreditos, "cxGrid6DBBandedTableView1", &Q_Creditos_base_credito));
}

// Stacks three boxes on TabSheet6: generating the EFD file, closing the month and the result of
// the run. User and date stamps come from MainTable, the figures from Q_Resumo. The buttons and
// links are only created here; what they do is connected elsewhere.
void TF_ApuracaoPISCOFINSDetalhe::criaFechamento() {
    db::Dataset* t = lista_.MainTable.get();
    QWidget* p = TabSheet6;
    auto* v = new QVBoxLayout(p);

    auto* efd = grupo(p, "grbGerarArquivoEFD", QStringLiteral("Gerar Arquivo EFD"));
    auto* fe = new QGridLayout(efd);
    // Unlike the groups on the parameters page this one is not set read-only. Its value also
    // yields a second field: before each post the list form writes DESCRICAO_TIPO_ESCRITURACAO
    // from it.
    radioTipoEscrituracao = radio(efd, "radioTipoEscrituracao", QStringLiteral("Tipo Escrituração"),
                                  {{0, "Original"}, {1, "Retificadora"}});
    radioTipoEscrituracao->bind(t, "TIPO_ESCRITURACAO");
    lblNumeroRecibo = new QLabel(QStringLiteral("Número Recibo"), efd);
    lblNumeroRecibo->setObjectName("lblNumeroRecibo");
    DBEditNumeroRecibo = edit(efd, "DBEditNumeroRecibo", t, "NUMERO_RECIBO_ANTERIOR");
    // A plain line edit: the folder is no field of the assessment, so it is not saved with the
    // record and does not change when another one becomes current.
    edtCaminhoEFD = new QLineEdit(efd);
    edtCaminhoEFD->setObjectName("edtCaminhoEFD");
    SpeedButton2 = botao(efd, "SpeedButton2", QStringLiteral("..."));
    b_GerarArquivo = botao(efd, "b_GerarArquivo", QStringLiteral("G&erar Arquivo"), QStringLiteral("Gera Arquivo EFD"));
    // The stamp texts are kept in local variables, not members; later code can find them only by
    // object name.
    auto* usuarioEfd = new TDBText(efd);
    usuarioEfd->setObjectName("DBTextUsuarioGeracaoEFD");
    usuarioEfd->bind(t, "USUARIO_GERACAO_EFD");
    auto* dataEfd = new TDBText(efd);
    dataEfd->setObjectName("DBTextDataGeracaoEFD");
    dataEfd->bind(t, "DATA_GERACAO_EFD");
    // The radio group spans the three rows that the receipt number, the path and the last
    // generation fill beside it.
    fe->addWidget(radioTipoEscrituracao, 0, 0, 3, 1);
    fe->addWidget(lblNumeroRecibo, 0, 1);
    fe->addWidget(DBEditNumeroRecibo, 0, 2, 1, 2);
    fe->addWidget(new QLabel(QStringLiteral("Salvar em"), efd), 1, 1);
    fe->addWidget(edtCaminhoEFD, 1, 2);
    fe->addWidget(SpeedButton2, 1, 3);
    fe->addWidget(new QLabel(QStringLiteral("Última geração do EFD"), efd), 2, 1);
    auto* geracao = new QHBoxLayout();
    geracao->addWidget(usuarioEfd);
    geracao->addWidget(dataEfd, 1);
    // User and date share one cell, so the length of a user name does not set a column width for
    // the rows above.
    fe->addLayout(geracao, 2, 2);
    fe->addWidget(b_GerarArquivo, 2, 3);
    // The extra width goes to the path edit, where long paths need it.
    fe->setColumnStretch(2, 1);

    auto* fechamento = grupo(p, "grbFechamento", QStringLiteral("Fechamento"));
    auto* ff = new QHBoxLayout(fechamento);
    auto* usuario = new TDBText(fechamento);
    usuario->setObjectName("DBTextUsuarioFechamento");
    usuario->bind(t, "USUARIO_FECHAMENTO");
    auto* data = new TDBText(fechamento);
    data->setObjectName("DBTextDataFechamento");
    data->bind(t, "DATA_FECHAMENTO");
    b_fechamento = botao(fechamento, "b_fechamento", QStringLiteral("&Fechar"), QStringLiteral("Realiza Fechamento"));
    // With the room reserved, a closing or reopening that fills or empties the stamps does not
    // shift the labels beside them.
    reservaDataHora(data);
    reservaUsuario(usuario);
    ff->addWidget(new QLabel(QStringLiteral("Usuário"), fechamento));
    ff->addWidget(usuario);
    ff->addWidget(new QLabel(QStringLiteral("Data"), fechamento));
    ff->addWidget(data, 1);
    ff->addWidget(b_fechamento);

    auto* resultado = grupo(p, "grbResultadoApuracao", QStringLiteral("Resultado da Apuração"));
    // Columns: 0 the titles, 1 and 3 the PIS and COFINS figures, 2 and 4 the links beside them, 5
    // empty. Rows: 0 the stamp and buttons, 1 the warning, 2 the tax headings, from 3 on the
    // figures.
    auto* fr = new QGridLayout(resultado);
    auto* usuarioApuracao = new TDBText(resultado);
    usuarioApuracao->setObjectName("DBTextUsuarioApuracao");
    usuarioApuracao->bind(t, "USUARIO_APURACAO");
    auto* dataApuracao = new TDBText(resultado);
    dataApuracao->setObjectName("DBTextDataApuracao");
    dataApuracao->bind(t, "DATA_APURACAO");
    b_Apurar = botao(resultado, "b_Apurar", QStringLiteral("&Apurar"));
    b_ImprimirApuracao =
        botao(resultado, "b_ImprimirApuracao", QStringLiteral("&Imprimir Apuração"), QStringLiteral("Imprime Apuração"));
    // The panel is empty here, without layout or text; whatever it is to say has to be put in by
    // the code that shows it.
    pnlPeriodoInconsistencia = new QWidget(resultado);
    pnlPeriodoInconsistencia->setObjectName("pnlPeriodoInconsistencia");
    btnVisualizarDocInconsistencias = botao(resultado, "btnVisualizarDocInconsistencias", QStringLiteral("Documentos"));
    lblDetalhesCreditoAtualPis = link(resultado, "lblDetalhesCreditoAtualPis");
    lblDetalhesCreditoAnteriorPis = link(resultado, "lblDetalhesCreditoAnteriorPis");
    lblDetalhesCreditoAtualCofins = link(resultado, "lblDetalhesCreditoAtualCofins");
    lblDetalhesCreditoAnteriorCofins = link(resultado, "lblDetalhesCreditoAnteriorCofins");
    // The page keeps its layout whether the month was run or not: the stamp of the run has a line of its own
    // before the buttons (its texts do not size the figures' columns), its date the room a date and time take,
    // and the warning keeps its place while hidden.
    auto* ultimaApuracao = new QHBoxLayout();
    ultimaApuracao->addWidget(new QLabel(QStringLiteral("Última apuração"), resultado));
    ultimaApuracao->addWidget(usuarioApuracao);
    ultimaApuracao->addWidget(dataApuracao);
    ultimaApuracao->addStretch(1);
    reservaUsuario(usuarioApuracao);
    reservaDataHora(dataApuracao);
    fr->addLayout(ultimaApuracao, 0, 0, 1, 3);
    fr->addWidget(b_Apurar, 0, 3);
    fr->addWidget(b_ImprimirApuracao, 0, 4);
    fr->addWidget(pnlPeriodoInconsistencia, 1, 0, 1, 4);
    fr->addWidget(btnVisualizarDocInconsistencias, 1, 4);
    // The braced list needs one element type, so the button is cast to the QWidget pointer the
    // panel already is.
    for (QWidget* aviso : {pnlPeriodoInconsistencia, static_cast<QWidget*>(btnVisualizarDocInconsistencias)}) {
        QSizePolicy politica = aviso->sizePolicy();
        // sizePolicy returns a copy, so the changed policy must be set back on the widget. Without
        // the retained size, row 1 would collapse while both are hidden and the figures would jump
        // when a warning appears.
        politica.setRetainSizeWhenHidden(true);
        aviso->setSizePolicy(politica);
    }
    fr->addWidget(new QLabel(QStringLiteral("PIS/Pasep"), resultado), 2, 1);
    fr->addWidget(new QLabel(QStringLiteral("COFINS"), resultado), 2, 3);
    // The result of the period (Q_Resumo), one row per figure; the credit rows carry their "Detalhes" links.
    int linha = 3;
    // The order of linhasResumo decides the rows: its first entry lands in row 3, the next in 4,
    // and so on. Each entry names two columns of Q_Resumo, put in grid columns 1 and 3.
    for (const apuracao::LinhaResumo& l : apuracao::linhasResumo()) {
        fr->addWidget(new QLabel(QString::fromUtf8(l.titulo), resultado), linha, 0);
        for (const auto& [coluna, posicao] : {std::pair{l.colunaPis, 1}, std::pair{l.colunaCofins, 3}}) {
            auto* valor = new TDBText(resultado);
            valor->setObjectName(QStringLiteral("lbl") + QLatin1String(coluna));
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The minimum keeps both columns of figures at a steady width while Q_Resumo has no
            // values to show.
            valor->setMinimumWidth(110);
            valor->bind(&Q_Resumo, QLatin1String(coluna));
            fr->addWidget(valor, linha, posicao);
        }
        ++linha;
    }
    // Rows 5 and 6 are fixed: the links belong to the third and fourth entries of linhasResumo, as
    // 3 + 2 = 5 and 3 + 3 = 6. An entry inserted before those moves the figures down but not the
    // links, so these numbers have to change with it.
    fr->addWidget(lblDetalhesCreditoAtualPis, 5, 2);
    fr->addWidget(lblDetalhesCreditoAtualCofins, 5, 4);
    fr->addWidget(lblDetalhesCreditoAnteriorPis, 6, 2);
    fr->addWidget(lblDetalhesCreditoAnteriorCofins, 6, 4);
    // Nothing stands in column 5; it takes the spare width so that the links stay close to their
    // figures.
    fr->setColumnStretch(5, 1);

    v->addWidget(efd);
    v->addWidget(fechamento);
    v->addWidget(resultado);
    v->addStretch(1);
}
