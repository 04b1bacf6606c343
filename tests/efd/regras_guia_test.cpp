// The rules of the published guide that tie the records of a file together, on files written as the closing
// page's launch writes them (the writer of the period's layout, filled from the assessment and its closing
// summary): every closed month of the demo, then the edge cases that break each rule when the writer is wrong.
#include "assessment/apuracao_registro.h"
#include "assessment/fechamento/lancamento_efd.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "efd/campos_obrigatorios.h"
#include "efd/tamanhos_campos.h"
#include "tests/efd/efd_fixture.h"

#include <QMap>
#include <functional>
#include <QSet>

namespace testing_efd {
namespace {

qint64 centavos(const QString& campo) { return qRound64(QString(campo).replace(',', '.').toDouble() * 100); }

class RegrasGuia : public EfdFixture {
protected:
    /// The file of the assessment of `empresa` that starts on `inicio`, written by the writer the launch picks and
    /// fills (the period's layout; the totals of its closing summary).
    QStringList doLancamento(int empresa, const QDate& inicio) {
        db::Query registro;
        registro.setSql(QStringLiteral("SELECT * FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :E AND DATA_INICIAL = :D"));
        registro.bind(QStringLiteral("E"), empresa).bind(QStringLiteral("D"), db::Value(inicio)).open();
        if (registro.isEmpty()) return {};
        db::Query resumo;
        apuracao::abreResumo(resumo, registro);
        auto w = apuracao::criaEscritorEfd(apuracao::versaoEfd(inicio));
        apuracao::preencheEscritor(*w, registro, resumo,
                                   {apuracao::periodoTemNotasSaida(registro), apuracao::periodoTemNotasEntrada(registro),
                                    pasta.filePath(QStringLiteral("efd_%1_%2.txt").arg(empresa).arg(inicio.toString("yyyyMM")))});
        return gera(*w);
    }

    /// For each layout's demo file, the fields of `campos` (RECORD.FIELD) whose record the file writes and whose layout
    /// has them (`temCampo`): each must be a column of its record's statement. Returns how many were checked.
    int confereColunasDosCampos(const QStringList& campos,
                                const std::function<bool(const QString& versao, const QString& campo)>& temCampo) {
        int conferidos = 0;
        for (const auto& [versao, inicio] : {std::pair{"002", QDate(2012, 5, 1)}, std::pair{"003", QDate(2014, 4, 1)},
                                             std::pair{"004", QDate(2018, 6, 1)}, std::pair{"005", QDate(2019, 3, 1)},
                                             std::pair{"006", QDate(2020, 3, 1)}}) {
            SCOPED_TRACE(versao);
            auto w = escritorDe(QString::fromLatin1(versao), inicio);
            const QStringList arquivo = gera(*w);
            QSet<QString> escritos;
            for (const QString& l : arquivo) escritos.insert(l.section('|', 1, 1));
            for (const QString& campo : campos) {
                const QString reg = campo.section('.', 0, 0);
                if (!escritos.contains(reg) || !w->catalogo().contem(QStringLiteral("Q_Registro") + reg)) continue;
                if (!temCampo(QString::fromLatin1(versao), campo)) continue;
                db::Query& q = w->Q_Registro(reg);
                if (q.fieldCount() == 0) continue;
                QStringList colunas;
                for (int i = 0; i < q.fieldIndex(QStringLiteral("delimitador_fim")); ++i) colunas << q.fieldDef(i).name;
                bool achou = false;
                for (int i = 0; i < colunas.size(); ++i) achou = achou || efd::campoDaColuna(reg, colunas, i) == campo.section('.', 1);
                EXPECT_TRUE(achou) << campo.toStdString() << ": " << colunas.join(' ').toStdString();
                ++conferidos;
            }
        }
        return conferidos;
    }

    /// The closed months of the demo, as (company, first day).
    std::vector<std::pair<int, QDate>> mesesFechados() {
        std::vector<std::pair<int, QDate>> r;
        db::Query q;
        q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_INICIAL FROM APURACAO_PIS_COFINS "
                                "WHERE DATA_FECHAMENTO IS NOT NULL ORDER BY CODIGO_EMPRESA, DATA_INICIAL"));
        q.open();
        for (; !q.eof(); q.next())
            r.emplace_back(int(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger()),
                           q.fieldByName(QStringLiteral("DATA_INICIAL")).asDate());
        return r;
    }

    /// Every rule below, on one file.
    static void confereRegras(const QStringList& a, const QString& versao) {
        confere0111(a, versao);
        confereControleDeCreditos(a, "1100", "M100", "M200");
        confereControleDeCreditos(a, "1500", "M500", "M600");
        confereReceitaSemContribuicao(a, "M400", "M410");
        confereReceitaSemContribuicao(a, "M800", "M810");
        confere0900(a);
        confereTabelasDoBloco0(a);
        confereC100(a);
    }

    // 0111 follows 0110 when the method of apportioning common credits is the proportional one (IND_APRO_CRED 2);
    // layout 002 keeps its own rule, the non-cumulative regime.
    static void confere0111(const QStringList& a, const QString& versao) {
        const QStringList f0110 = linhas(a, "0110").value(0).split('|');
        ASSERT_GT(f0110.size(), 3);
        const bool esperado = versao == QLatin1String("002") ? f0110[2] == "1" : f0110[3] == "2";
        EXPECT_EQ(linhas(a, "0111").size(), esperado ? 1 : 0) << f0110.join('|').toStdString();
    }

    // VL_CRED_DESC_EFD of the credit control holds the credits of earlier periods deducted now: its sum is M200's
    // (M600's) VL_TOT_CRED_DESC_ANT. A credit of the period that keeps a balance has its line, its deduction the
    // one M100 (M500) shows.
    static void confereControleDeCreditos(const QStringList& a, const char* controle, const char* credito,
                                          const char* total) {
        qint64 descontados = 0;
        QMap<QString, qint64> descontadoDoPeriodo, saldoDoPeriodo;
        const QString mes = linhas(a, "0000").value(0).section('|', 6, 6).mid(2);
        for (const QString& l : linhas(a, controle)) {
            const QStringList f = l.split('|');
            descontados += centavos(f[13]);
            if (f[2] == mes) {
                descontadoDoPeriodo[f[5]] += centavos(f[9]);
                saldoDoPeriodo[f[5]] += centavos(f[12]);
            }
        }
        EXPECT_EQ(descontados, centavos(linhas(a, total).value(0).section('|', 4, 4))) << controle;
        QMap<QString, qint64> descontado, saldo;
        for (const QString& l : linhas(a, credito)) {
            const QStringList f = l.split('|');
            descontado[f[2]] += centavos(f[14]);
            saldo[f[2]] += centavos(f[15]);
        }
        for (auto it = saldo.constBegin(); it != saldo.constEnd(); ++it) {
            if (it.value() <= 0) continue;
            EXPECT_EQ(saldoDoPeriodo.value(it.key()), it.value()) << controle << " " << it.key().toStdString();
            EXPECT_EQ(descontadoDoPeriodo.value(it.key()), descontado.value(it.key()))
                << controle << " " << it.key().toStdString();
        }
    }

    // Each M400 (M800) line is the sum of the M410 (M810) lines beneath it.
    static void confereReceitaSemContribuicao(const QStringList& a, const char* total, const char* detalhe) {
        const QString pai = QStringLiteral("|%1|").arg(QLatin1String(total));
        const QString filho = QStringLiteral("|%1|").arg(QLatin1String(detalhe));
        QString linha;
        qint64 soma = 0;
        auto fecha = [&] {
            if (!linha.isEmpty()) EXPECT_EQ(soma, centavos(linha.section('|', 3, 3))) << linha.toStdString();
        };
        for (const QString& l : a) {
            if (l.startsWith(pai)) {
                fecha();
                linha = l;
                soma = 0;
            } else if (l.startsWith(filho)) {
                soma += centavos(l.section('|', 3, 3));
            }
        }
        fecha();
    }

    // REC_TOTAL_BLOCO_D is the sum of VL_ITEM of the D205 lines whose CST_COFINS is 01 to 09.
    static void confere0900(const QStringList& a) {
        if (linhas(a, "0900").isEmpty()) return;
        qint64 soma = 0;
        for (const QString& l : linhas(a, "D205")) {
            const int cst = l.section('|', 2, 2).toInt();
            if (cst >= 1 && cst <= 9) soma += centavos(l.section('|', 3, 3));
        }
        EXPECT_EQ(centavos(linhas(a, "0900").value(0).section('|', 6, 6)), soma);
    }

    // Every operation nature C170 names has its 0400 line; every information code named has its 0450 line, whose
    // text is not empty.
    static void confereTabelasDoBloco0(const QStringList& a) {
        QSet<QString> naturezas, informacoes;
        for (const QString& l : linhas(a, "0400")) naturezas.insert(l.section('|', 2, 2));
        for (const QString& l : linhas(a, "0450")) {
            informacoes.insert(l.section('|', 2, 2));
            EXPECT_FALSE(l.section('|', 3, 3).trimmed().isEmpty()) << l.toStdString();
        }
        for (const QString& l : linhas(a, "C170")) {
            const QString natureza = l.section('|', 12, 12);
            if (!natureza.isEmpty()) EXPECT_TRUE(naturezas.contains(natureza)) << l.toStdString();
        }
        for (const auto& [reg, campo] : {std::pair{"A110", 2}, std::pair{"C110", 2}, std::pair{"C500", 12},
                                         std::pair{"D500", 20}})
            for (const QString& l : linhas(a, QString::fromLatin1(reg))) {
                const QString codigo = l.section('|', campo, campo);
                if (!codigo.isEmpty()) EXPECT_TRUE(informacoes.contains(codigo)) << l.toStdString();
            }
    }

    // An active C100 document always has its payment and freight indicators.
    static void confereC100(const QStringList& a) {
        for (const QString& l : linhas(a, "C100")) {
            if (QStringList{"02", "04", "05"}.contains(l.section('|', 6, 6))) continue;
            EXPECT_FALSE(l.section('|', 13, 13).isEmpty()) << "IND_PGTO " << l.toStdString();
            EXPECT_FALSE(l.section('|', 17, 17).isEmpty()) << "IND_FRT " << l.toStdString();
        }
    }
};

TEST_F(RegrasGuia, EveryClosedDemoMonthKeepsTheRules) {
    const auto meses = mesesFechados();
    ASSERT_GE(meses.size(), 8u);
    for (const auto& [empresa, inicio] : meses) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(empresa).arg(inicio.toString("yyyy-MM")).toStdString());
        const QStringList a = doLancamento(empresa, inicio);
        ASSERT_FALSE(a.isEmpty());
        confereRegras(a, apuracao::versaoEfd(inicio));
    }
}

// 0111 by the method of apportioning common credits from layout 003 on, whatever the regime.
TEST_F(RegrasGuia, Record0111ByTheApportionmentMethod) {
    struct Caso {
        int incidencia, metodo;
        bool tem0111;
    };
    for (const QDate& inicio : {QDate(2014, 4, 1), QDate(2020, 3, 1)})
        for (const Caso& c : {Caso{1, 1, false}, Caso{3, 2, true}, Caso{1, 2, true}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(inicio.year()).arg(c.incidencia).arg(c.metodo).toStdString());
            erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = :I, "
                           "METODO_APROPRIACAO_CREDITOS = :M WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = :D",
                           {{"I", c.incidencia}, {"M", c.metodo}, {"D", inicio}});
            const QStringList a = doLancamento(11, inicio);
            EXPECT_EQ(linhas(a, "0111").size(), c.tem0111 ? 1 : 0);
            confere0111(a, apuracao::versaoEfd(inicio));
        }
    // Layout 002: the non-cumulative regime.
    exec("UPDATE APURACAO_PIS_COFINS SET METODO_APROPRIACAO_CREDITOS = 1 WHERE ID_APURACAO_PIS_COFINS = 201205");
    EXPECT_EQ(linhas(doLancamento(11, QDate(2012, 5, 1)), "0111").size(), 1);
}

// A credit of the period deducted and refunded (6, May's PIS credit of imports; the closing deducts none of May's
// own), an earlier credit deducted (April's, by the closing): VL_CRED_DESC_EFD sums to M200's VL_TOT_CRED_DESC_ANT
// in every layout.
TEST_F(RegrasGuia, CreditControlAgreesWithM200) {
    exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
         "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (6, 201205, 'DESC', 10, '2012-05-31'), "
         "(6, 201205, 'PER', 5, '2012-05-31')");
    const QStringList a = doLancamento(11, QDate(2012, 5, 1));
    confereControleDeCreditos(a, "1100", "M100", "M200");
    EXPECT_EQ(linhas(a, "1100").filter("|1100|052012|01||108|"),
              QStringList{"|1100|052012|01||108|49,50|0,00|49,50|10,00|||39,50|0,00|5,00|0,00|0|0|34,50|"});
    EXPECT_EQ(linhas(a, "1100").filter("|1100|042012|01||101|"),
              QStringList{"|1100|042012|01||101|120,00|0,00|120,00|0,00|||120,00|120,00|0,00|0,00|0|0|0,00|"});
    for (const QDate& inicio : {QDate(2014, 4, 1), QDate(2020, 3, 1)}) {
        SCOPED_TRACE(inicio.year());
        confereControleDeCreditos(doLancamento(11, inicio), "1100", "M100", "M200");
    }
}

// Block D's revenue in 0900 leaves out the D205 lines outside CST 01 to 09.
TEST_F(RegrasGuia, Record0900BlockDFromTheD205Lines) {
    const QStringList antes = doLancamento(11, QDate(2020, 3, 1));
    confere0900(antes);
    exec("UPDATE ITEM_NOTA SET CST_COFINS = '49' WHERE ID_ITEM_NOTA = (SELECT MIN(S.ID_ITEM_NOTA) "
         "FROM V_NOTA_SAIDA_PIS_COFINS S WHERE S.CODIGO_EMPRESA = 11 AND S.BLOCO_EFD = 'D200' "
         "AND S.DATA_EMISSAO LIKE '2020-03%')");
    const QStringList depois = doLancamento(11, QDate(2020, 3, 1));
    confere0900(depois);
    EXPECT_LT(centavos(linhas(depois, "0900").value(0).section('|', 6, 6)),
              centavos(linhas(antes, "0900").value(0).section('|', 6, 6)));
}

// A CFOP without a row in the nature table is named by no C170 line; one with its row has its 0400 line.
TEST_F(RegrasGuia, OperationNaturesOfTheItems) {
    const QStringList outubro = doLancamento(1, QDate(2026, 10, 1));
    confereTabelasDoBloco0(outubro);
    for (const char* cfop : {"1101", "1252", "7101"})
        EXPECT_EQ(linhas(outubro, "0400").filter(QStringLiteral("|0400|%1|").arg(QLatin1String(cfop))).size(), 1) << cfop;
    exec("DELETE FROM NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = 1101");
    const QStringList semNatureza = doLancamento(1, QDate(2026, 10, 1));
    confereTabelasDoBloco0(semNatureza);
    EXPECT_TRUE(linhas(semNatureza, "0400").filter("|0400|1101|").isEmpty());
    int semCodigo = 0;
    for (const QString& l : linhas(semNatureza, "C170"))
        if (l.section('|', 11, 11) == "1101") {
            EXPECT_EQ(l.section('|', 12, 12), "") << l.toStdString();
            ++semCodigo;
        }
    EXPECT_GT(semCodigo, 0);
}

// A document without payment form or freight mode: both indicators 9, in every layout.
TEST_F(RegrasGuia, C100IndicatorsWithoutPaymentFormOrFreightMode) {
    exec("UPDATE NOTA_FISCAL SET FORMA_PAGAMENTO = NULL, MODALIDADE_FRETE = NULL");
    for (const auto& [empresa, inicio] : {std::pair{1, QDate(2026, 9, 1)}, std::pair{11, QDate(2012, 5, 1)},
                                          std::pair{11, QDate(2014, 4, 1)}, std::pair{11, QDate(2020, 3, 1)}}) {
        SCOPED_TRACE(inicio.year());
        const QStringList a = doLancamento(empresa, inicio);
        confereC100(a);
        int documentos = 0;
        for (const QString& l : linhas(a, "C100"))
            if (l.section('|', 6, 6) == "00" && l.section('|', 5, 5) != "65") {
                EXPECT_EQ(l.section('|', 13, 13) + l.section('|', 17, 17), "99") << l.toStdString();
                ++documentos;
            }
        EXPECT_GT(documentos, 0);
    }
}

// A complementary text made only of characters the line writer blanks (control characters, no-break blanks) is
// no text: the document has no 0450 line and no C110 line.
TEST_F(RegrasGuia, ComplementaryTextOfBlankCharactersOnly) {
    const QStringList antes = doLancamento(11, QDate(2012, 5, 1));
    ASSERT_EQ(linhas(antes, "0450").filter("|0450|001001|").size(), 1);
    exec("UPDATE NOTA_FISCAL SET INF_COMPLEMENTARES = CHAR(9, 160, 13, 10, 11, 133, 160, 32, 12) "
         "WHERE ID_NOTA_FISCAL = 1001");
    for (const QDate& inicio : {QDate(2012, 5, 1), QDate(2020, 3, 1)}) {
        SCOPED_TRACE(inicio.year());
        if (inicio.year() == 2020)
            exec("UPDATE NOTA_FISCAL SET INF_COMPLEMENTARES = CHAR(160, 160, 9) WHERE INF_COMPLEMENTARES IS NOT NULL");
        const QStringList a = doLancamento(11, inicio);
        confereTabelasDoBloco0(a);
        if (inicio.year() == 2012) {
            EXPECT_TRUE(linhas(a, "0450").filter("|0450|001001|").isEmpty());
            EXPECT_TRUE(linhas(a, "C110").filter("|C110|001001|").isEmpty());
            EXPECT_EQ(linhas(a, "0450").size() + 1, linhas(antes, "0450").size());
        } else {
            EXPECT_TRUE(linhas(a, "0450").isEmpty());
        }
    }
}

// Every field the size table names is a column of its record's statement in each layout that writes it (so each
// size reaches the field it belongs to), and the demo files hold every field to its size.
TEST_F(RegrasGuia, FieldSizesReachTheirStatements) {
    // Fields the older layouts do not have.
    const int conferidos = confereColunasDosCampos(efd::camposComTamanho(), [](const QString& versao, const QString& campo) {
        return !((campo == "0110.IND_REG_CUM" && versao == "002") || (campo == "C500.CHV_DOCE" && versao != "006"));
    });
    EXPECT_GT(conferidos, 200);
}

// Every field the guide makes obligatory is a column of its record's statement in each layout that writes the
// record, so that the writer's check reaches it (a field the statement names otherwise, or a misspelt one in the
// table, would go unchecked).
TEST_F(RegrasGuia, ObligatoryFieldsReachTheirStatements) {
    // M210/M610's base adjustments exist from layout 005 on.
    const int conferidos = confereColunasDosCampos(efd::camposObrigatorios(), [](const QString& versao, const QString& campo) {
        return !(campo.contains(QLatin1String("_BC_")) && versao < QLatin1String("005"));
    });
    EXPECT_GT(conferidos, 200);
}

} // namespace
} // namespace testing_efd
