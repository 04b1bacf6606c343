/*
 * Gives the entry dialogs controls bound to their row and the reactions to them: an exit handler
 * looks up what was typed, copies keys and descriptions into the row and locks or frees the
 * dependent controls. A search button stores the chosen value in the row and then runs the same
 * exit handler, so typing and searching end in the same state. The save check of the account
 * queries again by number instead of relying on what the exits left behind. A refusal shows its
 * message and calls core::abort, and the statements after it count on not being reached.
 */
#include "assessment/listas/consultas_compartilhadas.h"

#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QKeyEvent>
#include <QShortcut>

namespace lancamentos {
namespace {

// The handlers ask this before writing to a field; where the write must happen anyway, they call
// edit() first when it is false.
bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// Changes just the fill behind the text. Enabling or making the widget read-only is a separate
// call, so the two go together; otherwise a locked field would look editable.
void corDeFundo(QWidget* w, bool habilitado) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    w->setPalette(p);
}

// The shortcut has widget context, so F3 acts while campo itself has the focus, and several fields
// of one dialog can each have their own F3.
void f3(QWidget* campo, QToolButton* botao, bool soHabilitado) {
    auto* s = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(s, &QShortcut::activated, campo, [botao, soHabilitado] {
        if (!soHabilitado || botao->isEnabled()) botao->click();
    });
}

/// The accounts of a company or of a company that lists it as a branch, that take entries (no child account).
const char* kContasDaEmpresa =
    "(C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM FILIAL F "
    "WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)) AND PKG_CONTA_CONTABIL_POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0";

} // namespace

// ---------------------------------------------------------------------------------------------- process

Processo criaProcesso(DialogoLancamento& d, const QString& nomeRadio, const QString& nomeNumero) {
    Processo p;
    p.origem = new TDBRadioGroup(QStringLiteral("Origem Processo"), &d);
    p.origem->setObjectName(nomeRadio);
    // "Nenhum" has to stay the first item, because clique and limpaSeNenhum test the index, not
    // the value. Index and value differ further down: the item at index 2 stores 3 and the one at
    // index 3 stores 9.
    for (auto [valor, texto] : {std::pair{0, "Nenhum"}, std::pair{1, "Justiça Federal"},
                                std::pair{3, "Secretaria da Receita Federal"}, std::pair{9, "Outros"}})
        p.origem->addItem(db::Value(valor), QString::fromUtf8(texto));
    p.origem->bind(&d.dados(), "ORIGEM_PROCESSO");
    p.numero = new TDBEdit(&d);
    p.numero->setObjectName(nomeNumero);
    p.numero->bind(&d.dados(), "PROCESSO_REFERENCIADO");
    return p;
}

void Processo::clique() {
    // A negative index, no item chosen, is treated like "Nenhum".
    const bool nenhum = origem->itemIndex() <= 0;
    numero->setEnabled(!nenhum);
    corDeFundo(numero, !nenhum);
    db::Dataset* ds = numero->dataset();
    // A row that is not being edited is left alone, and a number that is already null is not
    // cleared again, so merely showing a row does not write to it.
    if (nenhum && ds && emEdicao(*ds) && !(*ds)["PROCESSO_REFERENCIADO"].isNull()) (*ds)["PROCESSO_REFERENCIADO"].clear();
    // Reloads the edit from the field, so the cleared number also leaves the screen.
    if (nenhum) numero->readFromField();
}

void Processo::mostra(bool inserindo) {
    db::Dataset* ds = numero->dataset();
    if (!inserindo && ds && (*ds)["ORIGEM_PROCESSO"].isNull()) origem->clickItem(0);
    // Needed for rows with a stored origin too: they get no clickItem here, and the number edit
    // would keep the state left by the row shown before.
    clique();
}

void Processo::verifica(db::Dataset& ds, QWidget* foco) const {
    // Looks at the stored fields, not at the radio. Null and 0 both pass; origin 1 with a number
    // made of blanks is refused because the number is trimmed first.
    const db::Value o = ds["ORIGEM_PROCESSO"].value();
    if (o.isNull() || o.toInt() == 0 || !ds["PROCESSO_REFERENCIADO"].asString().trimmed().isEmpty()) return;
    ui::showMessage(ui::MsgKind::Error,
                    QStringLiteral("Para as Origens de Processo: Justiça Federal, Secretaria da Receita Federal e "
                                   "Outros, é necessário informar o Número do Processo! "));
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
    core::abort();
}

// Goes by the radio and turns the 0 that "Nenhum" stores into null; mostra finds that null on the
// next opening and selects "Nenhum" again. The state is not tested here, so the row must already
// be open for editing.
void Processo::limpaSeNenhum(db::Dataset& ds) const {
    if (origem->itemIndex() > 0) return;
    ds["ORIGEM_PROCESSO"].clear();
    ds["PROCESSO_REFERENCIADO"].clear();
}

// The company itself is listed along with its branches whose COLIGADA is 0. The parameter :EMPRESA
// has to be bound before the query is opened. Sorting is by the displayed text, where the zero
// padding puts 02 before 10.
QString sqlEmpresasDoEscopo() {
    return QStringLiteral(
        "SELECT E.CODIGO_EMPRESA, '(' || PRINTF(' %02d', E.CODIGO_EMPRESA) || ') ' || E.RAZAO_SOCIAL AS EXIBIDO\n"
        "  FROM EMPRESA E\n"
        " WHERE (E.CODIGO_EMPRESA = :EMPRESA OR E.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F\n"
        "        WHERE F.CODIGO_EMPRESA = :EMPRESA AND F.COLIGADA = 0))\n"
        "   AND PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        " ORDER BY 2");
}

// ---------------------------------------------------------------------------------------------- account

ContaObjeto::ContaObjeto(DialogoLancamento& d, std::function<db::Value()> empresa, bool comObjeto)
    : d_(d), empresa_(std::move(empresa)) {
    db::Dataset* ds = &d.dados();
    edContaContabil = new TDBEdit(&d);
    edContaContabil->setObjectName("edContaContabil");
    edContaContabil->bind(ds, "CONTA");
    b_ContaContabil = d.pesquisa("b_ContaContabil");
    descricaoConta = new TDBText(&d);
    descricaoConta->setObjectName("DESC_CONTA_CONTABIL");
    descricaoConta->bind(ds, "DESC_CONTA_CONTABIL");
    Q_ContaContabil.name = "Q_ContaContabil";
    // POSSUI_OBJETO_CUSTO is a count of linked cost objects, not a flag. CODIGO_OBJETO_CUSTO is
    // filled just when that count is 1, and DESC_OBJETO_CUSTO comes from one arbitrary link, so it
    // too is meaningful just for a count of 1. The number is compared as text, so letters find no
    // row. Child accounts are not tested here; contaAceita does that on saving.
    Q_ContaContabil.setSql(
        QStringLiteral("SELECT C.CONTA, C.DESCRICAO, C.CODIGO_CONTA_CONTABIL, C.POSSUI_CENTRO_CUSTO,\n"
                       "       (SELECT COUNT(*) FROM CONTA_CONTABIL_OBJETO_CUSTO L WHERE L.CODIGO_CONTA_CONTABIL = "
                       "C.CODIGO_CONTA_CONTABIL) AS POSSUI_OBJETO_CUSTO,\n"
                       "       CASE WHEN (SELECT COUNT(*) FROM CONTA_CONTABIL_OBJETO_CUSTO L WHERE "
                       "L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) = 1\n"
                       "            THEN (SELECT L.CODIGO_OBJETO_CUSTO FROM CONTA_CONTABIL_OBJETO_CUSTO L WHERE "
                       "L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) END AS CODIGO_OBJETO_CUSTO,\n"
                       "       (SELECT O.DESCRICAO FROM CONTA_CONTABIL_OBJETO_CUSTO L JOIN OBJETO_CUSTO O ON "
                       "O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO\n"
                       "         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL LIMIT 1) AS DESC_OBJETO_CUSTO\n"
                       "  FROM CONTA_CONTABIL C\n"
                       " WHERE CAST(C.CONTA AS TEXT) = TRIM(:CONTA) AND (C.CODIGO_EMPRESA = :EMPRESA OR "
                       "C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM FILIAL F\n"
                       "        WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"));
    // The handlers capture this, so the object must keep its address for as long as the controls
    // can fire; a dialog holds it as a member and does not copy or move it.
    ui::connectGuarded(b_ContaContabil, &QToolButton::clicked, &d, [this](auto&&...) { b_ContaContabilClick(); });
    edContaContabil->onExit = [this] { edContaContabilExit(); };
    f3(edContaContabil, b_ContaContabil, false);
    // Without a cost object its three pointers stay null, and edObjetoCusto is the one the other
    // methods test for it.
    if (!comObjeto) return;
    edObjetoCusto = new TDBEdit(&d);
    edObjetoCusto->setObjectName("edObjetoCusto");
    edObjetoCusto->bind(ds, "CODIGO_OBJETO_CUSTO");
    b_ObjetoCusto = d.pesquisa("b_ObjetoCusto");
    descricaoObjeto = new TDBText(&d);
    descricaoObjeto->setObjectName("DESC_OBJETO_CUSTO");
    descricaoObjeto->bind(ds, "DESC_OBJETO_CUSTO");
    ui::connectGuarded(b_ObjetoCusto, &QToolButton::clicked, &d, [this](auto&&...) { b_ObjetoCustoClick(); });
    edObjetoCusto->onExit = [this] { edObjetoCustoExit(); };
    // The button is disabled while the account dictates the cost object, and F3 must not get
    // around that lock.
    f3(edObjetoCusto, b_ObjetoCusto, true);
}

void ContaObjeto::reabreConta() {
    db::Dataset& ds = d_.dados();
    Q_ContaContabil.close();
    // A null account is bound as null, which equals nothing in SQL, so the query comes back empty
    // and the exit takes its not-found branch.
    Q_ContaContabil.bind("CONTA", ds["CONTA"].isNull() ? db::Value() : db::Value(ds["CONTA"].asString()));
    Q_ContaContabil.bind("EMPRESA", empresa_());
    Q_ContaContabil.open();
}

void ContaObjeto::b_ContaContabilClick() {
    edContaContabil->setFocus();
    const db::Value empresa = empresa_();
    // The same number can only be resolved within a company, so the search does not start without
    // one.
    if (empresa.isNull()) {
        ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Por Favor, informe a empresa antes de informar a conta contábil!"));
        core::abort();
    }
    if (!F_PesquisaGlobal5) return;
    // The search receives finished SQL text with no parameter values, so both :EMPRESA marks are
    // replaced by the number; for company 5 each comparison ends in = 5.
    const QString codigo = QString::number(empresa.toInt());
    const db::Value conta = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT C.CONTA AS \"Conta\", C.DESCRICAO AS \"Descrição\"\n  FROM CONTA_CONTABIL C\n WHERE ") +
            QString::fromLatin1(kContasDaEmpresa).replace(":EMPRESA", codigo),
        1, 1, 3, pgWordSearch);
    db::Dataset& ds = d_.dados();
    if (!conta.isNull()) {
        if (!emEdicao(ds)) ds.edit();
        ds["CONTA"].setValue(db::Value(conta.toString()));
        edContaContabil->readFromField();
    }
    // Runs after a cancelled search as well, so the description and the cost object lock again
    // match the account in the row.
    edContaContabilExit();
}

// The edit becomes read-only instead of disabled, so it can still take the focus. The early return
// lets callers use this in dialogs without a cost object.
void ContaObjeto::travaObjeto(bool travado) {
    if (!edObjetoCusto) return;
    b_ObjetoCusto->setEnabled(!travado);
    edObjetoCusto->setReadOnly(travado);
    corDeFundo(edObjetoCusto, !travado);
}

void ContaObjeto::edContaContabilExit() {
    db::Dataset& ds = d_.dados();
    reabreConta();
    // This opens the row for editing even when the account did not change, so a caller that just
    // wants to refresh the controls must not use it on a row that has to stay untouched.
    if (!emEdicao(ds)) ds.edit();
    if (!Q_ContaContabil.isEmpty()) {
        ds["DESC_CONTA_CONTABIL"].setValue(Q_ContaContabil["DESCRICAO"].value());
        ds["CODIGO_CONTA_CONTABIL"].setValue(Q_ContaContabil["CODIGO_CONTA_CONTABIL"].value());
        if (!edObjetoCusto) return;
        // The link count is tested first: exactly one linked object is filled in and locked
        // whatever POSSUI_CENTRO_CUSTO says. With 3 links and a nonzero POSSUI_CENTRO_CUSTO the
        // user chooses and the present object is kept; with 3 links and 0 the object is cleared
        // and locked.
        if (Q_ContaContabil["POSSUI_OBJETO_CUSTO"].asInteger() == 1) {
            ds["CODIGO_OBJETO_CUSTO"].setValue(Q_ContaContabil["CODIGO_OBJETO_CUSTO"].value());
            ds["DESC_OBJETO_CUSTO"].setValue(Q_ContaContabil["DESC_OBJETO_CUSTO"].value());
            travaObjeto(true);
        } else if (Q_ContaContabil["POSSUI_CENTRO_CUSTO"].asInteger() != 0) {
            travaObjeto(false);
        } else {
            ds["CODIGO_OBJETO_CUSTO"].clear();
            ds["DESC_OBJETO_CUSTO"].clear();
            travaObjeto(true);
        }
    } else {
        // No match clears the description but not the key; validaConta sets the key again from the
        // number before a save. The cost object is freed and keeps its value.
        ds["DESC_CONTA_CONTABIL"].clear();
        travaObjeto(false);
    }
}

void ContaObjeto::b_ObjetoCustoClick() {
    edObjetoCusto->setFocus();
    db::Dataset& ds = d_.dados();
    // Offers active cost objects linked to the logged-in database user; the condition is common to
    // both forms of the search.
    const QString doUsuario =
        QStringLiteral("O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO IN (SELECT OF.CODIGO_OBJETO_CUSTO FROM "
                       "OBJETO_CUSTO_FUNCIONARIO OF JOIN FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OF.CODIGO_FUNCIONARIO "
                       "WHERE FU.USERNAME = USER())");
    QString sql;
    if (ds["CONTA"].isNull()) {
        sql = QStringLiteral("SELECT O.DESCRICAO AS \"Descrição\", O.CODIGO_OBJETO_CUSTO AS \"Código\"\n"
                             "  FROM OBJETO_CUSTO O\n WHERE ") + doUsuario;
    } else {
        // The query may still hold the result for another account or company, and the count below
        // must belong to the current one.
        reabreConta();
        sql = QStringLiteral("SELECT O.DESCRICAO AS \"Descrição\", O.CODIGO_OBJETO_CUSTO AS \"Objeto de Custo\"\n"
                             "  FROM OBJETO_CUSTO O\n WHERE ") + doUsuario;
        // The list is narrowed just when several objects are linked. With 0 links there is nothing
        // to narrow by, and with 1 the account's exit has already filled and locked the field.
        if (!Q_ContaContabil.isEmpty() && Q_ContaContabil["POSSUI_OBJETO_CUSTO"].asInteger() > 1)
            sql += QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO IN (SELECT L.CODIGO_OBJETO_CUSTO FROM "
                                  "CONTA_CONTABIL_OBJETO_CUSTO L WHERE L.CODIGO_CONTA_CONTABIL = %1)")
                       .arg(Q_ContaContabil["CODIGO_CONTA_CONTABIL"].asInteger());
    }
    if (!F_PesquisaGlobal5) return;
    const db::Value codigo = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch);
    if (codigo.isNull()) return;
    if (!emEdicao(ds)) ds.edit();
    ds["CODIGO_OBJETO_CUSTO"].setValue(codigo);
    edObjetoCusto->readFromField();
    edObjetoCustoExit();
}

void ContaObjeto::edObjetoCustoExit() {
    db::Dataset& ds = d_.dados();
    if (!emEdicao(ds) || ds["CODIGO_OBJETO_CUSTO"].isNull()) return;
    // An emptied edit over a field that still holds a value is not looked up.
    if (edObjetoCusto->text().trimmed().isEmpty()) return;
    const db::Value descricao = BuscaValor("OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", QString(),
                                           ds["CODIGO_OBJETO_CUSTO"].value());
    if (descricao.isNull()) {
        ds["DESC_OBJETO_CUSTO"].clear();
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Objeto de Custo não encontrado!!"));
        edObjetoCusto->setFocus();
        core::abort();
    }
    // Stored before the activity check, so an inactive object is refused with its description
    // already in the row.
    ds["DESC_OBJETO_CUSTO"].setValue(descricao);
    if (BuscaValor("OBJETO_CUSTO", "ATIVO", "CODIGO_OBJETO_CUSTO", QString(), ds["CODIGO_OBJETO_CUSTO"].value()).toInt() ==
        0) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Objeto de Custo não esta Ativo!!"));
        edObjetoCusto->setFocus();
        core::abort();
    }
}

// ---------------------------------------------------------------------------------------------- checks

const char* const kContaNaoLocalizada = "Conta Contábil não localizada. Por favor verifique!";

// The OR inside the condition has its own parentheses, so further conditions can be joined with
// AND. The query using it must give CONTA_CONTABIL the alias C and bind EMPRESA.
QString condicaoContasDaEmpresa(bool soAtivas) {
    return QString::fromLatin1(kContasDaEmpresa) + (soAtivas ? QStringLiteral(" AND C.ATIVA = 1") : QString());
}

// A null company matches no account and therefore also gives null.
db::Value contaAceita(const QString& conta, const db::Value& empresa, bool soAtivas) {
    db::Query q;
    q.setSql(QStringLiteral("SELECT C.CODIGO_CONTA_CONTABIL FROM CONTA_CONTABIL C\n"
                            " WHERE CAST(C.CONTA AS TEXT) = TRIM(:CONTA) AND ") +
             condicaoContasDaEmpresa(soAtivas));
    q.bind("CONTA", conta).bind("EMPRESA", empresa).open();
    return q.isEmpty() ? db::Value() : q["CODIGO_CONTA_CONTABIL"].value();
}

void validaConta(db::Dataset& ds, ContaObjeto* controles) {
    // Accepts null, because controles may be absent and edObjetoCusto is null in a dialog without
    // a cost object; the refusal then just shows its message.
    auto foca = [](QWidget* w) {
        if (w && w->isEnabled() && w->isVisible()) w->setFocus();
    };
    if (ds["CONTA"].asString().trimmed().isEmpty()) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("É necessário informar a Conta Contábil. \rPreencha esse campo para continuar!"));
        if (controles) foca(controles->edContaContabil);
        core::abort();
    }
    // Inactive accounts are accepted here, as soAtivas is false.
    const db::Value chave = contaAceita(ds["CONTA"].asString(), ds["CODIGO_EMPRESA"].value(), false);
    if (chave.isNull()) {
        ui::showMessage(ui::MsgKind::Warning, QString::fromUtf8(kContaNaoLocalizada));
        if (controles) foca(controles->edContaContabil);
        core::abort();
    }
    // Taken from the number just checked, so a key left by an earlier account is not saved.
    ds["CODIGO_CONTA_CONTABIL"].setValue(chave);
    // Asked by key, hence after the lookup: an account marked 1 cannot be saved with a null cost
    // object.
    if (BuscaValor("CONTA_CONTABIL", "POSSUI_CENTRO_CUSTO", "CODIGO_CONTA_CONTABIL", QString(), chave).toInt() == 1 &&
        ds["CODIGO_OBJETO_CUSTO"].isNull()) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("A Conta Contábil informada necessita de Objeto de Custo. \rPreencha esse "
                                       "campo para continuar!"));
        if (controles) foca(controles->edObjetoCusto);
        core::abort();
    }
}

// A null code and an unregistered one give the same result: existe false, a null operation and
// link flags of 0.
Cst leCst(const db::Value& codigo) {
    Cst c;
    if (codigo.isNull()) return c;
    db::Query q;
    q.setSql(QStringLiteral("SELECT OPERACAO, CODIGO_TIPO_TRIBUTACAO, VINCULAR_RECEITA_TR, VINCULAR_RECEITA_NT, "
                            "VINCULAR_RECEITA_EX FROM SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :C"));
    q.bind("C", db::Value(codigo.toString())).open();
    if (q.isEmpty()) return c;
    c.existe = true;
    c.operacao = q["OPERACAO"].asString();
    c.vinculoMi = int(q["VINCULAR_RECEITA_TR"].asInteger());
    c.vinculoNt = int(q["VINCULAR_RECEITA_NT"].asInteger());
    c.vinculoEx = int(q["VINCULAR_RECEITA_EX"].asInteger());
    return c;
}

QString textoCstNaoCadastrado(const QString& codigo) {
    return QStringLiteral("A Situação Tributária %1 não está cadastrada! Por favor verifique!").arg(codigo);
}

bool saidaCst(db::Dataset& ds, const QString& descricao, const QString& operacaoProibida, const QString& mensagem,
              TDBEdit* aliquotaPis, TDBEdit* aliquotaCofins, QWidget* foco) {
    const db::Value codigo = ds["CST_PIS"].value();
    db::Query q;
    q.setSql(QStringLiteral("SELECT DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO FROM SITUACAO_TRIBUTARIA_PIS_COFINS "
                            "WHERE CODIGO_SITUACAO_PIS_COFINS = :C"));
    q.bind("C", codigo.isNull() ? db::Value() : db::Value(codigo.toString())).open();
    // Locking the rates also sets both to 0, but only in a row open for editing; otherwise the
    // stored rates remain. Both edits are used without a null test, so the caller must pass them.
    auto aliquotas = [&](bool habilitadas) {
        for (TDBEdit* e : {aliquotaPis, aliquotaCofins}) {
            e->setEnabled(habilitadas);
            corDeFundo(e, habilitadas);
        }
        if (!habilitadas && emEdicao(ds)) {
            ds["ALIQUOTA_PIS"].setValue(db::Value(0.0));
            ds["ALIQUOTA_COFINS"].setValue(db::Value(0.0));
        }
    };
    // Has to come before the empty-result test, because a null code finds no row either and would
    // be reported as unregistered.
    if (codigo.isNull()) {
        // No CST chosen yet: the rates stay free.
        aliquotas(true);
        return false;
    }
    if (q.isEmpty()) {
        // Refused rather than guessed: its rates stay what they were until a registered CST is chosen.
        if (emEdicao(ds)) ds[descricao].clear();
        ui::showMessage(ui::MsgKind::Warning, textoCstNaoCadastrado(codigo.toString()));
        if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
        core::abort();
    }
    // Tested before anything is written, so a refused CST leaves the description and the rates as
    // they were.
    if (q["OPERACAO"].asString() == operacaoProibida) {
        ui::showMessage(ui::MsgKind::Error, mensagem);
        if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
        core::abort();
    }
    if (emEdicao(ds)) ds[descricao].setValue(q["DESCRICAO"].value());
    // Taxation type 1 alone leaves the rates editable; a CST of type 2, for instance, disables
    // both and zeroes them.
    aliquotas(q["CODIGO_TIPO_TRIBUTACAO"].asInteger() == 1);
    return true;
}

} // namespace lancamentos
