#pragma once
// The EFD-Contribuições writer base: the inputs every layout writer receives, the output file, the record
// queries (one per record type, statements from the layout's catalogue, prepared once and reused), the line
// and block counters, the closing lines, block 9 and the storing of the file in the assessment.
//
// A layout writer derives from it (or from an earlier layout's writer) and implements GerarArquivo with the
// record sequence of its layout; see TF_ExportacaoEFDContribuicoes002.
#include "data/linha_arquivo.h"
#include "data/text_file.h"
#include "efd/catalogo_registros.h"
#include "efd/tabelas_execucao.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Record types counted by the writers of layouts 002 to 006: block M's first group as 32-bit integers, the
// others as doubles.
#define EFD_CONTADORES_INTEIROS(X) X(M001) X(M100) X(M105) X(M110) X(M115) X(M400) X(M410) X(M500) X(M505) \
    X(M510) X(M515) X(M800) X(M810)
#define EFD_CONTADORES_REAIS(X) X(0000) X(0001) X(0100) X(0110) X(0111) X(0140) X(0150) X(0190) X(0200) \
    X(0400) X(0450) X(0500) X(0600) X(0900) X(0990) X(A001) X(A010) X(A100) X(A110) X(A170) X(A990) X(C001)  \
    X(C010) X(C100) X(C110) X(C120) X(C170) X(C175) X(C400) X(C405) X(C481) X(C485) X(C500) X(C501) X(C505)  \
    X(C990) X(D001) X(D010) X(D100) X(D101) X(D105) X(D200) X(D201) X(D205) X(D500) X(D501) X(D505) X(D990) \
    X(F001) X(F010) X(F100) X(F111) X(F120) X(F129) X(F130) X(F139) X(F990) X(M200) X(M205) X(M210) X(M215) \
    X(M220) X(M600) X(M605) X(M610) X(M615) X(M620) X(M990) X(1001) X(1050) X(1100) X(1500) X(1990)        \
    X(9001) X(9900) X(9990) X(9999)

namespace efd {
/// Values bound to the parameters of a record query, by parameter name (any letter case).
using Parametros = std::vector<std::pair<QString, db::Value>>;

/// A failure while a record was read or written, with the record type and the rows it belongs to in its message.
class ErroRegistro : public core::Error {
public:
    using core::Error::Error;
};
} // namespace efd

class TF_ExportacaoEFDContribuicoes {
public:
    explicit TF_ExportacaoEFDContribuicoes(const efd::CatalogoRegistros& catalogo);
    virtual ~TF_ExportacaoEFDContribuicoes();
    TF_ExportacaoEFDContribuicoes(const TF_ExportacaoEFDContribuicoes&) = delete;
    TF_ExportacaoEFDContribuicoes& operator=(const TF_ExportacaoEFDContribuicoes&) = delete;

    // --- inputs (the caller sets them all before GerarArquivo) ---
    int fCodigoEmpresa = 0;
    int fIdApuracao = 0;
    QDate fDataInicial;
    QDate fDataFinal;
    int fDeduzirDevolucaoVendas = 0;
    bool fNotasSaida = false;
    bool fNotasEntrada = false;
    double fValorContribuicaoPis = 0;
    double fCreditoAtualPis = 0;
    double fCreditoAnteriorPis = 0;
    double fTotalPisDevido = 0;
    double fValorContribuicaoCofins = 0;
    double fCreditoAtualCofins = 0;
    double fCreditoAnteriorCofins = 0;
    double fTotalCofinsDevido = 0;
    QString fCaminhoEfd;
    /// What the caller records of the generation (its stamp), written in the transaction that stores the file:
    /// both are recorded or neither is.
    std::function<void()> fRegistraGeracao;

    /// Writes the whole file, stores it in the assessment with the caller's record of the generation (one
    /// transaction) and only then tells the user it is done. On a failure before the file is complete the message
    /// "Erro ao tentar gerar o arquivo!" is shown; on a failure of the store or of the record, the user is told
    /// that the file on disk was written but the generation was not recorded. Either way an earlier stored copy
    /// and stamp stay as they were, and the exception passes on.
    virtual void GerarArquivo() = 0;
    /// Stores the file as the EFD file of the assessment (nothing happens when the file does not exist).
    void GravaArquivo(int vIdApuracao, const QString& vCaminho);
    /// Stores the finished file and runs fRegistraGeracao, in one transaction of the connection (the caller's
    /// when it has one open).
    void registraArquivo();
    /// Adds one row to the scratch list.
    void IncluirClausulaIN(int chave, const QString& caracter, double numero);

    // --- working fields ---
    int linhas = 0;        // lines of the current block
    int total_linhas = 0;  // lines of the file
    int v_ordem = 0;       // running number of buffered lines (layouts that buffer lines)
    std::unique_ptr<data::TextFile> spool;

    // --- record counters ---
#define EFD_DECLARA_INTEIRO(r) int v_Registro##r = 0;
#define EFD_DECLARA_REAL(r) double v_Registro##r = 0;
    EFD_CONTADORES_INTEIROS(EFD_DECLARA_INTEIRO)
    EFD_CONTADORES_REAIS(EFD_DECLARA_REAL)
#undef EFD_DECLARA_INTEIRO
#undef EFD_DECLARA_REAL

    /// The lines counted for a record type so far.
    double contagem(const QString& reg) const;
    /// The record query of a record type ("C100" gives Q_RegistroC100), built on first use from the catalogue.
    db::Query& Q_Registro(const QString& reg);
    const efd::CatalogoRegistros& catalogo() const { return catalogo_; }

protected:
    /// Steps 1, 2 and 9 to 10 of every run around the layout's blocks: counters to zero, output file and
    /// scratch key 1 emptied, `blocos` run, block 9 written from the counts of `registrosBloco9`, file closed and
    /// stored, message shown; on failure the message and the exception.
    void executaGeracao(const std::function<void()>& blocos, const QStringList& registrosBloco9);

    /// Closes the query, binds its parameters and opens it. A parameter takes, in this order: a value of
    /// `valores`; a key column (after `delimitador_fim`) of the open parent rows, innermost first; a writer
    /// input (parametrosEntrada). A parameter found nowhere fails the run.
    db::Query& abre(const QString& reg, const efd::Parametros& valores = {});
    /// Runs a statement of the catalogue that returns no rows (one that fills a scratch table of the session),
    /// prepared once per run, its parameters bound as `abre` binds them.
    void executa(const QString& nome, const efd::Parametros& valores = {});
    /// Whether the record query, opened as `abre` does, has a row: an existence test that reads the first row
    /// only, of the record's existence statement when the layout has one (CatalogoRegistros::existencia).
    bool temLinhas(const QString& reg, const efd::Parametros& valores = {});

    enum class Linhas { Todas, Primeira };
    /// The driver pattern: opens the record query, writes each row as a record line and runs `filhos` with
    /// that row as the parent of the child queries, then closes the query.
    void gravaRegistro(const QString& reg, const std::function<void()>& filhos = {}, Linhas quais = Linhas::Todas,
                       const efd::Parametros& valores = {});
    /// Writes the current row of the query as a record line and counts it.
    void gravaLinha(db::Query& q, const QString& reg);
    /// The record line of the current row of a record query (without its line break), each field held to its
    /// published size (efd::tamanhoDoCampo) or to the general 255 characters: a longer field fails the run, the
    /// message naming the record, the field and the rows it belongs to. With `campoNumerado`, that field takes
    /// `numero` (MontaLinhaRegistro).
    QByteArray montaLinha(db::Query& q, const QString& reg, int campoNumerado = -1, int numero = 0);
    /// The lines of a detail record of the group that the current row of `pai` heads. The detail query is read
    /// once in the run, for every group: its key columns (after `delimitador_fim`) name a row's group, and a
    /// parent row heads the group of its own key columns of those names (a null key is an empty one).
    const QList<QByteArray>& linhasDoGrupo(const QString& reg, db::Query& pai);
    /// A child record read in step with its parent: the child query opens once per opening of the parent query
    /// `pai` (once per grand-parent row), with the parameters the parent was opened with, and holds the child
    /// lines of every parent row. Both deliver their rows in the same order, that of the key: the child's columns
    /// after `delimitador_fim` that the parent carries there too, under the same names (the child's others give
    /// the order within a parent). For the current row of `pai` this skips the child rows that come before its
    /// key (their parent has no line), writes the rows of its key, each followed by `filhos` with that row as
    /// parent, and leaves the rows after it for the parent rows to come; a parent row without child rows gets
    /// none, and with Linhas::Primeira a parent row gets only the first of its own. With `numerada`, that column
    /// (empty in the statement) takes the row's position under its parent, from 1.
    void gravaRegistroEmPasso(const QString& reg, db::Query& pai, const std::function<void()>& filhos = {},
                              Linhas quais = Linhas::Todas, const QString& numerada = {});
    /// The same walk, running `linha` on each child row of the current row of `pai` (layouts that keep lines).
    void percorreEmPasso(const QString& reg, db::Query& pai, const std::function<void(db::Query&)>& linha,
                         Linhas quais = Linhas::Todas);
    /// Writes a finished ISO-8859-1 record line (without its line break) and counts it.
    void gravaLinhaLatin1(const QByteArray& linha, const QString& reg);
    /// Writes a line the writer composes itself ("|" + each field + "|") and counts it under `reg`.
    void gravaLinhaComposta(const QStringList& campos, const QString& reg);
    /// Writes a finished record line (a buffered one: leading "|", each value followed by "|") and counts it.
    void gravaConteudo(const QString& conteudo, const QString& reg);
    /// Counts lines of `reg`: in the block, in the file and in the record type's counter.
    void conta(const QString& reg, double quantidade = 1);
    /// The two halves of `conta`, for layouts that count a record type apart from writing its lines.
    void somaLinhas(int quantidade);
    void somaContador(const QString& reg, double quantidade);
    /// Closes the current block with its X990 line.
    void fechaBloco(const QString& reg990);
    /// Runs `corpo` with the query's current row as parent of the queries opened inside.
    void comoPai(db::Query& pai, const std::function<void()>& corpo);

    /// Block 9 (steps 4 to 9 of the run).
    virtual void gravaBloco9(const QStringList& registros);
    /// Values that parameters take from the writer's inputs, by upper-case name.
    virtual QHash<QString, db::Value> parametrosEntrada() const;
    /// Sets the counters to zero.
    void zeraContadores();
    /// What keeps the records every file must carry from being written, one line each (empty when nothing):
    /// checked before the file is created, so that a refused run changes nothing.
    virtual QStringList faltasObrigatorias() const;
    /// The credits of the period whose balance (SLD_CRED of M100 and M500) is below zero, one line each: their
    /// deductions pass the credit available (uses entered after the period was run), which the validator refuses.
    QStringList saldosNegativos();

private:
    struct Contador {
        int* inteiro = nullptr;
        double* real = nullptr;
    };
    Contador* contador(const QString& reg);
    /// Runs `passo` for the record type; a failure comes out as efd::ErroRegistro naming the record, the rows
    /// it belongs to and, when given, the row being written.
    template <class F>
    auto noRegistro(const QString& reg, db::Query* linha, F&& passo) -> decltype(passo());
    QString onde(const QString& reg, db::Query* linha) const;
    /// The statement of the catalogue named `nome`, prepared on first use and kept under `chave` for the run.
    db::Query& preparada(const QString& chave, const QString& nome);
    /// Binds each parameter of the query as `abre` describes.
    void vincula(db::Query& q, const efd::Parametros& valores);
    /// A query whose company filter stands for the establishment's group (the catalogue's trocaFiltroEmpresa),
    /// bound to a company whose group is that company alone, reads with the filter of the company itself: the same
    /// rows, which the engine then reads in its indexes' order instead of sorting them. Binds it again when its
    /// statement changes.
    void ajustaFiltroDeGrupo(db::Query& q, const efd::Parametros& valores);

    const efd::CatalogoRegistros& catalogo_;
    std::map<QString, std::unique_ptr<db::Query>> queries_;
    std::map<const db::Query*, std::vector<TamanhoCampo>> tamanhos_;  // by record query: its fields' sizes
    std::vector<db::Query*> pais_;
    QHash<QString, Contador> contadores_;
    QHash<QString, double> outrosContadores_;  // record types without a named counter
    // The counter looked up last: a record's lines come one after another, each naming the record by the same text.
    QString ultimoRegistro_;
    Contador* ultimoContador_ = nullptr;
    QHash<QString, db::Value> entrada_;
    std::unique_ptr<db::Query> insereClausula_;
    struct Grupos {
        QStringList chaves;
        QHash<QString, QList<QByteArray>> linhas;
    };
    QHash<QString, Grupos> grupos_;  // by detail record: its lines by group, read once in the run
    efd::TabelasDaExecucao tabelas_;  // rows several record queries read, taken once in the run
    QHash<const db::Query*, quint64> aberturas_;  // by record query: how many times it was opened
    struct FiltroDeGrupo {
        QString grupo, empresa;  // the statement with the group's filter, with the company's own
        bool daEmpresa = false;  // the statement the query holds
    };
    std::map<const db::Query*, FiltroDeGrupo> filtrosDeGrupo_;
    QHash<qint64, bool> grupoSoDaEmpresa_;  // by company, in this run: whether its group is itself alone
    struct EmPasso {
        const db::Query* pai = nullptr;
        quint64 abertura = 0;  // the opening of the parent the child query was opened for
        std::vector<int> chavesFilho, chavesPai;
    };
    QHash<QString, EmPasso> emPasso_;  // by child record read in step with its parent
    /// The child query of `reg` positioned for the parent rows of the current opening of `pai`.
    db::Query& abreEmPasso(const QString& reg, db::Query& pai, EmPasso*& estado);
};
