#pragma once
// What the seven entry lists of the assessment detail form share: one controller per list runs its add, modify
// and delete (saving the assessment first, then the list's dialog, then the reopen of what the list feeds),
// gives new rows their key and assessment, stamps creation and change, checks the date against the period,
// stamps the deletion on the assessment inside the deletion's transaction, and enables its buttons, popup items
// and double click by the state of the period (and, where a list has automatic rows, by the current row).
#include "platform/db/query.h"
#include "forms/base/grid_bands.h"
#include "platform/db/update_sql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TF_ApuracaoPISCOFINSDetalhe;
class TF_DetailGrid5;
struct ListaLancamentos;

namespace lancamentos {

struct SqlLista;
class RodapeLista;

/// What the list refreshes after each action.
enum class Reabre { ResumoContribuicao, CreditosBaseCredito, AjustesBCeResumo };

struct ConfigLista {
    QString sequencia;           // SQ_... of the key
    QString campoData;           // date checked against the period; empty: no check
    QString textoPeriodo;        // start of the period message, "A data do ajuste deve ..."
    bool carimboExclusao = true; // EXCLUSAO_AJUSTES_OPERACOES on delete
    Reabre reabre = Reabre::ResumoContribuicao;
    /// The grid's columns in order: field and caption; the other fields are not shown.
    std::vector<std::pair<QString, QString>> colunas;
    /// The columns the grid's footer sums (none: no footer).
    QStringList somados;
    /// Amounts, rates and quantities the file carries as non-negative: a negative one is refused on save.
    QStringList naoNegativos;
    /// Bands "PIS/PASEP" and "COFINS" over each tax's columns, between the general and the stamp columns.
    bool bandasPorImposto = false;
};

/// Adds the per-tax columns of the credit lists (CST, base, rate, MI, NT, EX, credit base and value, for PIS then
/// COFINS) and the stamps.
void acrescentaColunasDosCreditos(std::vector<std::pair<QString, QString>>& colunas);
/// The bands of a list whose columns are given per tax: the general columns, "PIS/PASEP", "COFINS", the stamps.
std::vector<GridBand> bandasPorImposto(const std::vector<std::pair<QString, QString>>& colunas);
/// The per-tax sums of the credit lists' footers: calculation base, MI, NT and EX bases, credit base and value.
QStringList somasDosCreditos();

class Lista {
public:
    Lista(TF_ApuracaoPISCOFINSDetalhe& form, ListaLancamentos& controles, db::Query& dados, const SqlLista& sql,
          ConfigLista config);
    ~Lista();

    /// The list's dialog: created once, owned by the list.
    void defineDialogo(std::unique_ptr<TF_DetailGrid5> dialogo);
    TF_DetailGrid5* dialogo() const { return dialogo_.get(); }
    db::Query& dados() const { return dados_; }
    ListaLancamentos& controles() const { return controles_; }
    TF_ApuracaoPISCOFINSDetalhe& form() const { return form_; }
    db::Dataset& apuracao() const;

    // --- the actions of the buttons ---
    void adiciona();
    void modifica();
    void exclui();

    /// Enables the buttons and popup items by the period's state and the current row.
    void atualizaBotoes();

    // --- list-specific parts ---
    /// Defaults of a new row (after the key and the assessment).
    std::function<void(db::Dataset&)> aposInserir;
    /// The save's checks and computed fields, in the list's own order; use the shared steps below.
    std::function<void(db::Dataset&)> antesDeGravar;
    /// Whether the current row is one the list derives or another process wrote: never changed here.
    std::function<bool(db::Dataset&)> linhaAutomatica;
    /// Runs before a delete; false ends the action without deleting or reopening.
    std::function<bool(db::Dataset&)> podeExcluir;
    /// Whether the current row opens for viewing only (modify shows it without saving).
    std::function<bool(db::Dataset&)> soConsulta;

    // --- shared steps of the saves ---
    /// Creation stamp on a new row, change stamp on a changed one, with their display texts.
    void carimba();
    /// Refuses a date outside the period (or no date) with the list's message; `foco` takes the focus.
    void verificaPeriodo(QWidget* foco);
    /// Refuses an empty field with "O campo <caption> é obrigatorio! Por favor verifique!".
    void exige(const QString& campo);
    /// Refuses an empty CST and one the situation table does not have (textoCstNaoCadastrado).
    void exigeCst(const QString& campo);
    /// Refuses a code of entity that no entity has; returns the entity's key (null when the field is empty).
    db::Value verificaEntidade(const QString& campo);
    /// The caption of a field for a message: its dialog's, else its column's, else its name.
    QString rotuloDe(const QString& campo) const;

private:
    void reabreDepois();
    /// Fits the columns to their titles and values (at most 260 pixels); without `reduz` only widens.
    void ajustaLarguras(bool reduz);
    void gravaCarimboExclusao();
    /// Shows the refusal, puts the focus on the field's control and aborts the save.
    [[noreturn]] void recusa(const QString& texto, const QString& campo);
    void verificaNaoNegativos();
    /// Gives the stored columns the type and digits the table declares (the list may read them through a table
    /// function or an expression, which declare none).
    void aplicaTamanhos(db::Dataset& d);
    /// Refuses a value of a stored column, typed or computed, that the column cannot hold.
    void verificaTamanhos();
    /// Refuses (inside the write's transaction) when the assessment changed in the database since it was read,
    /// or is closed.
    void verificaApuracaoAberta();

    TF_ApuracaoPISCOFINSDetalhe& form_;
    ListaLancamentos& controles_;
    db::Query& dados_;
    QString tabela_;
    QStringList colunas_;  // stored columns
    std::vector<db::FieldDef> tamanhos_;  // as the table declares them
    db::UpdateSQL gravacao_;
    ConfigLista config_;
    std::unique_ptr<TF_DetailGrid5> dialogo_;
    QDateTime exclusao_;
    int observador_ = 0;
    int larguras_ = 0;
    RodapeLista* rodape_ = nullptr;
};

/// The seven lists of the detail form, with their dialogs; created with the form and freed with it.
class Listas {
public:
    explicit Listas(TF_ApuracaoPISCOFINSDetalhe& form);
    ~Listas();
    Lista& ajustesContribuicao() const { return *listas_[0]; }
    Lista& ajustesBC() const { return *listas_[1]; }
    Lista& outrasContribuicoes() const { return *listas_[2]; }
    Lista& ajustesCreditos() const { return *listas_[3]; }
    Lista& outrosCreditos() const { return *listas_[4]; }
    Lista& aquisicao() const { return *listas_[5]; }
    Lista& depreciacao() const { return *listas_[6]; }
    void atualizaBotoes();
    const std::vector<std::unique_ptr<Lista>>& todas() const { return listas_; }

private:
    std::vector<std::unique_ptr<Lista>> listas_;
};

// One per list (its own file): the list's configuration, its events and its dialog.
std::unique_ptr<Lista> criaAjustesContribuicao(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaAjustesBC(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaOutrasContribuicoes(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaAjustesCreditos(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaOutrosCreditos(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaAquisicao(TF_ApuracaoPISCOFINSDetalhe& form);
std::unique_ptr<Lista> criaDepreciacao(TF_ApuracaoPISCOFINSDetalhe& form);

} // namespace lancamentos
