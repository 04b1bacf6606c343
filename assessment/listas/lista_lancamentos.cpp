/*
 * Runs the entry lists of an assessment, joining for each one a query, a grid with its buttons and
 * popup items, and an editing dialog. Lista hangs its rules on the query's events: keys on insert,
 * checks before post, formats and columns on open. An action saves the form, puts the assessment
 * in edit, lets the dialog work on the row and then reopens the figures that depend on it. Checks
 * refuse by showing a message and aborting. defineDialogo has to be called before an action runs,
 * since the actions use the dialog without testing it.
 */
#include "assessment/listas/lista_lancamentos.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_sql.h"
#include "assessment/listas/rodape_lista.h"
#include "assessment/pagina_documentos.h"
#include "data/rotinas.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"
#include "forms/base/gravacao_registro.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace lancamentos {
namespace {

bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

QString textoCarimbo(const QDateTime& quando) {
    return UsuarioBanco() + " - " + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

/// The keys of a list's popup items belong to its grid while the grid has the focus: the form's own keys (Ins is
/// also the form's "Novo") never see them, whether the list's items are enabled or not.
class TeclasDaLista : public QObject {
public:
    // The grid is the parent and deletes this filter, so the creator keeps no pointer to it. The
    // actions are only borrowed.
    TeclasDaLista(QWidget* grid, std::vector<QAction*> itens) : QObject(grid), itens_(std::move(itens)) {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        // Qt sends ShortcutOverride before it looks for a shortcut; a key accepted there comes
        // back as a KeyPress instead of firing the form's shortcut.
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        QAction* item = doItem(k);
        if (!item) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // delivered as a key press, to this filter
            return true;
        }
        // Triggering a disabled action does nothing, but the key is still consumed, so it does not
        // reach the form.
        item->trigger();
        return true;
    }

private:
    QAction* doItem(const QKeyEvent* k) const {
        // The keypad Enter is another key to Qt and carries the keypad modifier, so it would not
        // equal a Return shortcut; the search below accepts it separately.
        const QKeySequence tecla(k->keyCombination());
        for (QAction* a : itens_)
            if (a->shortcut() == tecla || (k->key() == Qt::Key_Enter && a->shortcut() == QKeySequence(Qt::Key_Return)))
                return a;
        return nullptr;
    }
    std::vector<QAction*> itens_;
};

} // namespace

// Columns are appended, so those the caller has already put in stay in front. Both taxes get the
// same titles, and the bands and rotuloDe tell them apart.
void acrescentaColunasDosCreditos(std::vector<std::pair<QString, QString>>& colunas) {
    for (const QString imposto : {QStringLiteral("PIS"), QStringLiteral("COFINS")}) {
        colunas.push_back({"CST_" + imposto, QStringLiteral("CST")});
        colunas.push_back({"BASE_CALCULO_" + imposto, QStringLiteral("Base Cálculo")});
        colunas.push_back({"ALIQUOTA_" + imposto, QStringLiteral("Alíquota")});
        for (const char* parte : {"MI", "NT", "EX"})
            colunas.push_back({QStringLiteral("BASE_%1_%2").arg(imposto, parte), QString::fromLatin1(parte)});
        colunas.push_back({"BASE_CREDITO_" + imposto, QStringLiteral("Base Crédito")});
        colunas.push_back({"VALOR_CREDITO_" + imposto, QStringLiteral("Valor Crédito")});
    }
    colunas.push_back({"CRIACAO", QStringLiteral("Criação")});
    colunas.push_back({"ALTERACAO", QStringLiteral("Alteração")});
}

std::vector<GridBand> bandasPorImposto(const std::vector<std::pair<QString, QString>>& colunas) {
    // A column belongs to the one tax its name names (CST_PIS, BASE_PIS_MI ...); the others (DESCRICAO_OPERACAO_PIS_COFINS
    // names both) before the taxes make the first band, those after them the last.
    std::vector<GridBand> bandas{{QString(), {}}, {QStringLiteral("PIS/PASEP"), {}}, {QStringLiteral("COFINS"), {}},
                                 {QString(), {}}};
    for (const auto& [campo, titulo] : colunas) {
        const QStringList partes = campo.toUpper().split('_');
        const bool pis = partes.contains("PIS"), cofins = partes.contains("COFINS");
        // Whole parts between underscores are compared: BASE_PIS_MI goes to band 1 and CST_COFINS
        // to band 2. A column of neither or both goes to band 0 until a PIS column has been
        // placed, and to band 3 afterwards, which is how CRIACAO ends up last.
        const int banda = pis && !cofins   ? 1
                          : cofins && !pis ? 2
                          : bandas[1].fields.isEmpty() ? 0
                                                       : 3;
        bandas[std::size_t(banda)].fields << campo;
    }
    return bandas;
}

QStringList somasDosCreditos() {
    QStringList l;
    // CST and rate are left out, since their sums would mean nothing.
    for (const char* imposto : {"PIS", "COFINS"})
        for (const char* coluna : {"BASE_CALCULO_%1", "BASE_%1_MI", "BASE_%1_NT", "BASE_%1_EX", "BASE_CREDITO_%1",
                                   "VALOR_CREDITO_%1"})
            l << QString::fromLatin1(coluna).arg(QString::fromLatin1(imposto));
    return l;
}

// The form, the controls and the query are held by reference and have to outlive this object. The
// callbacks set below capture this, which is why the destructor takes those of the query away.
Lista::Lista(TF_ApuracaoPISCOFINSDetalhe& form, ListaLancamentos& controles, db::Query& dados, const SqlLista& sql,
             ConfigLista config)
    : form_(form), controles_(controles), dados_(dados), tabela_(sql.tabela), colunas_(sql.colunas),
      config_(std::move(config)) {
    instala(sql, dados_, gravacao_);
    const QString chave = sql.chave;
    // The key name is captured by copy because the sql reference need not live beyond the
    // constructor. aposInserir runs last and finds the key and the assessment already filled.
    dados_.afterInsert = [this, chave](db::Dataset& d) {
        d[chave].setValue(db::Value(std::int64_t(ProximoSequencial(config_.sequencia))));
        d["ID_APURACAO_PIS_COFINS"].setValue(apuracao()["ID_APURACAO_PIS_COFINS"].value());
        if (aposInserir) aposInserir(d);
    };
    // The size check comes after antesDeGravar, so that amounts computed there are measured too;
    // the sign check sees the row as it was before that step.
    dados_.beforePost = [this](db::Dataset& d) {
        verificaNaoNegativos();
        if (antesDeGravar) antesDeGravar(d);
        verificaTamanhos();
    };
    dados_.afterScroll = [this](db::Dataset&) { atualizaBotoes(); };
    // With configured columns, each field is hidden first and only the listed ones are shown again
    // with their titles. Without them, visibility stays as it was.
    dados_.afterOpen = [this](db::Dataset& d) {
        aplicaTamanhos(d);
        for (int i = 0; i < d.fieldCount(); ++i) {
            db::FieldDef& f = d.fieldDef(i);
            if (f.name.startsWith("ALIQUOTA", Qt::CaseInsensitive)) f.displayFormat = "#,0.0000";
            else if (f.name.startsWith("VALOR", Qt::CaseInsensitive) || f.name.startsWith("BASE_", Qt::CaseInsensitive))
                f.displayFormat = "#,0.00";
            if (!config_.colunas.empty()) f.visible = false;
        }
        for (const auto& [campo, titulo] : config_.colunas) {
            const int i = d.fieldIndex(campo);
            // A configured column the query does not return is skipped.
            if (i < 0) continue;
            d.fieldDef(i).visible = true;
            d.fieldDef(i).displayLabel = titulo;
        }
        atualizaBotoes();
    };

    ui::connectGuarded(controles_.add, &QToolButton::clicked, &form_, [this](auto&&...) {
        form_.exigeAlteracao();
        adiciona();
    });
    ui::connectGuarded(controles_.mod, &QToolButton::clicked, &form_, [this](auto&&...) {
        form_.exigeAlteracao();
        modifica();
    });
    ui::connectGuarded(controles_.exc, &QToolButton::clicked, &form_, [this](auto&&...) {
        form_.exigeAlteracao();
        exclui();
    });
    // A popup item, its key and a double click act only through an enabled button.
    for (auto [item, botao] : {std::pair{controles_.miAdd, controles_.add}, std::pair{controles_.miMod, controles_.mod},
                               std::pair{controles_.miExc, controles_.exc}}) {
        // The pointer is copied because a lambda cannot capture a structured binding before C++20.
        QToolButton* b = botao;
        ui::connectGuarded(item, &QAction::triggered, &form_, [b](auto&&...) {
            if (b->isEnabled()) b->click();
        });
    }
    new TeclasDaLista(controles_.grid, {controles_.miAdd, controles_.miMod, controles_.miExc});
    rodape_ = paginas::preparaBandasERodape(
        controles_.grid, config_.bandasPorImposto ? bandasPorImposto(config_.colunas) : std::vector<GridBand>{},
        config_.somados);
    // The columns in the list's order.
    observador_ = dados_.addObserver([this](db::Dataset::Event e, int) {
        if (e != db::Dataset::Event::Opened) return;
        QHeaderView* h = controles_.grid->horizontalHeader();
        int posicao = 0;
        for (const auto& [campo, titulo] : config_.colunas) {
            const int i = dados_.fieldIndex(campo);
            if (i < 0) continue;
            // The field index serves as the column's logical index. Its visual position is asked
            // anew each time because earlier moves shift the rest: with fields A, B, C and the
            // order C, A, moving C to 0 gives C, A, B, and A is then found at 1.
            h->moveSection(h->visualIndex(i), posicao++);
        }
        ajustaLarguras(true);
        if (rodape_) rodape_->recalcula();
    });
    // A row added or changed after the list opened (an empty list's columns are as wide as their titles) widens
    // the columns its values need.
    larguras_ = dados_.addObserver([this](db::Dataset::Event e, int) {
        // Changes made while the row is still being edited are passed over; the widths are fitted
        // once the dataset is back in Browse.
        if (e == db::Dataset::Event::DataChanged && dados_.state() == db::Dataset::State::Browse) ajustaLarguras(false);
    });
    controles_.grid->onDblClick = [this] {
        if (controles_.mod->isEnabled()) controles_.mod->click();
    };
}

void Lista::ajustaLarguras(bool reduz) {
    // Each column as wide as its title and values, within reason.
    QHeaderView* h = controles_.grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (controles_.grid->isColumnHidden(c)) continue;
        const int antes = h->sectionSize(c);
        // Resizing to the contents is the way to measure them; the size that stays is set below. A
        // column 120 wide whose contents need 90 becomes 90 on opening but stays 120 after a
        // change. Contents needing 400 are cut to 260, though a column already at 300 is not
        // narrowed by a later change.
        controles_.grid->resizeColumnToContents(c);
        const int largura = std::min(260, h->sectionSize(c));
        h->resizeSection(c, reduz ? largura : std::max(antes, largura));
    }
}

// The query is not owned and can live on, so both observers and the callbacks that capture this
// are removed. The update object is detached as well, since gravacao_ goes with this object.
Lista::~Lista() {
    dados_.removeObserver(larguras_);
    dados_.removeObserver(observador_);
    dados_.beforeOpen = nullptr;
    dados_.afterInsert = nullptr;
    dados_.beforePost = nullptr;
    dados_.afterScroll = nullptr;
    dados_.afterOpen = nullptr;
    dados_.setUpdateObject(nullptr);
}

void Lista::defineDialogo(std::unique_ptr<TF_DetailGrid5> dialogo) {
    dialogo_ = std::move(dialogo);
    // Inside the transaction of each save and deletion: the assessment is still as the detail form read it and
    // open; the deletion stamp goes with the deletion.
    dialogo_->OnCommit = [this](bool excluindo) {
        // The check precedes the stamp because the stamp updates the very assessment row that is
        // being checked.
        verificaApuracaoAberta();
        if (excluindo && config_.carimboExclusao) gravaCarimboExclusao();
    };
}

void Lista::verificaApuracaoAberta() {
    db::Dataset& t = apuracao();
    t.checkRecord();
    // The old value is the one read from the database. The actions keep the assessment in edit, so
    // its current value could be an unsaved one.
    if (!t.oldValue(t.fieldIndex("DATA_FECHAMENTO")).isNull())
        throw GravacaoRecusada(
            QStringLiteral("A apuração deste período está fechada: os lançamentos não podem ser alterados."));
}

db::Dataset& Lista::apuracao() const { return form_.registroApuracao(); }

void Lista::adiciona() {
    // The form's pending changes are saved before the list's row is touched, and the assessment is
    // put back in edit if the save took it out. modifica and exclui start the same way.
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    dialogo_->NovoRegistro(dados_);
    reabreDepois();
}

void Lista::modifica() {
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    // Without a current row there is nothing to edit, and only the dependent figures are
    // refreshed.
    if (!dados_.active() || dados_.isEmpty()) return reabreDepois();
    if (soConsulta && soConsulta(dados_)) {
        dialogo_->ConsultaRegistro(dados_);
        // A row opened for consultation must not be posted, so an edit left open by the dialog is
        // dropped.
        if (emEdicao(dados_)) dados_.cancel();
    } else {
        dialogo_->AlteraRegistro(dados_);
    }
    reabreDepois();
}

void Lista::exclui() {
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    if (!dados_.active() || dados_.isEmpty()) return reabreDepois();
    // A refusal by podeExcluir ends the action without reopening anything, as no row has changed.
    if (podeExcluir && !podeExcluir(dados_)) return;
    // Cleared so that the stamp of an earlier deletion is not taken for this one's. It stays
    // invalid when nothing is deleted or the list keeps no deletion stamp, and the reload below is
    // then skipped.
    exclusao_ = QDateTime();
    dialogo_->ExcluiRegistro(dados_, true);
    if (exclusao_.isValid()) {
        // The assessment as stored now, deletion stamp included (its next save meets it as it is).
        db::Dataset& t = apuracao();
        t.refreshRecord();
        if (!emEdicao(t)) t.edit();
    }
    reabreDepois();
}

void Lista::gravaCarimboExclusao() {
    const QDateTime agora = DataHoraServidor();
    db::Query q;
    q.setSql(QStringLiteral("UPDATE APURACAO_PIS_COFINS SET EXCLUSAO_AJUSTES_OPERACOES = :QUANDO "
                            "WHERE ID_APURACAO_PIS_COFINS = :ID"));
    q.bind("QUANDO", db::Value(agora)).bind("ID", apuracao()["ID_APURACAO_PIS_COFINS"].value());
    q.execSQL();
    if (q.rowsAffected() != 1) apuracao().checkRecord();  // the assessment went: refused as any change
    // Tells exclui that the stored assessment has changed and has to be read again.
    exclusao_ = agora;
}

void Lista::reabreDepois() {
    switch (config_.reabre) {
    case Reabre::AjustesBCeResumo:
        form_.reabrirAjustesBC();
        form_.reabrirResumoContribuicao();
        break;
    case Reabre::ResumoContribuicao: form_.reabrirResumoContribuicao(); break;
    case Reabre::CreditosBaseCredito: form_.reabrirCreditosBaseCredito(); break;
    }
    // The row the action left current (a first row added, the last one deleted) decides the buttons.
    atualizaBotoes();
}

void Lista::atualizaBotoes() {
    // While the assessment is not open there is no period to judge by, and the buttons keep their
    // state.
    if (!apuracao().active()) return;
    // A read-only run of the form changes no row: the list is offered as on a closed period.
    const bool aberto = apuracao()["USUARIO_FECHAMENTO"].isNull() && apuracao()["DATA_FECHAMENTO"].isNull() &&
                        !form_.somenteLeitura();
    // Adding needs only an open period; changing and deleting also need a current row, and one
    // that linhaAutomatica does not claim.
    bool alteravel = aberto && dados_.active() && !dados_.isEmpty();
    if (linhaAutomatica) alteravel = alteravel && !linhaAutomatica(dados_);
    controles_.add->setEnabled(aberto);
    controles_.miAdd->setEnabled(aberto);
    controles_.mod->setEnabled(alteravel);
    controles_.miMod->setEnabled(alteravel);
    // Without the delete right the rows stay.
    controles_.exc->setEnabled(alteravel && !form_.NO_Delete);
    controles_.miExc->setEnabled(alteravel && !form_.NO_Delete);
}

// Has to run while the row is being inserted or edited, because the state picks the columns:
// Insert fills those of CRIACAO, any other state those of ALTERACAO. One moment serves both the
// date and the shown text, so the two agree.
void Lista::carimba() {
    const QDateTime agora = DataHoraServidor();
    const bool novo = dados_.state() == db::Dataset::State::Insert;
    const QString tipo = novo ? QStringLiteral("CRIACAO") : QStringLiteral("ALTERACAO");
    dados_["USUARIO_" + tipo].setValue(UsuarioBanco());
    dados_["DATA_" + tipo].setValue(db::Value(agora));
    dados_[tipo].setValue(textoCarimbo(agora));
}

void Lista::verificaPeriodo(QWidget* foco) {
    const db::Value data = dados_[config_.campoData].value();
    const QDate inicio = apuracao()["DATA_INICIAL"].asDate(), fim = apuracao()["DATA_FINAL"].asDate();
    // Only the day counts, so a time late on the last day is still inside, and both ends of the
    // period are accepted. A null or invalid date is refused.
    const QDate dia = data.isNull() ? QDate() : data.toDate();
    if (dia.isValid() && dia >= inicio && dia <= fim) return;
    // The closing parenthesis is added here, so textoPeriodo has to bring the opening one.
    ui::showMessage(ui::MsgKind::Warning, config_.textoPeriodo + inicio.toString("dd/MM/yyyy") + " à " +
                                              fim.toString("dd/MM/yyyy") + ").");
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
    core::abort();
}

// Callers count on this not returning: verificaEntidade would otherwise hand back a null key as if
// it were good. The focus is therefore set before the abort, and only when the dialog is a
// DialogoLancamento with a usable control for the field.
void Lista::recusa(const QString& texto, const QString& campo) {
    ui::showMessage(ui::MsgKind::Warning, texto);
    auto* d = dynamic_cast<DialogoLancamento*>(dialogo_.get());
    QWidget* foco = d ? d->controleDe(campo) : nullptr;
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
    core::abort();
}

// The caption is sought in the dialog, then in the column title, and the field name is the last
// resort. A dialog caption is returned as it stands, with no tax added.
QString Lista::rotuloDe(const QString& campo) const {
    auto* d = dynamic_cast<DialogoLancamento*>(dialogo_.get());
    QString rotulo = d ? d->rotuloDe(campo) : QString();
    if (!rotulo.isEmpty()) return rotulo;
    const int i = dados_.fieldIndex(campo);
    rotulo = i >= 0 ? dados_.fieldDef(i).displayLabel : QString();
    if (rotulo.isEmpty()) return campo;
    // The PIS and COFINS columns of a list share their captions.
    const QString nome = campo.toUpper();
    // BASE_CALCULO_PIS with the title "Base Cálculo" gives "Base Cálculo PIS". The tax has to be a
    // whole part of the name, and is not added to a title that already has it.
    for (const QString& imposto : {QStringLiteral("COFINS"), QStringLiteral("PIS")})
        if (QRegularExpression("(^|_)" + imposto + "($|_)").match(nome).hasMatch() && !rotulo.contains(imposto))
            return rotulo + " " + imposto;
    return rotulo;
}

void Lista::exige(const QString& campo) {
    const db::Value v = dados_[campo].value();
    // Text made only of spaces counts as empty.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        recusa(QStringLiteral("O campo %1 é obrigatorio! Por favor verifique!").arg(rotuloDe(campo)), campo);
}

void Lista::exigeCst(const QString& campo) {
    // An empty CST is refused first, with the message for a required field instead of the one for
    // an unknown code.
    exige(campo);
    if (!leCst(dados_[campo].value()).existe) recusa(textoCstNaoCadastrado(dados_[campo].asString()), campo);
}

db::Value Lista::verificaEntidade(const QString& campo) {
    const db::Value codigo = dados_[campo].value();
    // An empty field is accepted and gives a null key; a list that requires it has to call exige
    // as well.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) return db::Value();
    const db::Value chave = BuscaValor("ENTIDADE", "ID_ENTIDADE", "ID_ENTIDADE", QString(), codigo);
    if (chave.isNull())
        recusa(QStringLiteral("O campo %1 não corresponde a nenhuma entidade cadastrada (%2)! Por favor verifique!")
                   .arg(rotuloDe(campo), codigo.toString()),
               campo);
    return chave;
}

void Lista::verificaNaoNegativos() {
    for (const QString& campo : config_.naoNegativos) {
        const db::Value v = dados_[campo].value();
        // Null passes here, as does zero.
        if (!v.isNull() && v.toDouble() < 0)
            recusa(QStringLiteral("O campo %1 não pode ser negativo! Por favor verifique!").arg(rotuloDe(campo)), campo);
    }
}

void Lista::aplicaTamanhos(db::Dataset& d) {
    if (tamanhos_.empty()) {
        db::Query tabela;
        // The condition is never true, so the query brings the table's column definitions without
        // rows. They are read at the first opening and reused at the later ones.
        tabela.setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela_));
        tabela.open();
        for (int i = 0; i < tabela.fieldCount(); ++i) tamanhos_.push_back(tabela.fieldDef(i));
    }
    for (const db::FieldDef& declarado : tamanhos_) {
        const int i = d.fieldIndex(declarado.name);
        // Fields outside the list's own columns keep the definition the query gave them.
        if (i < 0 || !colunas_.contains(declarado.name, Qt::CaseInsensitive)) continue;
        db::FieldDef& f = d.fieldDef(i);
        // Only numeric columns are adjusted: verificaTamanhos needs their precision and scale to
        // know how many digits fit.
        if (declarado.type != db::FieldType::Integer && declarado.type != db::FieldType::Float) continue;
        f.type = declarado.type;
        f.precision = declarado.precision;
        f.scale = declarado.scale;
    }
}

void Lista::verificaTamanhos() {
    for (const QString& campo : colunas_) {
        const int i = dados_.fieldIndex(campo);
        if (i < 0) continue;
        const db::FieldDef& f = dados_.fieldDef(i);
        const db::Value v = dados_.value(i);
        // A field with no declared precision has no limit to test.
        if (f.precision <= 0 || v.isNull() || (v.type() != db::FieldType::Integer && v.type() != db::FieldType::Float))
            continue;
        // Precision 15 with scale 2 leaves 13 digits before the comma, so 9999999999999.99 passes
        // and 10000000000000 is refused. The absolute value is tested, so the limit holds for
        // negatives too.
        const int digitos = f.precision - std::max(f.scale, 0);
        if (std::fabs(v.toDouble()) < std::pow(10.0, digitos)) continue;
        recusa(QStringLiteral("O campo %1 não comporta o valor %2: são permitidos até %3 dígitos antes da vírgula! "
                              "Por favor verifique!")
                   .arg(rotuloDe(campo), DatasetModel::displayText(v, f))
                   .arg(digitos),
               campo);
    }
}

// ---------------------------------------------------------------------------------------------- the seven

Listas::Listas(TF_ApuracaoPISCOFINSDetalhe& form) {
    // Each list keeps a reference to the form, so the form has to outlive this object.
    listas_.push_back(criaAjustesContribuicao(form));
    listas_.push_back(criaAjustesBC(form));
    listas_.push_back(criaOutrasContribuicoes(form));
    listas_.push_back(criaAjustesCreditos(form));
    listas_.push_back(criaOutrosCreditos(form));
    listas_.push_back(criaAquisicao(form));
    listas_.push_back(criaDepreciacao(form));
}

Listas::~Listas() = default;

// The state of the period and the form's read-only mode bear on all the lists, so they are
// refreshed together.
void Listas::atualizaBotoes() {
    for (auto& l : listas_) l->atualizaBotoes();
}

} // namespace lancamentos
