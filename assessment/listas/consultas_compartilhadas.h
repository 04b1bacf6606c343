#pragma once
// The controls and lookups the entry dialogs share: the referenced process, the company of the row, the account
// with its search and exit, the cost object with its search and exit, the CST exit, and the account check
// that the lists run before saving a row.
#include "assessment/listas/dialogo_lancamento.h"

class TDBEdit;
class TDBRadioGroup;
class TDBLookupComboBox;

namespace lancamentos {

/// The process-origin radio ("Nenhum" 0, "Justiça Federal" 1, "Secretaria da Receita Federal" 3, "Outros" 9) and
/// its number edit.
struct Processo {
    TDBRadioGroup* origem = nullptr;
    TDBEdit* numero = nullptr;
    /// "Nenhum" disables the number and clears it; any other origin enables it.
    void clique();
    /// On an existing row without origin, selects "Nenhum" first.
    void mostra(bool inserindo);
    /// Refuses another origin without number (the focus goes to `foco` when given).
    void verifica(db::Dataset& ds, QWidget* foco) const;
    /// With "Nenhum", both fields are stored empty.
    void limpaSeNenhum(db::Dataset& ds) const;
};
Processo criaProcesso(DialogoLancamento& d, const QString& nomeRadio, const QString& nomeNumero);

/// The companies of the assessment's company scope the user may use, "( 01) Name".
QString sqlEmpresasDoEscopo();

/// Account and cost object of a dialog whose row has its own company (or, without cost object, the
/// assessment's company).
class ContaObjeto {
public:
    ContaObjeto(DialogoLancamento& d, std::function<db::Value()> empresa, bool comObjeto);
    TDBEdit* edContaContabil;
    QToolButton* b_ContaContabil;
    TDBText* descricaoConta;
    TDBEdit* edObjetoCusto = nullptr;
    QToolButton* b_ObjetoCusto = nullptr;
    TDBText* descricaoObjeto = nullptr;
    db::Query Q_ContaContabil;

    void b_ContaContabilClick();
    void edContaContabilExit();
    void b_ObjetoCustoClick();
    /// False (after its warning) when the cost object does not exist or is inactive.
    void edObjetoCustoExit();

private:
    void travaObjeto(bool travado);
    void reabreConta();
    DialogoLancamento& d_;
    std::function<db::Value()> empresa_;
};

/// The SQL condition on CONTA_CONTABIL C of the accounts that take entries for the company :EMPRESA.
QString condicaoContasDaEmpresa(bool soAtivas);

/// "Conta Contábil não localizada. Por favor verifique!"
extern const char* const kContaNaoLocalizada;

/// The key of the account of that number that takes entries for the company (a leaf of the company or of a
/// company that lists it as a branch; with `soAtivas`, an active one); null when there is none, also for a number
/// that is not one.
db::Value contaAceita(const QString& conta, const db::Value& empresa, bool soAtivas);

/// The account check before a row of the four lists with a company is saved.
void validaConta(db::Dataset& ds, ContaObjeto* controles);

/// The CST exit of a dialog: refuses a CST of the forbidden operation ("S" or "E") with `mensagem`, and a CST
/// that is not registered (textoCstNaoCadastrado, its description cleared, the rates left as they are), fills the
/// description and sets the rates by the CST's taxation type. Returns false when no CST is chosen.
bool saidaCst(db::Dataset& ds, const QString& descricao, const QString& operacaoProibida, const QString& mensagem,
              TDBEdit* aliquotaPis, TDBEdit* aliquotaCofins, QWidget* foco);

/// "A Situação Tributária <code> não está cadastrada! Por favor verifique!"
QString textoCstNaoCadastrado(const QString& codigo);

/// The CST row of the credit lists' save: its operation and link flags; null operation when it does not exist.
struct Cst {
    bool existe = false;
    QString operacao;
    int vinculoMi = 0, vinculoNt = 0, vinculoEx = 0;
};
Cst leCst(const db::Value& codigo);

} // namespace lancamentos
