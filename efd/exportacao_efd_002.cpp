/*
 * Writes the record sequence of one EFD file: executaGeracao runs seven blocks in file order, and
 * each block is a tree of gravaRegistro calls whose nested steps write the child records. Rows
 * flow downwards, because the key columns of the open parent rows supply the parameters of the
 * queries opened beneath them, so a step works only while its parent row is current. The 0000
 * query stays open throughout the blocks and is shared through registro0000. Blocks other than 0
 * first probe their detail queries, since the opening line carries IND_MOV and comes before the
 * data it describes.
 */
#include "efd/exportacao_efd_002.h"

namespace {
// Used by the existence tests of block F, which run with no establishment row open. Explicit
// values are taken before parent keys and writer inputs, so codigo_empresa is bound to 0 whatever
// those hold; the tests count on the statements reading 0 as no restriction to one establishment.
const efd::Parametros kTodosEstabelecimentos{{QStringLiteral("codigo_empresa"), 0}};
}

TF_ExportacaoEFDContribuicoes002::TF_ExportacaoEFDContribuicoes002()
    : TF_ExportacaoEFDContribuicoes(efd::catalogo002()) {}

// The base keeps a reference to the catalogue, so the object passed here must outlive the writer.
TF_ExportacaoEFDContribuicoes002::TF_ExportacaoEFDContribuicoes002(const efd::CatalogoRegistros& catalogo)
    : TF_ExportacaoEFDContribuicoes(catalogo) {}

// A derived writer that adds a record type must add it here too, because block 9 works from this
// list and not from the lines actually written.
QStringList TF_ExportacaoEFDContribuicoes002::registrosDoLayout() const {
    return {"0000", "0001", "0100", "0110", "0111", "0140", "0150", "0190", "0200", "0400", "0450", "0990",
            "A001", "A010", "A100", "A110", "A170", "A990",
            "C001", "C010", "C100", "C110", "C120", "C170", "C400", "C405", "C481", "C485", "C500", "C501", "C505",
            "C990",
            "D001", "D010", "D100", "D101", "D105", "D200", "D201", "D205", "D500", "D501", "D505", "D990",
            "F001", "F010", "F100", "F111", "F120", "F129", "F130", "F139", "F990",
            "M001", "M100", "M105", "M110", "M200", "M210", "M220", "M400", "M410", "M500", "M505", "M510", "M600",
            "M610", "M620", "M800", "M810", "M990",
            "1001", "1100", "1500", "1990"};
}

void TF_ExportacaoEFDContribuicoes002::GerarArquivo() {
    // The record list is an argument, so it is built before any block runs and cannot depend on
    // what the blocks find; only the counts are read afterwards.
    executaGeracao(
        [this] {
            // The 0000 row stays open to the end: its incidence and adjustment codes feed block M.
            db::Query& q0000 = abre(QStringLiteral("0000"));
            // Set before the blocks because escreve0111 reads the incidence code through it. There
            // is one query per record type, so a step that opened 0000 again would move this row
            // away from under the others.
            registro0000 = &q0000;
            // Written with gravaLinha because gravaRegistro would close the query after its rows.
            // An empty result drops only the 0000 line; the blocks still run.
            if (!q0000.eof()) gravaLinha(q0000, QStringLiteral("0000"));
            comoPai(q0000, [this] {
                bloco0();
                blocoA();
                blocoC();
                blocoD();
                blocoF();
                blocoM();
                bloco1();
            });
            registro0000 = nullptr;
        },
        registrosDoLayout());
}

// ---------------------------------------------------------------------------------------------------------------
// Shared patterns

int TF_ExportacaoEFDContribuicoes002::indicadorPorEstabelecimento(const QString& reg010,
                                                                   const QStringList& documentos) {
    // Tests each establishment with its own row as parent, so the document queries take their keys
    // from it. If the first of three establishments has no documents and the second has one, the
    // third is never tested and the result is 0. With no establishments at all the result is 1.
    db::Query& estabelecimentos = abre(reg010);
    bool temDados = false;
    for (; !temDados && !estabelecimentos.eof(); estabelecimentos.next()) {
        comoPai(estabelecimentos, [&] {
            for (const QString& reg : documentos)
                if (!temDados && temLinhas(reg)) temDados = true;
        });
    }
    // blocoPorEstabelecimento opens this same query again to write the lines, starting from the
    // first establishment.
    estabelecimentos.close();
    return temDados ? 0 : 1;
}

// The block letter forms the record names: "C" gives C010 for the search, then C001, C010 and C990
// for the lines.
void TF_ExportacaoEFDContribuicoes002::blocoPorEstabelecimento(const QString& bloco, const QStringList& documentos,
                                                               const std::function<void()>& filhosEstabelecimento) {
    const int indicador = indicadorPorEstabelecimento(bloco + QStringLiteral("010"), documentos);
    // IND_MOV reaches the line as a bound parameter, so the opening statement must have a
    // parameter of that name.
    gravaRegistro(bloco + QStringLiteral("001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), indicador}});
    // Every row of the X010 query gets its line here, even an establishment whose document queries
    // are empty; one with data is enough to open the block for them all.
    if (indicador == 0) gravaRegistro(bloco + QStringLiteral("010"), filhosEstabelecimento);
    fechaBloco(bloco + QStringLiteral("990"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block 0

// Block 0 always has data: 0100, 0110 and 0140 follow 0001 in every file.
int TF_ExportacaoEFDContribuicoes002::indicadorBloco0() { return 0; }

void TF_ExportacaoEFDContribuicoes002::bloco0() {
    gravaRegistro(QStringLiteral("0001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), indicadorBloco0()}});
    gravaRegistro(QStringLiteral("0100"));
    // The method of apportioning common credits (IND_APRO_CRED), read from the 0110 line as it is written.
    std::int64_t metodoApropriacao = 0;
    // The callback runs while the 0110 row is still current, the only time its fields can be read.
    // Without a 0110 row the method stays 0.
    gravaRegistro(QStringLiteral("0110"), [&] {
        db::Query& q0110 = Q_Registro(QStringLiteral("0110"));
        // A catalogue whose 0110 statement lacks this column also leaves the method at 0.
        if (q0110.fieldIndex(QStringLiteral("IND_APRO_CRED")) >= 0)
            metodoApropriacao = q0110.fieldByName(QStringLiteral("IND_APRO_CRED")).asInteger();
    });
    if (escreve0111(metodoApropriacao)) gravaRegistro(QStringLiteral("0111"));
    gravaRegistro(QStringLiteral("0140"), [this] { filhos0140(); });
    // Must stay ahead of the closing line, so that lines written by an override are counted in
    // block 0.
    prePassagem();
    fechaBloco(QStringLiteral("0990"));
}

// Layout 002 gives the apportioned revenue to the non-cumulative regime (incidence code 1).
bool TF_ExportacaoEFDContribuicoes002::escreve0111(std::int64_t) const {
    // A missing or empty 0000 row means no 0111, and testing for it first keeps the field from
    // being read without a row.
    return registro0000 && !registro0000->eof() &&
           registro0000->fieldByName(QStringLiteral("codigo_incidencia_tributaria")).asInteger() == 1;
}

// The establishment's month is read once (its documents, then the distinct values of their items) for 0150 to
// 0400, which read what it kept.
void TF_ExportacaoEFDContribuicoes002::filhos0140() {
    // Runs again for each 0140 row, so the scratch rows of the previous establishment have to go
    // before the new ones come in. The items are taken from the documents, which fixes the order
    // of the last two.
    for (const char* nome : {"Q_Bloco0LimpaDocumentos", "Q_Bloco0LimpaItens", "Q_Bloco0Documentos", "Q_Bloco0Itens"})
        executa(QString::fromLatin1(nome));
    for (const char* reg : {"0150", "0190", "0200", "0400", "0450"}) gravaRegistro(QString::fromLatin1(reg));
}

// ---------------------------------------------------------------------------------------------------------------
// Block A

void TF_ExportacaoEFDContribuicoes002::blocoA() {
    blocoPorEstabelecimento(QStringLiteral("A"), {QStringLiteral("A100")}, [this] { filhosA010(); });
}

void TF_ExportacaoEFDContribuicoes002::filhosA010() { gravaRegistro(QStringLiteral("A100"), [this] { filhosA100(); }); }

void TF_ExportacaoEFDContribuicoes002::filhosA100() {
    // At most one A110 goes under each A100, however many rows its query returns, while A170
    // writes them all.
    gravaRegistro(QStringLiteral("A110"), {}, Linhas::Primeira);
    gravaRegistro(QStringLiteral("A170"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block C

void TF_ExportacaoEFDContribuicoes002::blocoC() {
    // The short document queries first: the indicator stops at the first that has a row.
    blocoPorEstabelecimento(QStringLiteral("C"), {QStringLiteral("C500"), QStringLiteral("C400"), QStringLiteral("C100")},
                            [this] { filhosC010(); });
}

void TF_ExportacaoEFDContribuicoes002::filhosC010() {
    // Lines follow the record order; the different order given in blocoC affects only how soon the
    // search for data stops.
    gravaRegistro(QStringLiteral("C100"), [this] { filhosC100(); });
    gravaRegistro(QStringLiteral("C400"), [this] { filhosC400(); });
    gravaRegistro(QStringLiteral("C500"), [this] { filhosC500(); });
}

// The information, import and item lines of every document of the establishment are read once, in step with the
// documents.
void TF_ExportacaoEFDContribuicoes002::filhosC100() {
    // This is the query filhosC010 is already walking, at its current document. It must not be
    // opened or advanced here, or the outer loop would lose its place.
    db::Query& documento = Q_Registro(QStringLiteral("C100"));
    // With documents 10, 11 and 12 and child rows for 10, 10 and 12, the first document gets two
    // lines, the second none and the third one. This holds only while parent and child statements
    // sort by the same key.
    gravaRegistroEmPasso(QStringLiteral("C110"), documento);
    gravaRegistroEmPasso(QStringLiteral("C120"), documento, {}, Linhas::Primeira);
    // NUM_ITEM restarts for each document: three items are numbered 1, 2 and 3, and the next
    // document begins at 1 again.
    gravaRegistroEmPasso(QStringLiteral("C170"), documento, {}, Linhas::Todas, QStringLiteral("NUM_ITEM"));
}

void TF_ExportacaoEFDContribuicoes002::filhosC400() { gravaRegistro(QStringLiteral("C405"), [this] { filhosC405(); }); }

void TF_ExportacaoEFDContribuicoes002::filhosC405() {
    gravaRegistro(QStringLiteral("C481"));
    gravaRegistro(QStringLiteral("C485"));
}

void TF_ExportacaoEFDContribuicoes002::filhosC500() {
    gravaRegistro(QStringLiteral("C501"));
    gravaRegistro(QStringLiteral("C505"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block D

void TF_ExportacaoEFDContribuicoes002::blocoD() {
    blocoPorEstabelecimento(QStringLiteral("D"), {QStringLiteral("D100"), QStringLiteral("D200"), QStringLiteral("D500")},
                            [this] { filhosD010(); });
}

void TF_ExportacaoEFDContribuicoes002::filhosD010() {
    // Each document's children are written before the next document is read, which keeps D101 and
    // D105 directly under their own D100, and likewise for D200 and D500.
    gravaRegistro(QStringLiteral("D100"), [this] { filhosD100(); });
    gravaRegistro(QStringLiteral("D200"), [this] { filhosD200(); });
    gravaRegistro(QStringLiteral("D500"), [this] { filhosD500(); });
}

void TF_ExportacaoEFDContribuicoes002::filhosD100() {
    gravaRegistro(QStringLiteral("D101"));
    gravaRegistro(QStringLiteral("D105"));
}

void TF_ExportacaoEFDContribuicoes002::filhosD200() {
    gravaRegistro(QStringLiteral("D201"));
    gravaRegistro(QStringLiteral("D205"));
}

void TF_ExportacaoEFDContribuicoes002::filhosD500() {
    gravaRegistro(QStringLiteral("D501"));
    gravaRegistro(QStringLiteral("D505"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block F: the indicator looks at the whole assessment, the body goes per establishment.

void TF_ExportacaoEFDContribuicoes002::blocoF() {
    bool temDados = false;
    for (const char* reg : {"F100", "F120", "F130"})
        if (!temDados && temLinhas(QString::fromLatin1(reg), kTodosEstabelecimentos)) temDados = true;
    const int indicador = temDados ? 0 : 1;
    gravaRegistro(QStringLiteral("F001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), indicador}});
    // Here the fixed 0 is not passed, so codigo_empresa is resolved from the open rows and the
    // children belong to the current F010 establishment.
    if (indicador == 0) gravaRegistro(QStringLiteral("F010"), [this] { filhosF010(); });
    fechaBloco(QStringLiteral("F990"));
}

void TF_ExportacaoEFDContribuicoes002::filhosF010() {
    gravaRegistro(QStringLiteral("F100"), [this] { filhosF100(); });
    gravaRegistro(QStringLiteral("F120"), [this] { filhosF120(); });
    gravaRegistro(QStringLiteral("F130"), [this] { filhosF130(); });
}

void TF_ExportacaoEFDContribuicoes002::filhosF100() { gravaRegistro(QStringLiteral("F111")); }
void TF_ExportacaoEFDContribuicoes002::filhosF120() { gravaRegistro(QStringLiteral("F129")); }
void TF_ExportacaoEFDContribuicoes002::filhosF130() { gravaRegistro(QStringLiteral("F139")); }

// ---------------------------------------------------------------------------------------------------------------
// Block M: the company scope as a whole; written whatever the indicator says.

void TF_ExportacaoEFDContribuicoes002::blocoM() {
    bool temDados = false;
    // M200 and M600 always have their row: looked at first, they end the search at once.
    for (const char* reg : {"M200", "M600", "M100", "M400", "M500", "M800"})
        if (!temDados && temLinhas(QString::fromLatin1(reg))) temDados = true;
    gravaRegistro(QStringLiteral("M001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), temDados ? 0 : 1}});
    // No group depends on the indicator; one without rows simply adds no lines.
    grupoM100();
    gravaRegistro(QStringLiteral("M200"), [this] { filhosM200(); });
    grupoM400();
    grupoM500();
    gravaRegistro(QStringLiteral("M600"), [this] { filhosM600(); });
    grupoM800();
    fechaBloco(QStringLiteral("M990"));
}

void TF_ExportacaoEFDContribuicoes002::filhosM100() {
    gravaRegistro(QStringLiteral("M105"));
    gravaRegistro(QStringLiteral("M110"));
}

// Each M220 goes under the M210 of its own contribution code (a code with adjustments only has its M210 too).
void TF_ExportacaoEFDContribuicoes002::filhosM200() { gravaRegistro(QStringLiteral("M210"), [this] { filhosM210(); }); }

void TF_ExportacaoEFDContribuicoes002::filhosM210() { gravaRegistro(QStringLiteral("M220")); }
void TF_ExportacaoEFDContribuicoes002::grupoM100() { gravaRegistro(QStringLiteral("M100"), [this] { filhosM100(); }); }
void TF_ExportacaoEFDContribuicoes002::grupoM500() { gravaRegistro(QStringLiteral("M500"), [this] { filhosM500(); }); }
void TF_ExportacaoEFDContribuicoes002::grupoM400() { gravaRegistro(QStringLiteral("M400"), [this] { filhosM400(); }); }
void TF_ExportacaoEFDContribuicoes002::grupoM800() { gravaRegistro(QStringLiteral("M800"), [this] { filhosM800(); }); }

// The M410 (M810) lines of every M400 (M800) line are read in one pass, grouped by situation and account.
void TF_ExportacaoEFDContribuicoes002::filhosM400() {
    // The current M400 row only selects its group. The detail query is read on the first call and
    // kept, so its statement cannot rely on values of one particular M400 row. The lines come back
    // already built, and gravaLinhaLatin1 writes and counts them.
    for (const QByteArray& linha : linhasDoGrupo(QStringLiteral("M410"), Q_Registro(QStringLiteral("M400"))))
        gravaLinhaLatin1(linha, QStringLiteral("M410"));
}

void TF_ExportacaoEFDContribuicoes002::filhosM500() {
    gravaRegistro(QStringLiteral("M505"));
    gravaRegistro(QStringLiteral("M510"));
}

void TF_ExportacaoEFDContribuicoes002::filhosM600() { gravaRegistro(QStringLiteral("M610"), [this] { filhosM610(); }); }

void TF_ExportacaoEFDContribuicoes002::filhosM610() { gravaRegistro(QStringLiteral("M620")); }
void TF_ExportacaoEFDContribuicoes002::filhosM800() {
    for (const QByteArray& linha : linhasDoGrupo(QStringLiteral("M810"), Q_Registro(QStringLiteral("M800"))))
        gravaLinhaLatin1(linha, QStringLiteral("M810"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block 1

// 1100 (PIS) and 1500 (COFINS) share one statement; the tax type tells them apart.
const efd::Parametros TF_ExportacaoEFDContribuicoes002::creditosPis{{QStringLiteral("CODIGO_TIPO_IMPOSTO"), 3}};
const efd::Parametros TF_ExportacaoEFDContribuicoes002::creditosCofins{{QStringLiteral("CODIGO_TIPO_IMPOSTO"), 4}};

void TF_ExportacaoEFDContribuicoes002::bloco1() {
    // When 1100 has a row the 1500 test is skipped, as one is enough. The tests bind the same tax
    // type as the writing below, so the indicator agrees with the lines that follow.
    const bool temDados =
        temLinhas(QStringLiteral("1100"), creditosPis) || temLinhas(QStringLiteral("1500"), creditosCofins);
    gravaRegistro(QStringLiteral("1001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), temDados ? 0 : 1}});
    gravaRegistro(QStringLiteral("1100"), {}, Linhas::Todas, creditosPis);
    gravaRegistro(QStringLiteral("1500"), {}, Linhas::Todas, creditosCofins);
    fechaBloco(QStringLiteral("1990"));
}
