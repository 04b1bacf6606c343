/*
 * Lets the user choose how much of each PIS/COFINS credit to deduct in an assessment's period, and
 * stores those deductions. abre must run first: it takes the period and company from the record,
 * opens the query and attaches the model, and opening applies the check-box rule to every row.
 * Changes from the check box, the amount cell or the three buttons all end in
 * CreditoUtilizadoEditValueChanged, which limits the amount, posts it to the cached dataset and
 * refreshes the sums. The database changes only in B_GravaClick, which checks every row and then
 * replaces the period's deductions in one transaction.
 */
#include "assessment/fechamento/resultado_apuracao_dialog.h"

#include "assessment/fechamento/fechamento_apuracao.h"
#include "data/rotinas.h"
#include "forms/base/dataset_model.h"
#include "forms/base/gravacao_registro.h"
#include "forms/base/numero_digitado.h"
#include "platform/core/decimal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QHeaderView>
#include <algorithm>
#include <QScrollBar>
#include <functional>

// The destructor clears this when it points to the form being destroyed; the constructor below
// does not set it.
TF_ApuracaoPISCOFINSDetalheResultadoApuracao* F_ApuracaoPISCOFINSDetalheResultadoApuracao = nullptr;

namespace apuracao {

// The caller binds five parameters. TIPO_PERIODO = 1 lists the credits that arose inside the
// period, 0 those that arose before it. A credit without its own PERIODO_APURACAO takes the date
// of its assessment, and one without an assessment row is matched by its own company code. Credits
// of branches with COLIGADA = 0 are listed with those of the company.
QStringList sqlResultado() {
    // Sums the uses of one credit that meet the condition put in place of %1. A credit with no
    // such use gives 0 instead of NULL, which would otherwise turn the whole subtraction into
    // NULL.
    const QString usos = QStringLiteral(
        "COALESCE((SELECT SUM(U.VALOR_CREDITO_UTILIZADO) FROM PC_UTILIZACAO_CREDITO U "
        "WHERE U.ID_PC_APURACAO_CREDITO = C.ID_PC_APURACAO_CREDITO AND %1), 0)");
    // DATE() drops the time of day and BETWEEN takes in both ends, so a use dated on the last day
    // of the period belongs to it.
    const QString noPeriodo =
        QStringLiteral("DATE(U.PERIODO_UTILIZACAO) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)");
    // SALDO leaves out the deduction of this period (AGORA), as it is the most the user may deduct
    // now. For an earlier credit of 1000 with 200 used before, 100 requested in the period, 50
    // used after it and 300 deducted in it, SALDO is 1000 - 200 - 100 - 50 = 650. SALDO_FINAL
    // comes out here as 400, without the later 50; Q_ResultadoAfterOpen then sets it to SALDO less
    // the used amount, 350.
    return QStringList{
        QStringLiteral("SELECT /*PRG# 8847*/ IMPOSTO, RECEITA, TIPO_CREDITO, DESCRICAO, APURACAO,"),
        QStringLiteral("       ROUND(DISPONIVEL, 2) AS CREDITO_DISPONIVEL, ROUND(ANTES, 2) AS UTILIZADO_ANTERIORMENTE,"),
        QStringLiteral("       ROUND(DISPONIVEL - ANTES - PEDIDOS - DEPOIS, 2) AS SALDO,"),
        QStringLiteral("       CASE WHEN AGORA > 0 THEN 1 ELSE 0 END AS UTILIZAR,"),
        QStringLiteral("       ROUND(AGORA, 2) AS CREDITO_UTILIZADO, ROUND(DISPONIVEL - ANTES - PEDIDOS - AGORA, 2) AS SALDO_FINAL,"),
        QStringLiteral("       ID_PC_APURACAO_CREDITO, ID_PC_UTILIZACAO_CREDITO, DATA_CREDITO"),
        QStringLiteral("  FROM (SELECT T.DESCRICAO AS IMPOSTO,"),
        QStringLiteral("               CASE C.CODIGO_TIPO_RECEITA WHEN 1 THEN 'MI' WHEN 2 THEN 'NT' WHEN 3 THEN 'EX' END AS RECEITA,"),
        QStringLiteral("               C.CODIGO_TIPO_CREDITO AS TIPO_CREDITO, TC.DESCRICAO,"),
        QStringLiteral("               STRFTIME('%d/%m/%Y', COALESCE(C.PERIODO_APURACAO, A.DATA_FINAL)) AS APURACAO,"),
        QStringLiteral("               DATE(COALESCE(C.PERIODO_APURACAO, A.DATA_FINAL)) AS DATA_CREDITO,"),
        QStringLiteral("               COALESCE(C.VALOR_CREDITO_DISPONIVEL, 0) - CASE WHEN :TIPO_PERIODO = 1 THEN %1 ELSE 0 END AS DISPONIVEL,")
            .arg(usos.arg(QStringLiteral("U.TIPO_UTILIZACAO IN ('PER', 'DCOMP')"))),
        QStringLiteral("               CASE WHEN :TIPO_PERIODO = 1 THEN 0 ELSE %1 END AS ANTES,")
            .arg(usos.arg(QStringLiteral("DATE(U.PERIODO_UTILIZACAO) < DATE(:DATA_INICIAL)"))),
        QStringLiteral("               %1 AS AGORA,").arg(usos.arg(QStringLiteral("U.TIPO_UTILIZACAO = 'DESC' AND ") + noPeriodo)),
        // Refund and compensation requests of an earlier credit dated in this period leave that much less to use
        // (those of the period's own credits are already out of its available amount).
        QStringLiteral("               CASE WHEN :TIPO_PERIODO = 1 THEN 0 ELSE %1 END AS PEDIDOS,")
            .arg(usos.arg(QStringLiteral("U.TIPO_UTILIZACAO <> 'DESC' AND ") + noPeriodo)),
        QStringLiteral("               %1 AS DEPOIS,")
            .arg(usos.arg(QStringLiteral("DATE(U.PERIODO_UTILIZACAO) > DATE(:DATA_FINAL) AND (:TIPO_PERIODO = 0 OR "
                                         "U.TIPO_UTILIZACAO NOT IN ('PER', 'DCOMP'))"))),
        QStringLiteral("               C.ID_PC_APURACAO_CREDITO,"),
        QStringLiteral("               (SELECT MAX(U.ID_PC_UTILIZACAO_CREDITO) FROM PC_UTILIZACAO_CREDITO U"),
        QStringLiteral("                 WHERE U.ID_PC_APURACAO_CREDITO = C.ID_PC_APURACAO_CREDITO AND U.TIPO_UTILIZACAO = 'DESC'"),
        QStringLiteral("                   AND %1) AS ID_PC_UTILIZACAO_CREDITO").arg(noPeriodo),
        QStringLiteral("          FROM PC_APURACAO_CREDITO C"),
        QStringLiteral("          LEFT JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS"),
        QStringLiteral("          LEFT JOIN TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = C.CODIGO_TIPO_IMPOSTO"),
        QStringLiteral("          LEFT JOIN TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = C.CODIGO_TIPO_CREDITO"),
        QStringLiteral("         WHERE C.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO"),
        QStringLiteral("           AND COALESCE(A.CODIGO_EMPRESA, C.CODIGO_EMPRESA) IN (SELECT :CODIGO_EMPRESA UNION"),
        QStringLiteral("               SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND COLIGADA = 0)"),
        QStringLiteral("           AND ((:TIPO_PERIODO = 1 AND DATE(COALESCE(C.PERIODO_APURACAO, A.DATA_INICIAL))"),
        QStringLiteral("                    BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL))"),
        QStringLiteral("             OR (:TIPO_PERIODO = 0 AND DATE(COALESCE(C.PERIODO_APURACAO, A.DATA_INICIAL)) < DATE(:DATA_INICIAL))))"),
        QStringLiteral(" ORDER BY DATA_CREDITO, RECEITA, TIPO_CREDITO, ID_PC_APURACAO_CREDITO")};
}

} // namespace apuracao

// ---------------------------------------------------------------------------------------------- the grid

namespace {

// A field name of the query and its heading. abre hides each field that is not listed here, but
// hidden ones such as ID_PC_APURACAO_CREDITO stay in the dataset and are read when saving.
struct Coluna {
    const char* campo;
    const char* titulo;
};
// The grid's columns in order; the keys stay hidden.
const Coluna kColunas[] = {{"IMPOSTO", "Imposto"},
                           {"RECEITA", "Receita"},
                           {"TIPO_CREDITO", "Tipo Crédito"},
                           {"DESCRICAO", "Descrição"},
                           {"APURACAO", "Apuração"},
                           {"CREDITO_DISPONIVEL", "Crédito Disponível"},
                           {"UTILIZADO_ANTERIORMENTE", "Utilizado Anteriormente"},
                           {"SALDO", "Saldo"},
                           {"UTILIZAR", "Utilizar ?"},
                           {"CREDITO_UTILIZADO", "Crédito Utilizado"},
                           {"SALDO_FINAL", "Saldo Final"}};
// The amounts summed in the footer, which also get the two-decimal display format. Each name must
// be a field of sqlResultado, because Q_ResultadoAfterOpen uses its index without testing it.
const char* const kSomas[] = {"CREDITO_DISPONIVEL", "UTILIZADO_ANTERIORMENTE", "SALDO", "CREDITO_UTILIZADO", "SALDO_FINAL"};

double centavos(double v) { return decimal::round(v, 2); }

const QString kMsgPeriodoFechado =
    QStringLiteral("A apuração deste período está fechada: os créditos utilizados não podem ser alterados.");

// The credit's available amount less every use it has in the database.
double resta(db::Database& base, const db::Value& credito) {
    // Uses of all kinds and dates are subtracted, including this period's own deduction while it
    // is still stored. B_GravaClick therefore deletes that deduction before it calls this.
    return base.connection()
        .scalar("SELECT COALESCE(C.VALOR_CREDITO_DISPONIVEL, 0) - COALESCE((SELECT SUM(U.VALOR_CREDITO_UTILIZADO) "
                "FROM PC_UTILIZACAO_CREDITO U WHERE U.ID_PC_APURACAO_CREDITO = C.ID_PC_APURACAO_CREDITO), 0) "
                "FROM PC_APURACAO_CREDITO C /*PRG# 8847*/ WHERE C.ID_PC_APURACAO_CREDITO = :CREDITO",
                {{"CREDITO", credito}})
        .toDouble();
}

} // namespace

/// The dataset model with the two editable columns: the check box "Utilizar ?" and the used amount (only
/// while the row is used).
class ResultadoApuracaoModel : public DatasetModel {
public:
    explicit ResultadoApuracaoModel(TF_ApuracaoPISCOFINSDetalheResultadoApuracao& form)
        : DatasetModel(&form), form_(form) {}

    // False while no dataset is attached, so the callers can use dataset() freely once this has
    // returned true.
    bool coluna(const QModelIndex& i, const char* campo) const {
        return dataset() && i.column() == dataset()->fieldIndex(QLatin1String(campo));
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = DatasetModel::flags(i);
        if (form_.somenteLeitura()) return f;  // shown, never changed
        // The check box needs this flag to take clicks; a click then reaches setData with
        // CheckStateRole.
        if (coluna(i, "UTILIZAR")) f |= Qt::ItemIsUserCheckable;
        if (coluna(i, "CREDITO_UTILIZADO") && form_.valorEditavel(i.row())) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& i, int role) const override {
        if (coluna(i, "UTILIZAR")) {
            if (role == Qt::CheckStateRole)
                return dataset()->valueAt(i.row(), i.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
            // Without the empty text the cell would show the stored 1 or 0 beside its check box.
            if (role == Qt::DisplayRole) return QVariant();
        }
        // The editor starts from text with two decimals, and setData parses the typed text back
        // with numeroDigitado.
        if (coluna(i, "CREDITO_UTILIZADO") && role == Qt::EditRole)
            return decimal::format(dataset()->valueAt(i.row(), i.column()).toDouble(), 2);
        return DatasetModel::data(i, role);
    }

    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        // Set to true only after the form has taken the change, so an exception on the way, such
        // as text that is not a number, reports the edit as not done.
        bool feito = false;
        ui::guarded([&] {
            form_.exigeAlteracao();
            if (coluna(i, "UTILIZAR") && role == Qt::CheckStateRole) {
                form_.marcaLinha(i.row(), v.toInt() == Qt::Checked);
                feito = true;
            } else if (coluna(i, "CREDITO_UTILIZADO") && role == Qt::EditRole) {
                bool ok = false;
                const double valor = numeroDigitado(v.toString(), &ok);
                if (!ok) throw core::Error(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
                form_.digitaValor(i.row(), valor);
                feito = true;
            }
        });
        return feito;
    }

private:
    TF_ApuracaoPISCOFINSDetalheResultadoApuracao& form_;
};

// The strip under the grid that holds the sums; the form places them whenever it changes size.
class RodapeColunas : public QWidget {
public:
    // The callback runs at each resize of the strip, so whatever it captures must live as long as
    // the strip does. Here it captures the form, which owns the strip through ClientArea().
    RodapeColunas(QWidget* parent, std::function<void()> aoRedimensionar)
        : QWidget(parent), aoRedimensionar_(std::move(aoRedimensionar)) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        aoRedimensionar_();
    }

private:
    std::function<void()> aoRedimensionar_;
};

// ---------------------------------------------------------------------------------------------- the form

TF_ApuracaoPISCOFINSDetalheResultadoApuracao::TF_ApuracaoPISCOFINSDetalheResultadoApuracao(QWidget* parent)
    : TF_DetailGrid5(parent) {
    setObjectName("F_ApuracaoPISCOFINSDetalheResultadoApuracao");
    setWindowTitle(QStringLiteral("Detalhes Resultado Apuração "));
    resize(1100, 480);
    // The rows are the credits the query finds, so there is nothing for the user to add here.
    B_Novo->hide();
    Novo1->setVisible(false);

    Q_Resultado.name = QStringLiteral("Q_Resultado");
    Q_Resultado.setSql(apuracao::sqlResultado());
    // Posted edits stay in memory. The query is a computed join, so saving does not apply these
    // updates: B_GravaClick writes with its own statements and then discards them.
    Q_Resultado.setCachedUpdates(true);
    // Runs at every open, including the reload after a refused save, so the row rules and headings
    // need no separate call.
    Q_Resultado.afterOpen = [this](db::Dataset&) { Q_ResultadoAfterOpen(); };

    auto* botoes = new QHBoxLayout();
    // Creates a text button in the client area and appends it to the row, so the order of the
    // calls is the order on screen.
    auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QToolButton(ClientArea());
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodosEtqOV = botao("b_SelecionarTodosEtqOV", QStringLiteral("Marcar todas"));
    b_DesmarcarTodosEtqOv = botao("b_DesmarcarTodosEtqOv", QStringLiteral("Desmarcar todas"));
    b_InverterSelecaoEtqOV = botao("b_InverterSelecaoEtqOV", QStringLiteral("Inverter"));
    botoes->addStretch(1);
    ClientLayout()->addLayout(botoes);

    cxGrid1DBTableView1 = new QTableView(ClientArea());
    cxGrid1DBTableView1->setObjectName("cxGrid1DBTableView1");
    model_ = new ResultadoApuracaoModel(*this);
    cxGrid1DBTableView1->setModel(model_);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    cxGrid1DBTableView1->verticalHeader()->hide();
    ClientLayout()->addWidget(cxGrid1DBTableView1, 1);

    // The sums, each under its own column as the columns are sized and scrolled.
    auto* somas = new RodapeColunas(ClientArea(), [this] { alinhaRodape(); });
    // The labels are children of the strip but in no layout: alinhaRodape gives each one its
    // position and width by hand.
    somas->setObjectName("rodapeResultado");
    for (const char* c : kSomas) {
        auto* l = new QLabel(somas);
        l->setObjectName(QStringLiteral("rodape_%1").arg(QLatin1String(c)));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        rodape[QLatin1String(c)] = l;
    }
    somas->setFixedHeight(somas->fontMetrics().height() + 8);
    ClientLayout()->addWidget(somas);
    // Stored once the labels exist; until then alinhaRodape returns at once.
    rodapeColunas_ = somas;
    QHeaderView* titulos = cxGrid1DBTableView1->horizontalHeader();
    connect(titulos, &QHeaderView::sectionResized, this, [this] { alinhaRodape(); });
    connect(titulos, &QHeaderView::sectionMoved, this, [this] { alinhaRodape(); });
    connect(titulos, &QHeaderView::geometriesChanged, this, [this] { alinhaRodape(); });
    // Scrolling moves the columns without resizing them, so the header signals alone would leave
    // the sums behind.
    connect(cxGrid1DBTableView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { alinhaRodape(); });

    ui::connectGuarded(b_SelecionarTodosEtqOV, &QToolButton::clicked, this, [this](auto&&...) { marcaDesmarcaInverte("marca"); });
    ui::connectGuarded(b_DesmarcarTodosEtqOv, &QToolButton::clicked, this, [this](auto&&...) { marcaDesmarcaInverte("desmarca"); });
    ui::connectGuarded(b_InverterSelecaoEtqOV, &QToolButton::clicked, this, [this](auto&&...) { marcaDesmarcaInverte("inverte"); });
    // The current row is kept the same in both directions: a move in the dataset selects the grid
    // row, and a new grid row moves the dataset. The recNo() test in the second handler ends the
    // round trip when both already agree.
    connect(model_, &DatasetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0) cxGrid1DBTableView1->selectRow(row);
    });
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual, const QModelIndex&) {
                if (atual.isValid() && Q_Resultado.active() && Q_Resultado.recNo() != atual.row())
                    ui::guarded([&] { Q_Resultado.moveTo(atual.row()); });
            });
}

TF_ApuracaoPISCOFINSDetalheResultadoApuracao::~TF_ApuracaoPISCOFINSDetalheResultadoApuracao() {
    if (F_ApuracaoPISCOFINSDetalheResultadoApuracao == this) F_ApuracaoPISCOFINSDetalheResultadoApuracao = nullptr;
    // Qt deletes child objects in the base class destructor, after the members of this form are
    // gone. The model is such a child and must let go of Q_Resultado before that.
    model_->setDataset(nullptr);
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::abre(int imposto, int tipoPeriodo, db::Dataset& registro) {
    // Only the address is kept, and B_GravaClick uses it to check the assessment again, so the
    // record's dataset must stay alive as long as this form can save.
    registro_ = &registro;
    // Copies of the period and keys, so that saving works on the period that was shown even if the
    // record's dataset has changed since.
    inicio_ = registro["DATA_INICIAL"].asDate();
    fim_ = registro["DATA_FINAL"].asDate();
    empresa_ = registro["CODIGO_EMPRESA"].value();
    idApuracao_ = registro["ID_APURACAO_PIS_COFINS"].value();
    const QDate inicio = inicio_, fim = fim_;
    const db::Value empresa = empresa_;
    MainTable = &Q_Resultado;
    // Closed first because the form may already be open: after a refused save this runs again with
    // the same parameters to read fresh balances.
    Q_Resultado.close();
    Q_Resultado.bind("CODIGO_TIPO_IMPOSTO", imposto);
    Q_Resultado.bind("TIPO_PERIODO", tipoPeriodo);
    Q_Resultado.bind("DATA_INICIAL", db::Value(inicio));
    Q_Resultado.bind("DATA_FINAL", db::Value(fim));
    Q_Resultado.bind("CODIGO_EMPRESA", db::Value(empresa.toInt()));
    // Fires Q_ResultadoAfterOpen, which completes the amounts of all rows before the model is
    // attached on a first opening.
    Q_Resultado.open();
    model_->setDataset(&Q_Resultado);
    for (int i = 0; i < Q_Resultado.fieldCount(); ++i) {
        const db::FieldDef& d = Q_Resultado.fieldDef(i);
        bool mostra = false;
        for (const Coluna& c : kColunas)
            if (d.name.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0) mostra = true;
        cxGrid1DBTableView1->setColumnHidden(i, !mostra);
    }
    cxGrid1DBTableView1->resizeColumnsToContents();
    // Repeated here because the sums made while opening came before the columns were attached and
    // sized; this pass can widen a column for its sum and put the labels in place.
    atualizaRodape();
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::Q_ResultadoAfterOpen() {
    for (const Coluna& c : kColunas) {
        const int i = Q_Resultado.fieldIndex(QLatin1String(c.campo));
        if (i < 0) continue;
        Q_Resultado.fieldDef(i).displayLabel = QString::fromUtf8(c.titulo);
    }
    for (const char* c : kSomas) Q_Resultado.fieldDef(Q_Resultado.fieldIndex(QLatin1String(c))).displayFormat =
        QStringLiteral("#,#0.00");
    // The "Utilizar ?" rule for every row.
    for (int row = 0; row < Q_Resultado.recordCount(); ++row) {
        Q_Resultado.moveTo(row);
        UtilizarEditValueChanged();
    }
    if (!Q_Resultado.isEmpty()) Q_Resultado.first();
}

double TF_ApuracaoPISCOFINSDetalheResultadoApuracao::valor(const char* campo) {
    return Q_Resultado[QLatin1String(campo)].asFloat();
}

bool TF_ApuracaoPISCOFINSDetalheResultadoApuracao::valorEditavel(int row) const {
    // The row is tested against both bounds before valueAt is called; the cast is there because
    // recordCount() is called on a const object.
    return Q_Resultado.active() && row >= 0 && row < const_cast<db::Query&>(Q_Resultado).recordCount() &&
           Q_Resultado.valueAt(row, Q_Resultado.fieldIndex("UTILIZAR")).toInt() == 1;
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::UtilizarEditValueChanged() {
    // marcaDesmarcaInverte arrives here with the row still in edit, while marcaLinha and
    // Q_ResultadoAfterOpen arrive with it posted, so edit() is called only when needed.
    if (Q_Resultado.state() != db::Dataset::State::Edit) Q_Resultado.edit();
    const bool usa = Q_Resultado["UTILIZAR"].asInteger() == 1;
    // Only an amount of 0 is filled in, so a deduction already stored is kept. With SALDO 650, a
    // newly ticked row gets 650, while a row read with 300 stays at 300. Unticking sets 0 and the
    // amount typed before is lost.
    if (usa && valor("CREDITO_UTILIZADO") == 0) Q_Resultado["CREDITO_UTILIZADO"].setValue(valor("SALDO"));
    else if (!usa) Q_Resultado["CREDITO_UTILIZADO"].setValue(0.0);
    CreditoUtilizadoEditValueChanged();
}

// Puts the typed amount in the row without checking its limits and leaves the row in edit;
// CreditoUtilizadoEditValueChanged must follow to check and post it.
void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::CreditoUtilizadoValidate(double v) {
    if (Q_Resultado.state() != db::Dataset::State::Edit) Q_Resultado.edit();
    Q_Resultado["SALDO_FINAL"].setValue(centavos(valor("SALDO") - v));
    Q_Resultado["CREDITO_UTILIZADO"].setValue(v);
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::CreditoUtilizadoEditValueChanged() {
    if (Q_Resultado.state() != db::Dataset::State::Edit) Q_Resultado.edit();
    const double saldo = valor("SALDO");
    Q_Resultado["SALDO_FINAL"].setValue(centavos(saldo - valor("CREDITO_UTILIZADO")));
    // A refused amount is replaced by the whole balance, not by the previous value. With SALDO
    // 650, typing 700 or -5 shows the message and leaves 650 used and 0 remaining. As the amount
    // then equals SALDO, the second test below cannot show another message after the first.
    auto recusa = [&](const QString& texto) {
        ui::showMessage(ui::MsgKind::Information, texto);
        Q_Resultado["CREDITO_UTILIZADO"].setValue(saldo);
        Q_Resultado["SALDO_FINAL"].setValue(0.0);
    };
    if (centavos(valor("CREDITO_UTILIZADO")) < 0)
        recusa(QStringLiteral("O valor de crédito utilizado não pode ser menor que zero! Por Favor Verifique!"));
    if (centavos(valor("CREDITO_UTILIZADO")) > centavos(saldo))
        recusa(QStringLiteral("O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!"));
    // The post goes to the cached updates, and the sums are taken afterwards so that they include
    // this row.
    Q_Resultado.post();
    atualizaRodape();
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::marcaLinha(int row, bool marcado) {
    // The other methods work on the current record, so the clicked row has to become current
    // first.
    Q_Resultado.moveTo(row);
    Q_Resultado.edit();
    Q_Resultado["UTILIZAR"].setValue(marcado ? 1 : 0);
    Q_Resultado.post();
    UtilizarEditValueChanged();
}

// The check box is left as it is: typing 0 keeps the row marked with nothing used, which
// B_GravaClick refuses.
void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::digitaValor(int row, double v) {
    Q_Resultado.moveTo(row);
    CreditoUtilizadoValidate(v);
    CreditoUtilizadoEditValueChanged();
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::marcaDesmarcaInverte(const QString& tipo) {
    // The buttons do not pass through the model, so its read-only flags do not cover them and the
    // permission is checked here.
    exigeAlteracao();
    if (!Q_Resultado.active() || Q_Resultado.isEmpty()) return;
    // The loop moves the dataset through all rows, and the grid selection follows it; the user's
    // row is restored at the end.
    const int atual = Q_Resultado.recNo();
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    for (int row = 0; row < Q_Resultado.recordCount(); ++row) {
        Q_Resultado.moveTo(row);
        Q_Resultado.edit();
        int v = Q_Resultado["UTILIZAR"].asInteger();
        // A value other than "marca" or "desmarca" inverts the row. The row is left in edit, and
        // UtilizarEditValueChanged sets the amount and posts it.
        v = tipo == QLatin1String("marca") ? 1 : tipo == QLatin1String("desmarca") ? 0 : (v == 1 ? 0 : 1);
        Q_Resultado["UTILIZAR"].setValue(v);
        UtilizarEditValueChanged();
    }
    cxGrid1DBTableView1->setUpdatesEnabled(true);
    if (atual >= 0 && atual < Q_Resultado.recordCount()) Q_Resultado.moveTo(atual);
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::alinhaRodape() {
    if (!rodapeColunas_) return;
    // Every column in sight: the description gives up what the others need beyond the grid's width.
    const int descricao = Q_Resultado.active() ? Q_Resultado.fieldIndex("DESCRICAO") : -1;
    // With columns 1180 wide in total, a view of 1080 and a description of 300, the excess of 100
    // brings the description to 200. It stops at 80: a description of 150 would have to go to 50,
    // gets 80, and the last 30 are reached by scrolling.
    const int excesso = cxGrid1DBTableView1->horizontalHeader()->length() - cxGrid1DBTableView1->viewport()->width();
    if (descricao >= 0 && excesso > 0 && cxGrid1DBTableView1->viewport()->width() > 0) {
        const int largura = std::max(80, cxGrid1DBTableView1->columnWidth(descricao) - excesso);
        // setColumnWidth emits sectionResized, which calls this method again. The test ends that
        // repetition: once the description is at its limit the width no longer changes and the
        // labels are placed.
        if (largura != cxGrid1DBTableView1->columnWidth(descricao)) {
            cxGrid1DBTableView1->setColumnWidth(descricao, largura);  // resized: placed again from there
            return;
        }
    }
    QWidget* area = cxGrid1DBTableView1->viewport();
    for (auto& [campo, label] : rodape) {
        const int c = Q_Resultado.active() ? Q_Resultado.fieldIndex(campo) : -1;
        if (c < 0 || cxGrid1DBTableView1->isColumnHidden(c)) {
            label->hide();
            continue;
        }
        // The column position is relative to the grid's viewport and already includes scrolling;
        // going through global coordinates turns it into a position inside the strip, which is a
        // different widget.
        const int x =
            rodapeColunas_->mapFromGlobal(area->mapToGlobal(QPoint(cxGrid1DBTableView1->columnViewportPosition(c), 0))).x();
        label->setGeometry(x, 0, cxGrid1DBTableView1->columnWidth(c) - 4, rodapeColunas_->height());
        label->show();
    }
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::atualizaRodape() {
    for (auto& [campo, label] : rodape) {
        double total = 0;
        const int f = Q_Resultado.active() ? Q_Resultado.fieldIndex(campo) : -1;
        if (f >= 0)
            for (int row = 0; row < Q_Resultado.recordCount(); ++row) total += Q_Resultado.valueAt(row, f).toDouble();
        // Comma for decimals and dot for thousands, so 1234.5 shows as 1.234,50. With the query
        // closed the total is 0.
        label->setText(decimal::format(total, 2, QLatin1Char(','), QLatin1Char('.')));
        // A sum wider than its column widens the column.
        if (f >= 0 && cxGrid1DBTableView1->columnWidth(f) < label->fontMetrics().horizontalAdvance(label->text()) + 16)
            cxGrid1DBTableView1->setColumnWidth(f, label->fontMetrics().horizontalAdvance(label->text()) + 16);
    }
    // Needed even when no column was widened, since then no resize signal has placed the labels or
    // hidden those without a column.
    alinhaRodape();
}

bool TF_ApuracaoPISCOFINSDetalheResultadoApuracao::FormClose() { return true; }

// Gives the text of the refusal, or an empty string when saving may go on. It uses the values kept
// by abre, so it means nothing before that call.
QString TF_ApuracaoPISCOFINSDetalheResultadoApuracao::periodosAnterioresAbertos() const {
    return apuracao::recusaPeriodosAnterioresAbertos(apuracao::kMsgPeriodosAnterioresAbertosCreditos, empresa_,
                                                     idApuracao_, inicio_);
}

void TF_ApuracaoPISCOFINSDetalheResultadoApuracao::B_GravaClick() {
    // Asked here so that the user gets an early answer, and again inside the transaction because
    // an earlier period may be reopened in between.
    if (const QString recusa = periodosAnterioresAbertos(); !recusa.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, recusa);
        core::abort();
    }
    // An edit still open on the current row is posted first, so that the loop below reads it with
    // the others.
    if (Q_Resultado.state() == db::Dataset::State::Edit) Q_Resultado.post();
    // Every row is checked before anything is written: a refused row leaves the uses as they were.
    struct Uso {
        db::Value credito;
        bool usa;
        double valor;
    };
    std::vector<Uso> usos;
    const int fUsar = Q_Resultado.fieldIndex("UTILIZAR"), fValor = Q_Resultado.fieldIndex("CREDITO_UTILIZADO"),
              fSaldo = Q_Resultado.fieldIndex("SALDO"), fCredito = Q_Resultado.fieldIndex("ID_PC_APURACAO_CREDITO");
    for (int row = 0; row < Q_Resultado.recordCount(); ++row) {
        const double v = centavos(Q_Resultado.valueAt(row, fValor).toDouble());
        // Zero is refused only on a marked row. An unmarked row goes into the list with 0, because
        // its old deduction still has to be deleted.
        const bool usa = Q_Resultado.valueAt(row, fUsar).toInt() == 1;
        QString recusa;
        if (v < 0) recusa = QStringLiteral("O valor de crédito utilizado não pode ser menor que zero! Por Favor Verifique!");
        else if (v > centavos(Q_Resultado.valueAt(row, fSaldo).toDouble()))
            recusa = QStringLiteral("O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!");
        else if (usa && v == 0)
            recusa = QStringLiteral("O valor de crédito utilizado não pode ser igual a zero! Por Favor Verifique!");
        if (!recusa.isEmpty()) {
            // The refused row becomes current before the message appears, so the user sees which
            // credit it is about.
            Q_Resultado.moveTo(row);
            ui::showMessage(ui::MsgKind::Information, recusa);
            core::abort();
        }
        usos.push_back({Q_Resultado.valueAt(row, fCredito), usa, v});
    }
    // The period's deductions of the credits shown are replaced, all rows in one transaction; refund and
    // compensation requests and the uses of other periods stay. The transaction first checks that the
    // assessment is still as the detail form read it and open, and that no earlier period is open.
    const QString usuario = UsuarioBanco();
    // User and server time are read once, so all deductions of one save carry the same stamp.
    const QDateTime agora = DataHoraServidor();
    db::Database& base = db::Database::byAlias(QStringLiteral("Data_Base"));
    // Tells a balance that has changed apart from the other refusals; only that one reloads the
    // grid.
    bool excede = false;
    try {
        GravaEmTransacao(
            registro_ ? *registro_ : static_cast<db::Dataset&>(Q_Resultado),
            [&] {
                if (registro_) {
                    // The record is confirmed to be as it was read before its closing date is
                    // looked at, since an outdated copy could still show the assessment as open.
                    registro_->checkRecord();
                    if (!registro_->oldValue(registro_->fieldIndex("DATA_FECHAMENTO")).isNull())
                        throw GravacaoRecusada(kMsgPeriodoFechado);
                }
                if (const QString recusa = periodosAnterioresAbertos(); !recusa.isEmpty()) throw GravacaoRecusada(recusa);
                for (const Uso& u : usos) {
                    // Runs for unmarked rows too, which is how unticking removes a stored
                    // deduction. It must come before resta: with 1000 available, 200 used
                    // elsewhere, an old deduction of 300 and a new one of 700, resta gives 800
                    // after the delete and accepts it, but would give 500 before it and refuse.
                    db::Query apaga;
                    apaga.setSql(QStringLiteral("DELETE FROM PC_UTILIZACAO_CREDITO /*PRG# 8847*/ WHERE ID_PC_APURACAO_CREDITO = :CREDITO "
                                                "AND TIPO_UTILIZACAO = 'DESC' AND DATE(PERIODO_UTILIZACAO) BETWEEN "
                                                "DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)"));
                    apaga.bind("CREDITO", u.credito).bind("DATA_INICIAL", db::Value(inicio_)).bind("DATA_FINAL", db::Value(fim_));
                    apaga.execSQL();
                    if (!u.usa) continue;
                    // What the credit has left now, as stored: another session may have used or requested it since
                    // the dialog read it.
                    if (u.valor > centavos(resta(base, u.credito))) {
                        excede = true;
                        // Thrown inside the transaction, so the deletes and inserts already made
                        // for the earlier rows are rolled back as well.
                        throw GravacaoRecusada(QStringLiteral(
                            "O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!"));
                    }
                    db::Query insere;
                    insere.setSql(QStringLiteral(
                        "INSERT INTO PC_UTILIZACAO_CREDITO /*PRG# 8847*/ (ID_PC_UTILIZACAO_CREDITO, VALOR_CREDITO_UTILIZADO, "
                        "ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, PERIODO_UTILIZACAO, TIPO_UTILIZACAO, USUARIO_CRIACAO, "
                        "DATA_CRIACAO, USUARIO_ALTERACAO, DATA_ALTERACAO) VALUES (NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), :VALOR, "
                        ":CREDITO, :APURACAO, :PERIODO, 'DESC', :USUARIO, :DATA, NULL, NULL)"));
                    // The use is dated on the last day of the period, which lies inside the range
                    // of the delete above, so the next save finds this row and replaces it.
                    insere.bind("VALOR", u.valor)
                        .bind("CREDITO", u.credito)
                        .bind("APURACAO", idApuracao_)
                        .bind("PERIODO", db::Value(fim_))
                        .bind("USUARIO", usuario)
                        .bind("DATA", db::Value(agora));
                    insere.execSQL();
                }
            },
            {}, this);
    } catch (const core::Abort&) {  // the refusal was shown once the transaction was rolled back
        // Other refusals leave the user's choices in the grid. The reload also needs the record,
        // which abre takes as a parameter.
        if (!excede || !registro_) throw;
        // The balances as they stand now, for the user to decide again.
        Q_Resultado.cancelUpdates();
        abre(int(Q_Resultado.params().byName("CODIGO_TIPO_IMPOSTO").value.toInt()),
             int(Q_Resultado.params().byName("TIPO_PERIODO").value.toInt()), *registro_);
        // Passed on so that the caller still sees the save as aborted and the form stays open.
        throw;
    }
    // The deductions are already stored by the statements above, so the cached grid edits are
    // discarded before the form is closed through its exit button.
    Q_Resultado.cancelUpdates();
    B_Sair->click();
}
