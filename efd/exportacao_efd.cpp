/*
 * Generates the EFD file by opening one statement per record, turning its rows into lines between
 * pipes, writing them to a spool and counting them for block 9. The caller of executaGeracao
 * supplies the blocks as a callback; the run resets the state, checks the data, writes, commits
 * the spool and then stores the copy. Parameters come from explicit values, from the rows on the
 * parent stack pais_ and from the run's inputs. A child therefore has to be opened while its
 * parent is on the stack and on the right row. Prepared queries are shared by record code, so
 * opening a record again ends its earlier reading.
 */
#include "efd/exportacao_efd.h"

#include "data/clausula_in.h"
#include "data/linha_arquivo.h"
#include "efd/formatos_colunas.h"
#include "efd/leitura_sql.h"
#include "efd/registros_obrigatorios.h"
#include "efd/tamanhos_campos.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/ui/message_box.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

TF_ExportacaoEFDContribuicoes::TF_ExportacaoEFDContribuicoes(const efd::CatalogoRegistros& catalogo)
    : catalogo_(catalogo), tabelas_(catalogo) {
// Each entry sets exactly one of the two pointers, and the methods below choose the counter's type
// by which one is set. An r of 9900 gives the key "9900" and the address of v_Registro9900. The
// addresses lead into this object, so they hold only while it stays in place.
#define EFD_MAPEIA_INTEIRO(r) contadores_.insert(QStringLiteral(#r), Contador{&v_Registro##r, nullptr});
#define EFD_MAPEIA_REAL(r) contadores_.insert(QStringLiteral(#r), Contador{nullptr, &v_Registro##r});
    EFD_CONTADORES_INTEIROS(EFD_MAPEIA_INTEIRO)
    EFD_CONTADORES_REAIS(EFD_MAPEIA_REAL)
#undef EFD_MAPEIA_INTEIRO
#undef EFD_MAPEIA_REAL
}

TF_ExportacaoEFDContribuicoes::~TF_ExportacaoEFDContribuicoes() = default;

// ---------------------------------------------------------------------------------------------------------------
// Counters

TF_ExportacaoEFDContribuicoes::Contador* TF_ExportacaoEFDContribuicoes::contador(const QString& reg) {
    // The same characters as the last record's (a text held here is never reused for another): the same counter.
    if (ultimoContador_ && reg.constData() == ultimoRegistro_.constData() && reg.size() == ultimoRegistro_.size())
        return ultimoContador_;
    auto it = contadores_.find(reg);
    if (it == contadores_.end()) return nullptr;
    ultimoRegistro_ = reg;
    // The address of the entry is kept, which holds as long as nothing is inserted into
    // contadores_ after the constructor.
    ultimoContador_ = &*it;
    return ultimoContador_;
}

// A record with no counter of its own is looked up in outrosContadores_, and one that was never
// counted gives 0.
double TF_ExportacaoEFDContribuicoes::contagem(const QString& reg) const {
    auto it = contadores_.constFind(reg);
    if (it == contadores_.constEnd()) return outrosContadores_.value(reg, 0);
    return it->inteiro ? *it->inteiro : *it->real;
}

void TF_ExportacaoEFDContribuicoes::zeraContadores() {
    for (Contador& c : contadores_) {
        if (c.inteiro) *c.inteiro = 0;
        if (c.real) *c.real = 0;
    }
    outrosContadores_.clear();
}

// The line totals take the quantity cut to a whole number, while a real counter keeps its
// fraction.
void TF_ExportacaoEFDContribuicoes::conta(const QString& reg, double quantidade) {
    somaLinhas(static_cast<int>(quantidade));
    somaContador(reg, quantidade);
}

// linhas counts the current block and goes back to 0 when the block closes; total_linhas runs
// through the whole file, and 9999 reports it.
void TF_ExportacaoEFDContribuicoes::somaLinhas(int quantidade) {
    linhas += quantidade;
    total_linhas += quantidade;
}

void TF_ExportacaoEFDContribuicoes::somaContador(const QString& reg, double quantidade) {
    if (Contador* c = contador(reg)) {
        if (c->inteiro) *c->inteiro += static_cast<int>(quantidade);
        else *c->real += quantidade;
    } else {
        // A record without a declared counter is still counted here under its code, and contagem
        // finds it in the same place.
        outrosContadores_[reg] += quantidade;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Record queries

db::Query& TF_ExportacaoEFDContribuicoes::Q_Registro(const QString& reg) {
    return preparada(reg, QStringLiteral("Q_Registro") + reg);
}

// Builds a query at the first request for its key and gives back the same object afterwards.
// Records use their code as the key and executa uses the full statement name, so the two kinds do
// not meet.
db::Query& TF_ExportacaoEFDContribuicoes::preparada(const QString& chave, const QString& nome) {
    auto it = queries_.find(chave);
    if (it != queries_.end()) return *it->second;
    auto q = std::make_unique<db::Query>();
    q->name = nome;
    // Amount fields of the result are formatted by the query from the engine's numbers.
    const efd::ConsultaFormatada consulta = efd::separaFormatos(catalogo_.sql(q->name));
    q->setSql(consulta.sql);
    for (const efd::ColunaFormatada& c : consulta.colunas) q->setFixedFormat(c.nome, c.formato);
    if (catalogo_.trocaFiltro(q->name)) {
        // Only a statement that orders its rows gives them in the same order by either filter.
        const QString daEmpresa = efd::separaFormatos(catalogo_.sqlComFiltroOriginal(q->name)).sql;
        // Both texts are kept only when they differ; otherwise ajustaFiltroDeGrupo has nothing to
        // choose and the query is prepared below.
        if (daEmpresa != consulta.sql && efd::LeituraSql(consulta.sql).ordenada())
            filtrosDeGrupo_[q.get()] = {consulta.sql, daEmpresa};
    }
    // Registered under the same name that abre and executa later hand to preenche, just before the
    // statement runs.
    tabelas_.registra(q->name, q->sqlText());
    // Rows are read one at a time: a month of documents is never held in memory. The written fields go from the
    // engine's text into the line; only the key columns after delimitador_fim become values unless read.
    q->setUniDirectional(true);
    q->setDeferredThrough(QStringLiteral("delimitador_fim"));
    // A statement with the group's filter is prepared when its first opening has chosen the filter.
    if (!filtrosDeGrupo_.count(q.get())) q->prepare();
    // The query lives on the heap and keeps its address when the container grows. tamanhos_,
    // aberturas_ and filtrosDeGrupo_ use that address as their key.
    return *queries_.emplace(chave, std::move(q)).first->second;
}

QHash<QString, db::Value> TF_ExportacaoEFDContribuicoes::parametrosEntrada() const {
    // The names are in upper case because vincula looks them up with toUpper(). executaGeracao
    // takes this copy once per run, so an input changed halfway does not reach later statements.
    return {
        {QStringLiteral("ID_APURACAO_PIS_COFINS"), fIdApuracao},
        {QStringLiteral("CODIGO_EMPRESA"), fCodigoEmpresa},
        {QStringLiteral("DATA_INICIAL"), fDataInicial},
        {QStringLiteral("DATA_FINAL"), fDataFinal},
        {QStringLiteral("DEDUZIR_DEVOLUCAO_VENDAS"), fDeduzirDevolucaoVendas},
        {QStringLiteral("VALOR_CONTRIBUICAO_PIS"), fValorContribuicaoPis},
        {QStringLiteral("CREDITO_ATUAL_PIS"), fCreditoAtualPis},
        {QStringLiteral("CREDITO_ANTERIOR_PIS"), fCreditoAnteriorPis},
        {QStringLiteral("TOTAL_PIS_DEVIDO"), fTotalPisDevido},
        {QStringLiteral("VALOR_CONTRIBUICAO_COFINS"), fValorContribuicaoCofins},
        {QStringLiteral("CREDITO_ATUAL_COFINS"), fCreditoAtualCofins},
        {QStringLiteral("CREDITO_ANTERIOR_COFINS"), fCreditoAnteriorCofins},
        {QStringLiteral("TOTAL_COFINS_DEVIDO"), fTotalCofinsDevido},
    };
}

namespace {

// A key column of a parent row: one after the end column, so the written fields never feed a child.
bool valorChave(db::Query& pai, const QString& nome, db::Value& valor) {
    const int fim = pai.fieldIndex(QStringLiteral("delimitador_fim"));
    const int i = pai.fieldIndex(nome);
    // A missing column has index -1 and fails the same test. With delimitador_fim at 10, a column
    // at 4 is refused and one at 11 is a key.
    if (fim < 0 || i <= fim) return false;
    // A parent without a current row still answers, with a null, and so ends the search in
    // vincula.
    valor = pai.isEmpty() || pai.eof() ? db::Value() : pai.field(i).value();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Where a failure happened

namespace {

// The keys of a row (the columns after the end column) as the user knows them.
QStringList chavesDaLinha(db::Query& q) {
    QStringList r;
    const int fim = q.fieldIndex(QStringLiteral("delimitador_fim"));
    // Without an end column or a current row there are no keys to tell, and the message goes
    // without them.
    if (fim < 0 || q.isEmpty() || q.eof()) return r;
    static const QHash<QString, QString> nomes{
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("estabelecimento")},
        {QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("documento (ID_NOTA_FISCAL)")},
        {QStringLiteral("ID_ENTIDADE"), QStringLiteral("participante")},
        {QStringLiteral("ID_REDUCAO_Z"), QStringLiteral("redução Z")},
    };
    for (int i = fim + 1; i < q.fieldCount(); ++i) {
        const db::Value v = q.field(i).value();
        const QString nome = q.fieldDef(i).name.toUpper();
        if (v.isNull() || !nomes.contains(nome)) continue;
        r << QStringLiteral("%1 %2").arg(nomes.value(nome), v.toString());
    }
    // The document number is a written field, before the end column, so the loop above does not
    // reach it.
    const int numero = q.fieldIndex(QStringLiteral("NUM_DOC"));
    if (numero >= 0 && numero < fim && !q.field(numero).isNull())
        r << QStringLiteral("número %1").arg(q.field(numero).asString());
    return r;
}

// The documents and participants that hold a stored text (a document number, a tax id), so that the user finds
// what to correct; empty when the look-up itself fails.
QStringList donosDoValor(const QString& valor) {
    try {
        db::Query q;
        q.setSql(QStringLiteral(
            "SELECT 'documento ' || N.ID_NOTA_FISCAL || ' (número ' || N.NUMERO_DOCUMENTO || ')'\n"
            "  FROM NOTA_FISCAL N WHERE N.NUMERO_DOCUMENTO = :VALOR OR N.SERIE = :VALOR\n"
            "UNION ALL\n"
            "SELECT 'participante ' || E.ID_ENTIDADE || ' (' || E.NOME || ')'\n"
            "  FROM ENTIDADE E WHERE E.CPF_CNPJ = :VALOR OR SO_NUMERO(E.CPF_CNPJ) = :VALOR\n"
            "LIMIT 5"));
        // The limit of five covers both halves of the union together, so the message stays short
        // even for a value stored in many rows.
        q.bind(QStringLiteral("VALOR"), valor).open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0).asString();
        return r;
    } catch (const std::exception&) {
        // This look-up only adds detail to a failure already being reported, so its own failure
        // must not take that one's place.
        return {};
    }
}

// The engine's text, in the user's words where it speaks of a stored value that is not a number.
QString explica(const std::exception& e) {
    const QString m = core::messageOf(e);
    static const QRegularExpression numero(QStringLiteral("ORA-01722: invalid number: '(.*)'$"));
    const auto r = numero.match(m);
    if (!r.hasMatch()) return m;
    const QStringList donos = donosDoValor(r.captured(1));
    // For '12A' held by document 7 the text reads "o valor '12A' do documento 7 (número 12A) não é
    // um número; corrija-o no cadastro". Both arguments go in with one arg call, so a %2 inside
    // the stored value is left as it is.
    return QStringLiteral("o valor '%1'%2 não é um número; corrija-o no cadastro")
        .arg(r.captured(1), donos.isEmpty() ? QString() : QStringLiteral(" do ") + donos.join(QStringLiteral(", do ")));
}

} // namespace

// Lists the open parents from the outermost inwards and then the row itself. A parent
// Q_RegistroC100 on document 55, number 10, adds "C100 documento (ID_NOTA_FISCAL) 55, número 10";
// mid(10) is what cuts "Q_Registro" off the name.
QString TF_ExportacaoEFDContribuicoes::onde(const QString& reg, db::Query* linha) const {
    QStringList partes;
    for (db::Query* pai : pais_) {
        if (pai->name.endsWith(QLatin1String("0000"))) continue;
        const QStringList chaves = chavesDaLinha(*pai);
        if (!chaves.isEmpty()) partes << pai->name.mid(10) + QLatin1Char(' ') + chaves.join(QStringLiteral(", "));
    }
    if (linha) {
        const QStringList chaves = chavesDaLinha(*linha);
        if (!chaves.isEmpty()) partes << chaves.join(QStringLiteral(", "));
    }
    return partes.isEmpty() ? QStringLiteral("Registro %1").arg(reg)
                            : QStringLiteral("Registro %1 (%2)").arg(reg, partes.join(QStringLiteral("; ")));
}

// Runs a step and gives back its result; an ordinary failure leaves as an ErroRegistro that names
// the record and its rows. The place is worked out in the handler, while the parents of the
// failing step are still on pais_.
template <class F>
auto TF_ExportacaoEFDContribuicoes::noRegistro(const QString& reg, db::Query* linha, F&& passo) -> decltype(passo()) {
    try {
        return passo();
    } catch (const efd::ErroRegistro&) {
        // The innermost step has already named the place; wrapping again would put a second one in
        // front of it.
        throw;
    } catch (const core::Abort&) {
        // An Abort keeps its type, so a caller can still tell it from an error.
        throw;
    } catch (const std::exception& e) {
        // The record and its rows go with the engine's text and with the Portuguese explanation it carries.
        const QString lugar = onde(reg, linha);
        const QString explicacao = core::explanationOf(e);
        throw efd::ErroRegistro(QStringLiteral("%1: %2").arg(lugar, explica(e)),
                                explicacao.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(lugar, explicacao));
    }
}

// Opens the record's shared query from its first row. The order matters: the values are bound
// first, the filter is then chosen from the bound company, the tables are filled, and only then
// does the statement open. A reading of the same record still in progress ends here.
db::Query& TF_ExportacaoEFDContribuicoes::abre(const QString& reg, const efd::Parametros& valores) {
    db::Query& q = Q_Registro(reg);
    q.close();
    // The query object is the same at each opening, so this count is what tells abreEmPasso that a
    // parent has started again.
    ++aberturas_[&q];
    vincula(q, valores);
    noRegistro(reg, nullptr, [&] { ajustaFiltroDeGrupo(q, valores); });
    noRegistro(reg, nullptr, [&] { tabelas_.preenche(q.name, entrada_); });
    noRegistro(reg, nullptr, [&] { q.open(); });
    return q;
}

// Runs a statement that gives no rows to read, with the same binding order as abre. No opening is
// counted, since no child is read in step with it.
void TF_ExportacaoEFDContribuicoes::executa(const QString& nome, const efd::Parametros& valores) {
    db::Query& q = preparada(nome, nome);
    vincula(q, valores);
    noRegistro(nome, nullptr, [&] { ajustaFiltroDeGrupo(q, valores); });
    noRegistro(nome, nullptr, [&] { tabelas_.preenche(q.name, entrada_); });
    noRegistro(nome, nullptr, [&] { q.execSQL(); });
}

// Gives each parameter its value from the first source that has it: the caller's values, then the
// open parents from the innermost outwards, then the run's inputs. A CODIGO_EMPRESA among the keys
// of the nearest parent thus wins over the company the run was started with. A null that is found
// counts as a value and ends the search.
void TF_ExportacaoEFDContribuicoes::vincula(db::Query& q, const efd::Parametros& valores) {
    for (db::Param& p : q.params()) {
        bool achou = false;
        db::Value v;
        for (const auto& [nome, valor] : valores) {
            if (nome.compare(p.name, Qt::CaseInsensitive) == 0) {
                v = valor;
                achou = true;
                break;
            }
        }
        for (auto it = pais_.rbegin(); !achou && it != pais_.rend(); ++it) achou = valorChave(**it, p.name, v);
        if (!achou) {
            auto e = entrada_.constFind(p.name.toUpper());
            if (e != entrada_.constEnd()) {
                v = *e;
                achou = true;
            }
        }
        // Stops with the statement and parameter named, rather than running the statement with a
        // parameter nobody supplied.
        if (!achou) throw core::Error(QStringLiteral("%1: o parâmetro %2 não tem valor.").arg(q.name, p.name));
        p.set(v);
    }
}

// Chooses between the two texts kept by preparada. It has to come after vincula, because the
// choice depends on the CODIGO_EMPRESA already bound; a null company keeps the group's filter.
void TF_ExportacaoEFDContribuicoes::ajustaFiltroDeGrupo(db::Query& q, const efd::Parametros& valores) {
    const auto filtro = filtrosDeGrupo_.find(&q);
    if (filtro == filtrosDeGrupo_.end()) return;
    const db::Value empresa = q.paramByName(QStringLiteral("CODIGO_EMPRESA")).value;
    bool soDaEmpresa = false;
    if (!empresa.isNull()) {
        const qint64 codigo = empresa.toInt();
        auto so = grupoSoDaEmpresa_.constFind(codigo);
        // Each company is asked about once per run; executaGeracao clears the answers at the start
        // of the next.
        if (so == grupoSoDaEmpresa_.constEnd()) {
            db::Query grupo;
            grupo.setSql(QStringLiteral("SELECT COUNT(DISTINCT G.CODIGO_EMPRESA_GRUPO) AS MEMBROS,\n"
                                        "       MIN(G.CODIGO_EMPRESA_GRUPO) AS MEMBRO\n"
                                        "  FROM GRUPO_ESTABELECIMENTO G WHERE G.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
            grupo.bind(QStringLiteral("CODIGO_EMPRESA"), db::Value(static_cast<std::int64_t>(codigo))).open();
            // Company 3 whose one member is 3 gives true. Members 3 and 5 give a count of 2, a
            // lone member 5 differs from the code, and no member at all gives a count of 0, so
            // these keep the group's filter.
            so = grupoSoDaEmpresa_.insert(codigo, grupo.fieldByName(QStringLiteral("MEMBROS")).asInteger() == 1 &&
                                                      grupo.fieldByName(QStringLiteral("MEMBRO")).asInteger() == codigo);
        }
        soDaEmpresa = *so;
    }
    // The text in place already has the chosen filter, so it is left as it is, with its bound
    // values.
    if (soDaEmpresa == filtro->second.daEmpresa) return;
    q.setSql(soDaEmpresa ? filtro->second.empresa : filtro->second.grupo);
    filtro->second.daEmpresa = soDaEmpresa;
    // The values were set on the parameters of the former text and have to be set again on those
    // of the new one.
    vincula(q, valores);
}

// Tells whether the record has a row under the current parents, without writing anything. When
// there is no existence statement the record's own query is opened and closed, so this must not be
// called for a record that is being read.
bool TF_ExportacaoEFDContribuicoes::temLinhas(const QString& reg, const efd::Parametros& valores) {
    // A record whose statement is dear to open may have a statement that only tells whether it has a row.
    const QString existe = efd::CatalogoRegistros::existencia(reg);
    db::Query& q = abre(catalogo_.contem(QStringLiteral("Q_Registro") + existe) ? existe : reg, valores);
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

void TF_ExportacaoEFDContribuicoes::comoPai(db::Query& pai, const std::function<void()>& corpo) {
    // Takes the parent off on return and on an exception alike, so that the stack keeps matching
    // the rows being written.
    struct Pilha {
        std::vector<db::Query*>& p;
        ~Pilha() { p.pop_back(); }
    } pilha{pais_};
    pais_.push_back(&pai);
    corpo();
}

// Writes a row, then its children, then moves on, so that each parent's line comes right before
// its children's. filhos runs with this row on the stack and must not open reg again, since that
// would restart the query being read here.
void TF_ExportacaoEFDContribuicoes::gravaRegistro(const QString& reg, const std::function<void()>& filhos, Linhas quais,
                                                  const efd::Parametros& valores) {
    db::Query& q = abre(reg, valores);
    while (!q.eof()) {
        gravaLinha(q, reg);
        if (filhos) comoPai(q, filhos);
        // Leaves before next(), so no second row is fetched when only the first is wanted.
        if (quais == Linhas::Primeira) break;
        noRegistro(reg, &q, [&] { q.next(); });
    }
    q.close();
}

// ---------------------------------------------------------------------------------------------------------------
// Lines

namespace {

// The published layout admits at most 255 characters in a field without a size of its own (the guide's general
// limit): a longer value, such as a runaway amount, would give a file the validator rejects.
constexpr int kTamanhoMaximoCampo = 255;

} // namespace

// The field sizes are worked out at the first line of a query and kept under its address. Both
// filter texts of a statement must therefore give the same columns in the same order. The line
// comes back without its line end, which the writing methods add.
QByteArray TF_ExportacaoEFDContribuicoes::montaLinha(db::Query& q, const QString& reg, int campoNumerado, int numero) {
    return noRegistro(reg, &q, [&] {
        auto t = tamanhos_.find(&q);
        if (t == tamanhos_.end()) {
            // The record of the statement (Q_Registro<code>) names its fields' sizes, whatever group it is kept in.
            const QString registro =
                q.name.startsWith(QLatin1String("Q_Registro")) ? q.name.mid(10) : reg;
            QStringList colunas;
            const int fim = q.fieldIndex(QStringLiteral("delimitador_fim"));
            // Only the columns before delimitador_fim are written, so the keys after it need no
            // size.
            for (int i = 0; i < fim; ++i) colunas << q.fieldDef(i).name;
            t = tamanhos_.emplace(&q, efd::tamanhosDosCampos(registro, colunas)).first;
        }
        return MontaLinhaRegistro(q, t->second, kTamanhoMaximoCampo, campoNumerado, numero);
    });
}

void TF_ExportacaoEFDContribuicoes::gravaLinha(db::Query& q, const QString& reg) {
    QByteArray linha = montaLinha(q, reg);
    noRegistro(reg, &q, [&] {
        linha += "\r\n";
        spool->writeLatin1(linha);
    });
    // Counted after the write, so a line that failed does not enter the totals.
    conta(reg);
}

// Writes and counts a line mounted earlier, which must come without a line end. Lines held by
// linhasDoGrupo were not counted when they were read.
void TF_ExportacaoEFDContribuicoes::gravaLinhaLatin1(const QByteArray& linha, const QString& reg) {
    spool->writeLatin1(linha);
    spool->writeLatin1("\r\n", 2);
    conta(reg);
}

namespace {

QString chaveDoGrupo(db::Query& q, const QStringList& colunas) {
    QString chave;
    for (const QString& c : colunas) {
        const db::Field f = q.fieldByName(c);
        // The separator after each value keeps different keys apart: "1" and "23" would otherwise
        // join into the same text as "12" and "3". A null and an empty text give the same key.
        chave += (f.isNull() ? QString() : f.asString()) + QChar(0x1F);
    }
    return chave;
}

} // namespace

// Reads the whole record at the first call, groups its mounted lines by key, and answers later
// parents of the run from memory. The parameters are those in force at that first call, so the
// statement must not depend on the particular parent row. The parent must have each key column
// under the same name.
const QList<QByteArray>& TF_ExportacaoEFDContribuicoes::linhasDoGrupo(const QString& reg, db::Query& pai) {
    auto it = grupos_.find(reg);
    if (it == grupos_.end()) {
        Grupos g;
        db::Query& q = abre(reg);
        const int fim = q.fieldIndex(QStringLiteral("delimitador_fim"));
        // Without an end column there are no keys, and the lines all fall into a single group.
        for (int i = fim + 1; fim >= 0 && i < q.fieldCount(); ++i) g.chaves << q.fieldDef(i).name;
        for (; !q.eof(); noRegistro(reg, &q, [&] { q.next(); })) {
            QByteArray linha = montaLinha(q, reg);
            noRegistro(reg, &q, [&] { g.linhas[chaveDoGrupo(q, g.chaves)] << linha; });
        }
        q.close();
        // Kept only after the reading has finished, so a failure halfway leaves no partial group
        // behind.
        it = grupos_.insert(reg, std::move(g));
    }
    // The method returns a reference, so the empty answer needs a list that outlives the call.
    static const QList<QByteArray> nenhuma;
    const auto linhas = it->linhas.constFind(chaveDoGrupo(pai, it->chaves));
    return linhas == it->linhas.constEnd() ? nenhuma : *linhas;
}

// ---------------------------------------------------------------------------------------------------------------
// Child records read in step with their parent

namespace {

// The order of two key values as the engine sorts them: nulls, then numbers, then texts (dates among them, as
// the text they were read from), then the rest.
int classeDaChave(const db::Value& v) {
    switch (v.type()) {
    // A value of unknown type that is not null is ranked with the texts.
    case db::FieldType::Unknown: return v.isNull() ? 0 : 2;
    case db::FieldType::Integer:
    case db::FieldType::Float:
    case db::FieldType::Boolean: return 1;
    case db::FieldType::Blob: return 3;
    default: return 2;
    }
}

// Gives -1, 0 or 1. This order must agree with the ORDER BY of the statements read in step, or
// percorreEmPasso would pass over rows that belong to a later parent.
int comparaChave(const db::Value& a, const db::Value& b) {
    const int ca = classeDaChave(a), cb = classeDaChave(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Two nulls are equal here, unlike in an SQL comparison, so a child with a null key matches a
    // parent with a null key.
    if (ca == 0) return 0;
    if (ca == 1) {
        // Whole numbers are compared as 64-bit integers, because a double cannot tell
        // 9007199254740993 from 9007199254740992. With a Float on either side both are compared as
        // doubles.
        if (a.type() != db::FieldType::Float && b.type() != db::FieldType::Float) {
            const std::int64_t x = a.toInt(), y = b.toInt();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ca == 3) {
        const QByteArray x = a.toBlob(), y = b.toBlob();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type() == db::FieldType::Date && b.type() == db::FieldType::Date) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Reached by texts and by a date against a text, which are compared in the form they have in
    // SQL.
    const int r = a.toSqlText().compare(b.toSqlText());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

} // namespace

// Gives the child query of a parent being read in step, opening it once per opening of the parent.
// Later parent rows get it back where the previous one left it.
db::Query& TF_ExportacaoEFDContribuicoes::abreEmPasso(const QString& reg, db::Query& pai, EmPasso*& estado) {
    const quint64 abertura = aberturas_.value(&pai);
    auto it = emPasso_.find(reg);
    // If the state was made at the parent's opening 2 and the count is now 3, the parent has
    // started again and the child has to be opened anew.
    if (it != emPasso_.end() && it->pai == &pai && it->abertura == abertura) {
        estado = &*it;
        return Q_Registro(reg);
    }
    // Opened beneath the parent's own parents: the parameters the parent was opened with.
    std::vector<db::Query*> acima;
    // With the stack [A, pai, X] the child is opened beneath [A] alone, so it brings the rows for
    // the whole run of the parent and not for its current row. A parent that is not on the stack
    // takes nothing off.
    auto posicao = std::find(pais_.begin(), pais_.end(), &pai);
    acima.assign(posicao, pais_.end());
    pais_.erase(posicao, pais_.end());
    struct Devolve {
        std::vector<db::Query*>& pais;
        std::vector<db::Query*>& acima;
        // The rows taken off go back in their former order, also when the opening fails.
        ~Devolve() { pais.insert(pais.end(), acima.begin(), acima.end()); }
    } devolve{pais_, acima};
    db::Query& q = abre(reg);
    EmPasso e;
    e.pai = &pai;
    e.abertura = abertura;
    const int fimFilho = q.fieldIndex(QStringLiteral("delimitador_fim"));
    const int fimPai = pai.fieldIndex(QStringLiteral("delimitador_fim"));
    for (int i = fimFilho + 1; fimFilho >= 0 && i < q.fieldCount(); ++i) {
        const int j = pai.fieldIndex(q.fieldDef(i).name);
        // A pair needs the column after delimitador_fim on both sides; a column the parent lacks
        // has index -1 and is left out too. The pairs follow the child's column order, which is
        // the order they are compared in.
        if (fimPai < 0 || j <= fimPai) continue;
        e.chavesFilho.push_back(i);
        e.chavesPai.push_back(j);
    }
    // With no pair each comparison would give equality, and the first parent row would take the
    // children of them all.
    if (e.chavesFilho.empty())
        throw core::Error(
            QStringLiteral("%1: nenhuma coluna após delimitador_fim é chave de %2.").arg(q.name, pai.name));
    estado = &*emPasso_.insert(reg, std::move(e));
    return q;
}

// Merges the child's rows with the parent's, both sorted by the shared keys. With parents 5 and 7
// and children 4, 5, 5, 7, parent 5 passes over 4, takes both 5s and stops at 7, which waits for
// the next parent. Under Linhas::Todas a second parent row with the same keys finds no children
// left.
void TF_ExportacaoEFDContribuicoes::percorreEmPasso(const QString& reg, db::Query& pai,
                                                    const std::function<void(db::Query&)>& linha, Linhas quais) {
    if (pai.isEmpty() || pai.eof()) return;
    EmPasso* e = nullptr;
    db::Query& q = abreEmPasso(reg, pai, e);
    // Copied because linha may open other records in step, and inserting their state into emPasso_
    // can move the entry that e points to.
    const std::vector<int> chavesFilho = e->chavesFilho, chavesPai = e->chavesPai;
    auto compara = [&] {
        for (std::size_t k = 0; k < chavesFilho.size(); ++k) {
            const int r = comparaChave(q.field(chavesFilho[k]).value(), pai.field(chavesPai[k]).value());
            if (r != 0) return r;
        }
        return 0;
    };
    while (!q.isEmpty() && !q.eof()) {
        const int ordem = compara();
        if (ordem > 0) break;
        if (ordem == 0) linha(q);
        // Moves on before the test for the first row, so a row already handed over is not given to
        // the next parent as well.
        noRegistro(reg, &q, [&] { q.next(); });
        if (ordem == 0 && quais == Linhas::Primeira) break;
    }
}

// Writes the children of the current parent row, each followed by its own. When numerada names a
// field, that field is filled with 1, 2, 3 and so on, starting again at 1 for each parent row.
void TF_ExportacaoEFDContribuicoes::gravaRegistroEmPasso(const QString& reg, db::Query& pai,
                                                         const std::function<void()>& filhos, Linhas quais,
                                                         const QString& numerada) {
    int numero = 0;
    int campo = -1;
    percorreEmPasso(reg, pai, [&](db::Query& q) {
        if (numerada.isEmpty()) {
            gravaLinha(q, reg);
        } else {
            noRegistro(reg, &q, [&] {
                // The position is looked up at the first row and kept for the rest of the call.
                if (campo < 0) campo = q.fieldIndex(numerada);
                if (campo < 0) throw core::Error(QStringLiteral("não há o campo %1 para numerar").arg(numerada));
            });
            const QByteArray linha = montaLinha(q, reg, campo, ++numero);
            gravaLinhaLatin1(linha, reg);
        }
        if (filhos) comoPai(q, filhos);
    }, quais);
}

void TF_ExportacaoEFDContribuicoes::gravaLinhaComposta(const QStringList& campos, const QString& reg) {
    // The fields {"9990", "46"} give |9990|46|, with a pipe at both ends.
    gravaConteudo(QLatin1Char('|') + campos.join(QLatin1Char('|')) + QLatin1Char('|'), reg);
}

void TF_ExportacaoEFDContribuicoes::gravaConteudo(const QString& conteudo, const QString& reg) {
    spool->write(conteudo + QStringLiteral("\r\n"));
    conta(reg);
}

// The closing line counts itself: after 9 lines in the block it reports 10. linhas is cleared
// after the write, because writing the line raises it once more.
void TF_ExportacaoEFDContribuicoes::fechaBloco(const QString& reg990) {
    gravaLinhaComposta({reg990, QString::number(linhas + 1)}, reg990);
    linhas = 0;
}

void TF_ExportacaoEFDContribuicoes::gravaBloco9(const QStringList& registros) {
    // The counts go into the scratch list before the 9900 statement opens. A record that was not
    // written goes in with 0.
    for (const QString& reg : registros) IncluirClausulaIN(1, reg, contagem(reg));
    linhas = 0;
    gravaRegistro(QStringLiteral("9001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), 0}});
    IncluirClausulaIN(1, QStringLiteral("9001"), 1);
    gravaRegistro(QStringLiteral("9900"));
    // Three 9900 lines are still to come, for 9900, 9990 and 9999, so 40 rows from the statement
    // give 43. The number is taken before the first of them is written, as each one raises the
    // counter.
    const QString n9900 = QString::number(static_cast<qint64>(v_Registro9900) + 3);
    gravaLinhaComposta({QStringLiteral("9900"), QStringLiteral("9900"), n9900}, QStringLiteral("9900"));
    gravaLinhaComposta({QStringLiteral("9900"), QStringLiteral("9990"), QStringLiteral("1")}, QStringLiteral("9900"));
    gravaLinhaComposta({QStringLiteral("9900"), QStringLiteral("9999"), QStringLiteral("1")}, QStringLiteral("9900"));
    // Adds the 9990 line itself and the 9999 after it, which also belongs to this block: 44 lines
    // so far give 46.
    gravaLinhaComposta({QStringLiteral("9990"), QString::number(linhas + 2)}, QStringLiteral("9990"));
    // The 9990 line is already in total_linhas, so only this last line has to be added.
    gravaLinhaComposta({QStringLiteral("9999"), QString::number(total_linhas + 1)}, QStringLiteral("9999"));
}

// ---------------------------------------------------------------------------------------------------------------
// Scratch list, storing, the run

void TF_ExportacaoEFDContribuicoes::IncluirClausulaIN(int chave, const QString& caracter, double numero) {
    // The insert is built once and then only bound again for each row.
    if (!insereClausula_) {
        insereClausula_ = std::make_unique<db::Query>();
        insereClausula_->setSql(QStringLiteral("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER, NUMERO) /*PRG# 8819*/\n"
                                               "VALUES (:CHAVE, :CARACTER, :NUMERO)"));
    }
    insereClausula_->bind(QStringLiteral("CHAVE"), chave)
        .bind(QStringLiteral("CARACTER"), caracter)
        .bind(QStringLiteral("NUMERO"), numero)
        .execSQL();
}

// The file goes into the column a block at a time, as it is read: the run never holds the whole file in memory.
// The copy is replaced whole or not at all.
void TF_ExportacaoEFDContribuicoes::GravaArquivo(int vIdApuracao, const QString& vCaminho) {
    QFile arquivo(vCaminho);
    // With no file at the path, nothing is written and the stored copy stays as it was.
    if (!arquivo.exists()) return;
    if (!arquivo.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(vCaminho, arquivo.errorString()));
    auto le = [&](char* destino, std::int64_t tamanho) -> std::int64_t {
        const qint64 lidos = arquivo.read(destino, tamanho);
        // A read that fails throws from inside the write, so a shortened file is not taken for a
        // complete one.
        if (lidos < 0)
            throw core::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(vCaminho, arquivo.errorString()));
        return lidos;
    };
    db::Database::byAlias(QStringLiteral("Data_Base"))
        .connection()
        .driver()
        .writeBlob(QStringLiteral("APURACAO_PIS_COFINS"), QStringLiteral("ARQUIVO_EFD"),
                   QStringLiteral("ID_APURACAO_PIS_COFINS"), vIdApuracao, arquivo.size(), le);
}

QStringList TF_ExportacaoEFDContribuicoes::faltasObrigatorias() const {
    return efd::faltasRegistrosObrigatorios(fIdApuracao, fCodigoEmpresa);
}

// Reads the credit records before the spool exists, so a negative balance stops the run with no
// file begun. One message is gathered per negative credit, and the user sees them together.
QStringList TF_ExportacaoEFDContribuicoes::saldosNegativos() {
    QStringList r;
    for (const QString& reg : {QStringLiteral("M100"), QStringLiteral("M500")}) {
        db::Query& q = abre(reg);
        while (!q.eof()) {
            const QString saldo = q.fieldByName(QStringLiteral("SLD_CRED")).asString().trimmed();
            // A decimal comma is turned into a point first: "-12,50" becomes -12.5 and is
            // reported. Text that cannot be read as a number gives 0 and is not.
            if (QString(saldo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() < 0)
                r << QStringLiteral("Registro %1: o crédito %2 tem saldo negativo (SLD_CRED %3): os descontos passam do "
                                    "crédito disponível; apure o período novamente.")
                         .arg(reg, q.fieldByName(QStringLiteral("COD_CRED")).asString().trimmed(), saldo);
            noRegistro(reg, &q, [&] { q.next(); });
        }
        q.close();
    }
    return r;
}

namespace {

// The records of one run read one consistent state of the database, in one read transaction (unless the caller
// has one open): the statements skip the per-statement locking of the engine, and other sessions keep writing.
// The transaction ends before the file is stored, which happens in a transaction of its own (registraArquivo).
class LeituraDoArquivo {
public:
    LeituraDoArquivo() : conn_(db::Database::byAlias(QStringLiteral("Data_Base")).connection()) {
        // The caller's transaction is left to the caller: aberta_ stays false, so termina() does
        // not commit it.
        if (conn_.inTransaction()) return;
        conn_.startReadTransaction();
        aberta_ = true;
    }
    // Also ends the transaction when the run fails. Nothing may leave a destructor while another
    // exception is on its way, as that would end the program.
    ~LeituraDoArquivo() {
        try {
            termina();
        } catch (...) {
            try {
                conn_.rollback();
            } catch (...) {
            }
        }
    }
    // Committed rather than rolled back: the scratch rows written so far stay, as after any run.
    void termina() {
        if (!aberta_) return;
        // Cleared first, so the destructor does nothing after an explicit termina().
        aberta_ = false;
        conn_.commit();
    }

private:
    db::Connection& conn_;
    bool aberta_ = false;
};

} // namespace

void TF_ExportacaoEFDContribuicoes::executaGeracao(const std::function<void()>& blocos,
                                                   const QStringList& registrosBloco9) {
    // What an earlier run left in this object is cleared here. emPasso_ needs no clearing:
    // aberturas_ goes on counting between runs, so a parent opened now does not match an older
    // state.
    zeraContadores();
    linhas = 0;
    total_linhas = 0;
    v_ordem = 0;
    grupos_.clear();
    tabelas_.novaExecucao();
    grupoSoDaEmpresa_.clear();
    // Has to be set before the checks below, since saldosNegativos already opens records that take
    // their parameters from it.
    entrada_ = parametrosEntrada();
    try {
        const QStringList faltas = faltasObrigatorias();
        if (!faltas.isEmpty())
            throw core::Error(QStringLiteral("O arquivo não foi gerado: faltam dados de registros obrigatórios.\n%1")
                                  .arg(faltas.join(QLatin1Char('\n'))));
        const QStringList saldos = saldosNegativos();
        if (!saldos.isEmpty())
            throw core::Error(QStringLiteral("O arquivo não foi gerado: há créditos com saldo negativo.\n%1")
                                  .arg(saldos.join(QLatin1Char('\n'))));
        spool = std::make_unique<data::TextFile>(fCaminhoEfd);
        LeituraDoArquivo leitura;
        LimpaClausulaIn(1);
        blocos();
        gravaBloco9(registrosBloco9);
        // The queries are closed before the read transaction they were reading in is committed.
        for (auto& [reg, q] : queries_) q->close();
        leitura.termina();
        // The file takes its name only now, complete; the stored copy follows it.
        spool->commit();
        spool.reset();
    } catch (...) {
        pais_.clear();
        // Dropped without commit(), so the unfinished file does not take its final name.
        spool.reset();
        for (auto& [reg, q] : queries_) q->close();
        // The user gets a short notice here, and the caller still receives the error with its
        // details.
        ui::information(QStringLiteral("Erro ao tentar gerar o arquivo!"));
        throw;
    }
    pais_.clear();
    grupos_.clear();
    for (auto& [reg, q] : queries_) q->close();
    // From here on the file is complete on disk. A failure concerns only the stored copy and the
    // record of the generation, so it has a message of its own.
    try {
        registraArquivo();
    } catch (const core::Abort&) {
        throw;  // the caller's record was refused, and the user told why
    } catch (...) {
        ui::information(QStringLiteral("O arquivo %1 foi gravado, mas a geração não foi registrada na apuração: o "
                                       "arquivo guardado e a última geração continuam os de antes. Gere o arquivo "
                                       "novamente.")
                            .arg(fCaminhoEfd));
        throw;
    }
    // Said only once the stored copy and the record of the generation are committed.
    ui::information(QStringLiteral("Processamento Concluído!"));
}

// Stores the copy and records the generation in one transaction, so that neither stays without the
// other. Inside a transaction of the caller, both the commit and the rollback are left to the
// caller.
void TF_ExportacaoEFDContribuicoes::registraArquivo() {
    db::Connection& conn = db::Database::byAlias(QStringLiteral("Data_Base")).connection();
    const bool propria = !conn.inTransaction();
    if (propria) conn.startTransaction();
    try {
        // The copy goes first because fRegistraGeracao may commit the transaction, and the copy
        // has to be in it by then.
        GravaArquivo(fIdApuracao, fCaminhoEfd);
        if (fRegistraGeracao) fRegistraGeracao();
        // The record may commit the transaction itself (a screen's save does).
        if (propria && conn.inTransaction()) conn.commit();
    } catch (...) {
        if (propria) {
            try {
                // A rollback that fails is passed over, so that the caller gets the error that
                // caused it.
                conn.rollback();
            } catch (...) {
            }
        }
        throw;
    }
}
