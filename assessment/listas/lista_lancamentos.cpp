#include "assessment/listas/lista_lancamentos.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/lista_sql.h"
#include "assessment/listas/rodape_lista.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/gravacao_registro.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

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
    TeclasDaLista(QWidget* grid, std::vector<QAction*> itens) : QObject(grid), itens_(std::move(itens)) {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        QAction* item = doItem(k);
        if (!item) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // delivered as a key press, to this filter
            return true;
        }
        item->trigger();
        return true;
    }

private:
    QAction* doItem(const QKeyEvent* k) const {
        const QKeySequence tecla(k->keyCombination());
        for (QAction* a : itens_)
            if (a->shortcut() == tecla || (k->key() == Qt::Key_Enter && a->shortcut() == QKeySequence(Qt::Key_Return)))
                return a;
        return nullptr;
    }
    std::vector<QAction*> itens_;
};

} // namespace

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

QStringList somasDosCreditos() {
    QStringList l;
    for (const char* imposto : {"PIS", "COFINS"})
        for (const char* coluna : {"BASE_CALCULO_%1", "BASE_%1_MI", "BASE_%1_NT", "BASE_%1_EX", "BASE_CREDITO_%1",
                                   "VALOR_CREDITO_%1"})
            l << QString::fromLatin1(coluna).arg(QString::fromLatin1(imposto));
    return l;
}

Lista::Lista(TF_ApuracaoPISCOFINSDetalhe& form, ListaLancamentos& controles, db::Query& dados, const SqlLista& sql,
             ConfigLista config)
    : form_(form), controles_(controles), dados_(dados), config_(std::move(config)) {
    instala(sql, dados_, gravacao_);
    const QString chave = sql.chave;
    dados_.afterInsert = [this, chave](db::Dataset& d) {
        d[chave].setValue(db::Value(std::int64_t(ProximoSequencial(config_.sequencia))));
        d["ID_APURACAO_PIS_COFINS"].setValue(apuracao()["ID_APURACAO_PIS_COFINS"].value());
        if (aposInserir) aposInserir(d);
    };
    dados_.beforePost = [this](db::Dataset& d) {
        if (antesDeGravar) antesDeGravar(d);
    };
    dados_.afterScroll = [this](db::Dataset&) { atualizaBotoes(); };
    dados_.afterOpen = [this](db::Dataset& d) {
        for (int i = 0; i < d.fieldCount(); ++i) {
            db::FieldDef& f = d.fieldDef(i);
            if (f.name.startsWith("ALIQUOTA", Qt::CaseInsensitive)) f.displayFormat = "#,0.0000";
            else if (f.name.startsWith("VALOR", Qt::CaseInsensitive) || f.name.startsWith("BASE_", Qt::CaseInsensitive))
                f.displayFormat = "#,0.00";
            if (!config_.colunas.empty()) f.visible = false;
        }
        for (const auto& [campo, titulo] : config_.colunas) {
            const int i = d.fieldIndex(campo);
            if (i < 0) continue;
            d.fieldDef(i).visible = true;
            d.fieldDef(i).displayLabel = titulo;
        }
        atualizaBotoes();
    };

    ui::connectGuarded(controles_.add, &QToolButton::clicked, &form_, [this](auto&&...) { adiciona(); });
    ui::connectGuarded(controles_.mod, &QToolButton::clicked, &form_, [this](auto&&...) { modifica(); });
    ui::connectGuarded(controles_.exc, &QToolButton::clicked, &form_, [this](auto&&...) { exclui(); });
    // A popup item, its key and a double click act only through an enabled button.
    for (auto [item, botao] : {std::pair{controles_.miAdd, controles_.add}, std::pair{controles_.miMod, controles_.mod},
                               std::pair{controles_.miExc, controles_.exc}}) {
        QToolButton* b = botao;
        ui::connectGuarded(item, &QAction::triggered, &form_, [b](auto&&...) {
            if (b->isEnabled()) b->click();
        });
    }
    new TeclasDaLista(controles_.grid, {controles_.miAdd, controles_.miMod, controles_.miExc});
    if (!config_.somados.isEmpty()) rodape_ = RodapeLista::sobGrade(controles_.grid, config_.somados);
    // The columns in the list's order.
    observador_ = dados_.addObserver([this](db::Dataset::Event e, int) {
        if (e != db::Dataset::Event::Opened) return;
        QHeaderView* h = controles_.grid->horizontalHeader();
        int posicao = 0;
        for (const auto& [campo, titulo] : config_.colunas) {
            const int i = dados_.fieldIndex(campo);
            if (i < 0) continue;
            h->moveSection(h->visualIndex(i), posicao++);
        }
        // Each column as wide as its title and values, within reason.
        controles_.grid->resizeColumnsToContents();
        for (int c = 0; c < h->count(); ++c)
            if (h->sectionSize(c) > 260) h->resizeSection(c, 260);
        if (rodape_) rodape_->recalcula();
    });
    controles_.grid->onDblClick = [this] {
        if (controles_.mod->isEnabled()) controles_.mod->click();
    };
}

Lista::~Lista() {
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
        verificaApuracaoAberta();
        if (excluindo && config_.carimboExclusao) gravaCarimboExclusao();
    };
}

void Lista::verificaApuracaoAberta() {
    db::Dataset& t = apuracao();
    t.checkRecord();
    if (!t.oldValue(t.fieldIndex("DATA_FECHAMENTO")).isNull())
        throw GravacaoRecusada(
            QStringLiteral("A apuração deste período está fechada: os lançamentos não podem ser alterados."));
}

db::Dataset& Lista::apuracao() const { return form_.registroApuracao(); }

void Lista::adiciona() {
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    dialogo_->NovoRegistro(dados_);
    reabreDepois();
}

void Lista::modifica() {
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    dialogo_->AlteraRegistro(dados_);
    reabreDepois();
}

void Lista::exclui() {
    form_.Grava();
    if (!emEdicao(apuracao())) apuracao().edit();
    if (podeExcluir && !podeExcluir(dados_)) return;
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
}

void Lista::atualizaBotoes() {
    if (!apuracao().active()) return;
    const bool aberto = apuracao()["USUARIO_FECHAMENTO"].isNull() && apuracao()["DATA_FECHAMENTO"].isNull();
    bool alteravel = aberto;
    if (linhaAutomatica) alteravel = aberto && dados_.active() && !dados_.isEmpty() && !linhaAutomatica(dados_);
    controles_.add->setEnabled(aberto);
    controles_.miAdd->setEnabled(aberto);
    controles_.mod->setEnabled(alteravel);
    controles_.miMod->setEnabled(alteravel);
    controles_.exc->setEnabled(alteravel);
    controles_.miExc->setEnabled(alteravel);
}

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
    const QDate dia = data.isNull() ? QDate() : data.toDate();
    if (dia.isValid() && dia >= inicio && dia <= fim) return;
    ui::showMessage(ui::MsgKind::Warning, config_.textoPeriodo + inicio.toString("dd/MM/yyyy") + " à " +
                                              fim.toString("dd/MM/yyyy") + ").");
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
    core::abort();
}

// ---------------------------------------------------------------------------------------------- the seven

Listas::Listas(TF_ApuracaoPISCOFINSDetalhe& form) {
    listas_.push_back(criaAjustesContribuicao(form));
    listas_.push_back(criaAjustesBC(form));
    listas_.push_back(criaOutrasContribuicoes(form));
    listas_.push_back(criaAjustesCreditos(form));
    listas_.push_back(criaOutrosCreditos(form));
    listas_.push_back(criaAquisicao(form));
    listas_.push_back(criaDepreciacao(form));
}

Listas::~Listas() = default;

void Listas::atualizaBotoes() {
    for (auto& l : listas_) l->atualizaBotoes();
}

} // namespace lancamentos
