#include "efd/exportacao_efd_003.h"

#include "data/clausula_in.h"
#include "data/linha_arquivo.h"

namespace {
const efd::Parametros kTodosEstabelecimentos{{QStringLiteral("codigo_empresa"), 0}};
enum ChaveClausula { kContas = 2, kCentrosCusto = 3 };
} // namespace

const QDate TF_ExportacaoEFDContribuicoes003::inicioM205{2014, 4, 1};

TF_ExportacaoEFDContribuicoes003::TF_ExportacaoEFDContribuicoes003()
    : TF_ExportacaoEFDContribuicoes002(efd::catalogo003()) {}

TF_ExportacaoEFDContribuicoes003::TF_ExportacaoEFDContribuicoes003(const efd::CatalogoRegistros& catalogo)
    : TF_ExportacaoEFDContribuicoes002(catalogo) {}

QStringList TF_ExportacaoEFDContribuicoes003::registrosDoLayout() const {
    QStringList r = TF_ExportacaoEFDContribuicoes002::registrosDoLayout();
    r.insert(r.indexOf(QStringLiteral("0990")), QStringLiteral("0500"));
    r.insert(r.indexOf(QStringLiteral("0990")), QStringLiteral("0600"));
    r.insert(r.indexOf(QStringLiteral("C170")) + 1, QStringLiteral("C175"));
    r.insert(r.indexOf(QStringLiteral("C990")), QStringLiteral("C860"));
    r.insert(r.indexOf(QStringLiteral("C990")), QStringLiteral("C870"));
    r.insert(r.indexOf(QStringLiteral("M200")) + 1, QStringLiteral("M205"));
    r.insert(r.indexOf(QStringLiteral("M600")) + 1, QStringLiteral("M605"));
    return r;
}

void TF_ExportacaoEFDContribuicoes003::GerarArquivo() {
    guardadas_.clear();
    contas_.clear();
    centrosCusto_.clear();
    TF_ExportacaoEFDContribuicoes002::GerarArquivo();
    guardadas_.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Kept lines and collected codes

void TF_ExportacaoEFDContribuicoes003::guarda(db::Query& q, const QString& reg, const QString& chave) {
    guardadas_[reg][chave] << QString::fromLatin1(montaLinha(q, reg));
}

void TF_ExportacaoEFDContribuicoes003::gravaGuardadas(const QString& reg, const QString& chave) {
    const auto porRegistro = guardadas_.constFind(reg);
    if (porRegistro == guardadas_.constEnd()) return;
    for (const QString& linha : porRegistro->value(chave)) gravaConteudo(linha, reg);
}

void TF_ExportacaoEFDContribuicoes003::coleta(db::Query& q, bool centroCusto) {
    // Each code once in the scratch list: the 0500 and 0600 queries read each key as a set.
    const QString conta = q.fieldByName(QStringLiteral("COD_CTA")).asString().trimmed();
    if (!conta.isEmpty() && !contas_.contains(conta)) {
        contas_.insert(conta);
        InsereClausulaIn(kContas, db::Value(conta));
    }
    if (!centroCusto) return;
    const QString centro = q.fieldByName(QStringLiteral("COD_CCUS")).asString().trimmed();
    if (!centro.isEmpty() && !centrosCusto_.contains(centro)) {
        centrosCusto_.insert(centro);
        InsereClausulaIn(kCentrosCusto, db::Value(centro));
    }
}

void TF_ExportacaoEFDContribuicoes003::percorre(const QString& reg, const std::function<void(db::Query&)>& linha,
                                                const efd::Parametros& valores) {
    db::Query& q = abre(reg, valores);
    for (; !q.eof(); q.next()) comoPai(q, [&] { linha(q); });
    q.close();
}

QString TF_ExportacaoEFDContribuicoes003::documento(const QString& reg) {
    db::Query& q = Q_Registro(reg);
    QString chave = q.fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asString();
    if (reg == QLatin1String("D100") && d100PorConta()) chave += QLatin1Char('|') + q.fieldByName(QStringLiteral("COD_CTA")).asString().trimmed();
    return chave;
}

// ---------------------------------------------------------------------------------------------------------------
// Pre-pass, 0500 and 0600

void TF_ExportacaoEFDContribuicoes003::bloco0() {
    LimpaClausulaIn(kContas);
    LimpaClausulaIn(kCentrosCusto);
    TF_ExportacaoEFDContribuicoes002::bloco0();
}

// The items' accounts come from the establishment's month as block 0 keeps it: C100 is not read for them.
void TF_ExportacaoEFDContribuicoes003::filhos0140() {
    TF_ExportacaoEFDContribuicoes002::filhos0140();
    percorre(QStringLiteral("C170_CONTAS"), [&](db::Query& q) { coleta(q); });
}

void TF_ExportacaoEFDContribuicoes003::prePassagem() {
    // The child lines of a document line, kept under its key, with their accounts collected. A D100 document has
    // one line per account: each takes the child lines of its own account.
    auto filhos = [this](const QString& pai, const QStringList& regs) {
        return [this, pai, regs](db::Query& linhaPai) {
            const QString chave = documento(pai);
            const bool porConta = pai == QLatin1String("D100") && d100PorConta();
            const QString conta =
                porConta ? linhaPai.fieldByName(QStringLiteral("COD_CTA")).asString().trimmed() : QString();
            for (const QString& reg : regs)
                percorre(reg, [&](db::Query& q) {
                    if (porConta && q.fieldByName(QStringLiteral("COD_CTA")).asString().trimmed() != conta) return;
                    coleta(q);
                    guarda(q, reg, chave);
                });
        };
    };
    // Block A: accounts and cost centres of the items.
    percorre(QStringLiteral("A010"), [&](db::Query&) {
        percorre(QStringLiteral("A100"), [&](db::Query&) {
            percorre(QStringLiteral("A170"), [&](db::Query& q) { coleta(q, true); });
        });
    });
    // Block C: the consumer-invoice lines give their accounts (those of the items came with block 0); the item
    // lines of C500 are kept; the SAT coupon items give their accounts.
    percorre(QStringLiteral("C010"), [&](db::Query&) {
        percorre(QStringLiteral("C175"), [&](db::Query& q) { coleta(q); });
        percorre(QStringLiteral("C500"), filhos(QStringLiteral("C500"), {QStringLiteral("C501"), QStringLiteral("C505")}));
        percorre(QStringLiteral("C860"), [&](db::Query&) {
            percorre(QStringLiteral("C870"), [&](db::Query& q) { coleta(q); });
        });
    });
    // Block D: D100 and D500 child lines kept; D201 and D205 give their accounts.
    percorre(QStringLiteral("D010"), [&](db::Query&) {
        percorre(QStringLiteral("D100"), [&](db::Query& q) {
            coleta(q);
            filhos(QStringLiteral("D100"), {QStringLiteral("D101"), QStringLiteral("D105")})(q);
        });
        percorre(QStringLiteral("D200"), [&](db::Query&) {
            percorre(QStringLiteral("D201"), [&](db::Query& q) { coleta(q); });
            percorre(QStringLiteral("D205"), [&](db::Query& q) { coleta(q); });
        });
        percorre(QStringLiteral("D500"), filhos(QStringLiteral("D500"), {QStringLiteral("D501"), QStringLiteral("D505")}));
    });
    // Block F: other operations and assets of every establishment.
    for (const char* reg : {"F100", "F120", "F130"})
        percorre(QString::fromLatin1(reg), [&](db::Query& q) { coleta(q, true); }, kTodosEstabelecimentos);
    guardaBlocoM();

    gravaRegistro(QStringLiteral("0500"));
    gravaRegistro(QStringLiteral("0600"));
}

// Block M: the revenue without contribution, each line followed by its detail lines.
void TF_ExportacaoEFDContribuicoes003::guardaBlocoM() {
    guardaGrupoM(QStringLiteral("M400"), QStringLiteral("M410"));
    guardaGrupoM(QStringLiteral("M800"), QStringLiteral("M810"));
}

void TF_ExportacaoEFDContribuicoes003::guardaGrupoM(const QString& reg, const QString& detalhe) {
    percorre(reg, [&](db::Query& q) {
        coleta(q);
        guarda(q, reg, QString());
        // The detail lines carry the account of their line, collected with it.
        for (const QByteArray& linha : linhasDoGrupo(detalhe, q)) guardadas_[reg][QString()] << QString::fromLatin1(linha);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Block C

void TF_ExportacaoEFDContribuicoes003::blocoC() {
    // The short document queries first, as in layout 002: the indicator stops at the first that has a row (C100
    // reads the establishment's month before its first row).
    blocoPorEstabelecimento(QStringLiteral("C"),
                            {QStringLiteral("C500"), QStringLiteral("C400"), QStringLiteral("C860"), QStringLiteral("C100")},
                            [this] { filhosC010(); });
}

void TF_ExportacaoEFDContribuicoes003::filhosC010() {
    TF_ExportacaoEFDContribuicoes002::filhosC010();
    gravaRegistro(QStringLiteral("C860"), [this] { gravaRegistro(QStringLiteral("C870")); });
}

void TF_ExportacaoEFDContribuicoes003::filhosC100() {
    TF_ExportacaoEFDContribuicoes002::filhosC100();
    gravaRegistroEmPasso(QStringLiteral("C175"), Q_Registro(QStringLiteral("C100")));
}

void TF_ExportacaoEFDContribuicoes003::filhosC500() {
    const QString chave = documento(QStringLiteral("C500"));
    gravaGuardadas(QStringLiteral("C501"), chave);
    gravaGuardadas(QStringLiteral("C505"), chave);
}

// ---------------------------------------------------------------------------------------------------------------
// Block D

void TF_ExportacaoEFDContribuicoes003::filhosD100() {
    const QString chave = documento(QStringLiteral("D100"));
    gravaGuardadas(QStringLiteral("D101"), chave);
    gravaGuardadas(QStringLiteral("D105"), chave);
}

void TF_ExportacaoEFDContribuicoes003::filhosD500() {
    const QString chave = documento(QStringLiteral("D500"));
    gravaGuardadas(QStringLiteral("D501"), chave);
    gravaGuardadas(QStringLiteral("D505"), chave);
}

// ---------------------------------------------------------------------------------------------------------------
// Block M

void TF_ExportacaoEFDContribuicoes003::gravaPorCodigoReceita(const QString& reg, const QString& regTotal,
                                                             const char* colunaReceita) {
    if (fDataInicial < inicioM205 || !registro0000 || registro0000->eof()) return;
    db::Query& total = Q_Registro(regTotal);
    gravaRegistro(reg, {}, Linhas::Todas,
                  {{QStringLiteral("VL_CONT_NC_REC"), total.fieldByName(QStringLiteral("VL_CONT_NC_REC")).asString()},
                   {QStringLiteral("VL_CONT_CUM_REC"), total.fieldByName(QStringLiteral("VL_CONT_CUM_REC")).asString()},
                   {QStringLiteral("COD_REC"),
                    registro0000->fieldByName(QString::fromLatin1(colunaReceita)).asString()}});
}

void TF_ExportacaoEFDContribuicoes003::filhosM200() {
    gravaPorCodigoReceita(QStringLiteral("M205"), QStringLiteral("M200"), "codigo_receita_pis");
    TF_ExportacaoEFDContribuicoes002::filhosM200();
}

void TF_ExportacaoEFDContribuicoes003::filhosM600() {
    gravaPorCodigoReceita(QStringLiteral("M605"), QStringLiteral("M600"), "codigo_receita_cofins");
    TF_ExportacaoEFDContribuicoes002::filhosM600();
}

void TF_ExportacaoEFDContribuicoes003::gravaGrupo(const QString& reg) {
    // The kept lines carry their own record code (M400 or M410 ...) in their first field.
    for (const QString& linha : guardadas_.value(reg).value(QString()))
        gravaConteudo(linha, linha.section(QLatin1Char('|'), 1, 1));
}

void TF_ExportacaoEFDContribuicoes003::grupoM400() { gravaGrupo(QStringLiteral("M400")); }
void TF_ExportacaoEFDContribuicoes003::grupoM800() { gravaGrupo(QStringLiteral("M800")); }
