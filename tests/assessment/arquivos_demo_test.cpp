// The EFD files of the demo's closed months, written by "G&erar Arquivo" of the closing page from the months the
// module ran and closed: the reviewed files of layouts 002 to 006 are those files byte for byte (EFD_ATUALIZA_GOLDEN
// set: the launch writes them again), and the file of every closed month of every company, and of a month run again
// under the cumulative regime, reconciles with itself, with the closing page, the summaries and the printed
// assessment.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "tests/support/efd_layout.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tela = testing_assessment::TelaFechamento;

struct Arquivo {
    QStringList linhas;
    std::map<QString, QString> fechamento;  // the closing page's figures (Q_Resumo), as shown
    std::map<QString, qint64> contribuicao;  // the contribution summary's total of each tax, in cents
    std::map<QString, qint64> creditos;      // the credit summary's credits by tax and credit code ("PIS 101"), in cents
    QStringList relatorio;                   // the texts of the printed assessment
};

qint64 centavos(const QString& campo) { return qRound64(QString(campo).remove('.').replace(',', '.').toDouble() * 100); }
qint64 centavos(const db::Value& v) { return qRound64(v.toDouble() * 100); }

// The summaries of the pages "Contribuição" and "Créditos" and the printed assessment ("&Imprimir Apuração" loads
// the pages it prints).
void leResumosERelatorio(Tela& t, TF_ApuracaoPISCOFINSDetalhe& d, Arquivo& a) {
    t.modais.drivers.push_back([&a](QDialog& dlg) {
        for (const report::Page& p : static_cast<TF_Preview&>(dlg).ppViewer1->document().pages) a.relatorio += p.texts();
        return int(QDialog::Accepted);
    });
    d.b_ImprimirApuracao->click();
    db::Query& c = d.Q_ResumoApuracaoContribuicao;
    for (int row = 0; row < c.recordCount(); ++row)
        for (const char* tributo : {"PIS", "COFINS"})
            a.contribuicao[QLatin1String(tributo)] +=
                centavos(c.valueAt(row, c.fieldIndex(QStringLiteral("VALOR_%1").arg(QLatin1String(tributo)))));
    db::Query& k = d.Q_Creditos_base_credito;
    if (!k.active()) return;
    const char* destinos[] = {"TR", "NT", "EX"};
    for (int row = 0; row < k.recordCount(); ++row)
        for (const char* tributo : {"PIS", "COFINS"})
            for (int x = 0; x < 3; ++x) {
                const QString codigo = QStringLiteral("%1 %2%3")
                                           .arg(QLatin1String(tributo))
                                           .arg(x + 1)
                                           .arg(k.valueAt(row, k.fieldIndex("CODIGO_TIPO_CREDITO")).toInt(), 2, 10, QChar('0'));
                a.creditos[codigo] += centavos(
                    k.valueAt(row, k.fieldIndex(QStringLiteral("VALOR_%1_%2").arg(QLatin1String(tributo), QLatin1String(destinos[x])))));
            }
}

// Writes the file of the month that starts on `inicio` through the closing page; with `resumos`, reads the
// summaries and the printed assessment first.
Arquivo geraPeloFechamento(Tela& t, const QString& inicio, const QString& caminho, bool resumos = false) {
    Arquivo a;
    t.noFechamento(inicio, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const char* tributo : {"PIS", "COFINS"})
            for (const char* c : {"VALOR_CONTRIBUICAO_%1", "VALOR_CONT_%1_CUMULATIVO", "CREDITO_ATUAL_%1",
                                  "CREDITO_ANTERIOR_%1", "TOTAL_%1_DEVIDO"}) {
                const QString coluna = QString::fromLatin1(c).arg(QLatin1String(tributo));
                if (auto* l = d.findChild<TDBText*>(QStringLiteral("lbl") + coluna)) a.fechamento[coluna] = l->text();
            }
        if (resumos) leResumosERelatorio(t, d, a);
        d.edtCaminhoEFD->setText(caminho);
        d.b_GerarArquivo->click();
    });
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return a;
    a.linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return a;
}

// ------------------------------------------------------------------------------------------ reviewed files

struct Revisado {
    const char* inicio;
    const char* arquivo;
};

TEST(ArquivosDaDemo, ReviewedFilesAreWhatTheLaunchWritesFromTheClosedMonths) {
    const Revisado revisados[] = {{"2012-05-01", "demo_2012_05.txt"},
                                  {"2014-04-01", "demo_2014_04_layout003.txt"},
                                  {"2018-06-01", "demo_2018_06_layout004.txt"},
                                  {"2019-03-01", "demo_2019_03_layout005.txt"},
                                  {"2020-03-01", "demo_2020_03_layout006.txt"}};
    Tela t(11);
    QTemporaryDir pasta;
    for (const Revisado& r : revisados) {
        SCOPED_TRACE(r.arquivo);
        const QString caminho = pasta.filePath(QString::fromLatin1(r.arquivo));
        geraPeloFechamento(t, QString::fromLatin1(r.inicio), caminho);
        QFile gerado(caminho), revisado(QStringLiteral(EFD_GOLDEN_DIR "/") + QString::fromLatin1(r.arquivo));
        ASSERT_TRUE(gerado.open(QIODevice::ReadOnly)) << t.mensagens.texts().join(" | ").toStdString();
        if (qEnvironmentVariableIsSet("EFD_ATUALIZA_GOLDEN")) {
            ASSERT_TRUE(revisado.open(QIODevice::WriteOnly));
            revisado.write(gerado.readAll());
            revisado.close();
            gerado.seek(0);
        }
        ASSERT_TRUE(revisado.open(QIODevice::ReadOnly));
        const QList<QByteArray> a = gerado.readAll().split('\n'), b = revisado.readAll().split('\n');
        for (int i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
        EXPECT_EQ(a.size(), b.size());
    }
}

// ------------------------------------------------------------------------------------------ every closed month

// The field names of each record in the published layout (REG first).
const QHash<QString, QStringList>& campos() {
    static const QHash<QString, QStringList> c = testing_efd::camposDoLeiaute(QStringLiteral(EFD_LAYOUT_CSV));
    return c;
}

// A field of a line by its name in the published layout; empty when the record has no such field.
QString campo(const QStringList& f, const QString& nome) {
    const int i = int(campos().value(f.value(1)).indexOf(nome));
    return i < 0 ? QString() : f.value(i + 1);
}

struct Conferencia {
    const QStringList& linhas;
    const std::map<QString, QString>& fechamento;

    QList<QStringList> registros(const QString& reg) const {
        QList<QStringList> r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l.split('|');
        return r;
    }
    qint64 soma(const QString& reg, const QString& nome) const {
        qint64 s = 0;
        for (const QStringList& f : registros(reg)) s += centavos(campo(f, nome));
        return s;
    }

    // M200/M600: the sums of their M210/M610, M100/M500 and 1100/1500 lines, their own arithmetic, their M205/M605
    // lines and the closing page.
    void totais(const char* tributo, const QString& m200, const QString& m210, const QString& m100, const QString& m205,
                const QString& controle) const {
        SCOPED_TRACE(m200.toStdString());
        const QList<QStringList> linhas200 = registros(m200);
        ASSERT_EQ(linhas200.size(), 1);
        const QStringList& t = linhas200.first();
        auto v = [&t](int i) { return centavos(t.value(i)); };
        qint64 naoCumulativo = 0, cumulativo = 0;
        for (const QStringList& f : registros(m210)) {
            const qint64 devido = centavos(f.value(f.size() - 2));  // VL_CONT_PER, the last field in every layout
            (f.value(2).toInt() >= 51 && f.value(2).toInt() <= 72 && f.value(2) != QLatin1String("71") ? cumulativo
                                                                                                    : naoCumulativo) +=
                devido;
        }
        EXPECT_EQ(v(2), naoCumulativo) << "VL_TOT_CONT_NC_PER";
        EXPECT_EQ(v(9), cumulativo) << "VL_TOT_CONT_CUM_PER";
        EXPECT_EQ(v(3), soma(m100, QStringLiteral("VL_CRED_DESC"))) << "VL_TOT_CRED_DESC";
        EXPECT_EQ(v(4), soma(controle, QStringLiteral("VL_CRED_DESC_EFD"))) << "VL_TOT_CRED_DESC_ANT against " << controle.toStdString();
        EXPECT_EQ(v(5), v(2) - v(3) - v(4)) << "VL_TOT_CONT_NC_DEV";
        EXPECT_EQ(v(8), v(5) - v(6) - v(7)) << "VL_CONT_NC_REC";
        EXPECT_EQ(v(12), v(9) - v(10) - v(11)) << "VL_CONT_CUM_REC";
        EXPECT_EQ(v(13), v(8) + v(12)) << "VL_TOT_CONT_REC";
        EXPECT_GE(v(13), 0);
        for (const QStringList& f : registros(m205)) {
            const int num = f.value(2).toInt();
            EXPECT_TRUE(num == 8 || num == 12) << f.join('|').toStdString();
            EXPECT_EQ(centavos(f.value(4)), v(num)) << f.join('|').toStdString();
        }
        auto pagina = [this, tributo](const char* coluna) {
            const auto it = fechamento.find(QString::fromLatin1(coluna).arg(QLatin1String(tributo)));
            return it == fechamento.end() ? qint64(-1) : centavos(it->second);
        };
        EXPECT_EQ(v(2) + v(9), pagina("VALOR_CONTRIBUICAO_%1") + std::max<qint64>(0, pagina("VALOR_CONT_%1_CUMULATIVO")));
        EXPECT_EQ(v(3), pagina("CREDITO_ATUAL_%1"));
        EXPECT_EQ(v(4), pagina("CREDITO_ANTERIOR_%1"));
        EXPECT_EQ(v(13), pagina("TOTAL_%1_DEVIDO"));
    }

    // Each M210/M610 line: its increases and reductions are the sums of its M220/M620 lines of each kind and its
    // contribution of the period is what it finds plus increases less reductions. The fields are counted from the
    // line's end, which is the same in every layout.
    void linhasDeContribuicao(const QString& m210, const QString& m220) const {
        QStringList pai;
        qint64 acrescimos = 0, reducoes = 0;
        auto confere = [&] {
            if (pai.isEmpty()) return;
            SCOPED_TRACE(pai.join('|').toStdString());
            const int n = int(pai.size());
            auto v = [&pai, n](int doFim) { return centavos(pai.value(n - doFim)); };
            EXPECT_EQ(v(6), acrescimos) << "VL_AJUS_ACRES";
            EXPECT_EQ(v(5), reducoes) << "VL_AJUS_REDUC";
            EXPECT_EQ(v(2), v(7) + v(6) - v(5) - v(4) + v(3)) << "VL_CONT_PER";
        };
        for (const QString& l : linhas) {
            const QString reg = l.section('|', 1, 1);
            if (reg == m210) {
                confere();
                pai = l.split('|');
                acrescimos = reducoes = 0;
            } else if (reg == m220) {
                EXPECT_FALSE(pai.isEmpty()) << l.toStdString();
                const QStringList f = l.split('|');
                (f.value(2) == QLatin1String("1") ? acrescimos : reducoes) += centavos(f.value(3));
            }
        }
        confere();
    }

    // Each credit (M100/M500 VL_CRED) and each contribution line (M210/M610 VL_CONT_APUR) is its base times its
    // rate, rounded once to the cent: the adjusted base VL_BC_CONT_AJUS where the layout has it (16 fields), the base
    // the contribution was computed on (VL_BC_CONT) before.
    int linhasSobreABase() const {
        auto produto = [](const QString& base, const QString& aliquota) {
            const qint64 p = centavos(base) * qRound64(QString(aliquota).replace(',', '.').toDouble() * 10000);
            return (p < 0 ? p - 500000 : p + 500000) / 1000000;
        };
        int linhas = 0;
        for (const char* reg : {"M100", "M500", "M210", "M610"})
            for (const QStringList& f : registros(QLatin1String(reg))) {
                const int desvio = reg[1] == '2' || reg[1] == '6' ? (f.size() - 2 == 16 ? 3 : 0) : 0;
                EXPECT_EQ(centavos(f.value(8 + desvio)), produto(f.value(4 + desvio), f.value(5 + desvio)))
                    << f.join('|').toStdString();
                ++linhas;
            }
        return linhas;
    }

    // The contribution summary, the credit summary (empty under the cumulative regime, which takes no credits) and
    // the printed assessment show the file's and the closing page's figures: the contribution of each tax
    // (M200/M600, the sum of its M210/M610 lines), the credits of each code (M100/M500 VL_CRED_DISP), the totals of
    // both and what is due.
    void resumos(const Arquivo& a) const {
        for (const char* tributo : {"PIS", "COFINS"}) {
            SCOPED_TRACE(tributo);
            const bool pis = QLatin1String(tributo) == QLatin1String("PIS");
            const QStringList m200 = registros(QLatin1String(pis ? "M200" : "M600")).value(0);
            ASSERT_FALSE(m200.isEmpty());
            const qint64 contribuicao = centavos(m200.value(2)) + centavos(m200.value(9));
            qint64 linhas = 0;
            for (const QStringList& f : registros(QLatin1String(pis ? "M210" : "M610"))) linhas += centavos(f.value(f.size() - 2));
            EXPECT_EQ(linhas, contribuicao);
            auto pagina = [&a, tributo](const char* coluna) {
                const auto it = a.fechamento.find(QString::fromLatin1(coluna).arg(QLatin1String(tributo)));
                return it == a.fechamento.end() ? qint64(0) : centavos(it->second);
            };
            EXPECT_EQ(pagina("VALOR_CONTRIBUICAO_%1") + pagina("VALOR_CONT_%1_CUMULATIVO"), contribuicao);
            EXPECT_EQ(pagina("TOTAL_%1_DEVIDO"), centavos(m200.value(13)));
            const auto resumo = a.contribuicao.find(QLatin1String(tributo));
            EXPECT_EQ(resumo == a.contribuicao.end() ? 0 : resumo->second, contribuicao);
            std::map<QString, qint64> doArquivo;
            for (const QStringList& f : registros(QLatin1String(pis ? "M100" : "M500")))
                doArquivo[QLatin1String(tributo) + ' ' + f.value(2)] += centavos(f.value(12));
            std::map<QString, qint64> daPagina;
            qint64 creditos = 0;
            for (const auto& [codigo, valor] : a.creditos)
                if (codigo.startsWith(QLatin1String(tributo) + ' ') && valor != 0) {
                    daPagina[codigo] = valor;
                    creditos += valor;
                }
            EXPECT_EQ(daPagina, doArquivo);
            // The report: section 1's total (revenue, PIS, COFINS), the grand total of section 5 (PIS MI, NT, EX,
            // total, then COFINS) and the total due of the consolidation.
            auto depois = [&a](const QString& rotulo, int i) {
                for (int k = 0; k < a.relatorio.size(); ++k)
                    if (a.relatorio[k].trimmed() == rotulo) return centavos(a.relatorio.value(k + i));
                ADD_FAILURE() << rotulo.toStdString() << " not printed";
                return qint64(-1);
            };
            EXPECT_EQ(depois(QStringLiteral("TOTAL DA CONTRIBUIÇÃO"), pis ? 2 : 3), contribuicao);
            EXPECT_EQ(depois(QStringLiteral("TOTAL DOS CRÉDITOS"), pis ? 4 : 8), creditos);
            EXPECT_EQ(depois(QStringLiteral("Total da Contribuição Devida"), pis ? 1 : 2), pagina("TOTAL_%1_DEVIDO"));
        }
    }

    // Blocks A to F with a taxed situation (01, 02, 03, 05) have the contribution lines of that tax.
    void contribuicaoDasOperacoes() const {
        bool pis = false, cofins = false;
        for (const QString& l : linhas) {
            if (!QStringLiteral("ACDF").contains(l.mid(1, 1))) continue;
            const QStringList f = l.split('|');
            static const QSet<QString> tributadas{"01", "02", "03", "05"};
            pis = pis || tributadas.contains(campo(f, QStringLiteral("CST_PIS")));
            cofins = cofins || tributadas.contains(campo(f, QStringLiteral("CST_COFINS")));
        }
        if (pis) EXPECT_FALSE(registros(QStringLiteral("M210")).isEmpty());
        if (cofins) EXPECT_FALSE(registros(QStringLiteral("M610")).isEmpty());
    }

    // Every code a line names is described in block 0.
    void cadastros(bool comContas) const {
        struct Cadastro {
            const char* registro;
            const char* chave;
            QStringList nomes;
        };
        std::vector<Cadastro> lista = {{"0150", "COD_PART", {"COD_PART"}},
                                       {"0200", "COD_ITEM", {"COD_ITEM"}},
                                       {"0190", "UNID", {"UNID", "UNID_INV"}},
                                       {"0400", "COD_NAT", {"COD_NAT"}},
                                       {"0450", "COD_INF", {"COD_INF"}}};
        if (comContas) lista.push_back({"0500", "COD_CTA", {"COD_CTA"}});
        for (const Cadastro& c : lista) {
            QSet<QString> descritos;
            for (const QStringList& f : registros(QLatin1String(c.registro))) descritos << campo(f, QLatin1String(c.chave));
            for (const QString& l : linhas) {
                const QStringList f = l.split('|');
                if (f.value(1) == QLatin1String(c.registro)) continue;
                for (const QString& nome : c.nomes) {
                    const QString valor = campo(f, nome);
                    if (!valor.isEmpty()) EXPECT_TRUE(descritos.contains(valor)) << c.registro << " of " << l.toStdString();
                }
            }
        }
    }

    // 9900 counts every record; each block's closing line counts its lines; 9999 the file's.
    void contagens() const {
        QHash<QString, int> porRegistro, porBloco;
        for (const QString& l : linhas) {
            porRegistro[l.section('|', 1, 1)]++;
            porBloco[l.mid(1, 1)]++;
        }
        QSet<QString> contados;
        for (const QStringList& f : registros(QStringLiteral("9900"))) {
            EXPECT_EQ(f.value(3).toInt(), porRegistro.value(f.value(2))) << f.join('|').toStdString();
            contados << f.value(2);
        }
        EXPECT_EQ(contados, QSet<QString>(porRegistro.keyBegin(), porRegistro.keyEnd()));
        for (auto it = porBloco.constBegin(); it != porBloco.constEnd(); ++it) {
            const QList<QStringList> fim = registros(it.key() + QStringLiteral("990"));
            ASSERT_EQ(fim.size(), 1) << it.key().toStdString();
            EXPECT_EQ(fim.first().value(2).toInt(), it.value()) << it.key().toStdString();
        }
        ASSERT_EQ(registros(QStringLiteral("9999")).size(), 1);
        EXPECT_EQ(registros(QStringLiteral("9999")).first().value(2).toInt(), linhas.size());
    }
};

TEST(ArquivosDaDemo, EveryClosedMonthsFileReconcilesWithItselfAndTheClosingPage) {
    ASSERT_FALSE(campos().isEmpty());
    QTemporaryDir pasta;
    int arquivos = 0, linhasSobreABase = 0;
    for (int empresa : {1, 3, 11}) {
        Tela t(empresa);
        const QStringList meses = t.valor("SELECT GROUP_CONCAT(DATA_INICIAL, ',') FROM (SELECT DATA_INICIAL FROM "
                                          "APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :E AND DATA_FECHAMENTO IS NOT NULL "
                                          "ORDER BY DATA_INICIAL)",
                                          {{"E", empresa}})
                                      .toString()
                                      .split(',', Qt::SkipEmptyParts);
        for (const QString& inicio : meses) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(empresa).arg(inicio).toStdString());
            t.mensagens.shown.clear();
            const Arquivo a =
                geraPeloFechamento(t, inicio, pasta.filePath(QStringLiteral("%1_%2.txt").arg(empresa).arg(inicio)), true);
            ASSERT_FALSE(a.linhas.isEmpty()) << t.mensagens.texts().join(" | ").toStdString();
            ++arquivos;
            const Conferencia c{a.linhas, a.fechamento};
            c.totais("PIS", "M200", "M210", "M100", "M205", "1100");
            c.totais("COFINS", "M600", "M610", "M500", "M605", "1500");
            c.linhasDeContribuicao("M210", "M220");
            c.linhasDeContribuicao("M610", "M620");
            linhasSobreABase += c.linhasSobreABase();
            c.resumos(a);
            c.contribuicaoDasOperacoes();
            c.cadastros(a.linhas.first().section('|', 2, 2) != QLatin1String("002"));
            c.contagens();
        }
    }
    EXPECT_EQ(arquivos, 13);
    EXPECT_GT(linhasSobreABase, 40);
}

// The wholesaler's latest closed month (March 2020, with sales and other operations of cents at several rates) as a
// month of the cumulative regime: reopened, the credits of February it used given back and its credit adjustments
// deleted, its assessment made one of the cumulative regime (as the company's regime makes it), run and closed. Its
// sales and its other operations become contributions of codes 51 and 52, and the file, the closing page, the
// summaries and the printed assessment agree, each line its base times its rate.
TEST(ArquivosDaDemo, AMonthOfTheCumulativeRegimeReconcilesToo) {
    ASSERT_FALSE(campos().isEmpty());
    Tela t(11);
    t.noFechamento("2020-03-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_fechamento->click();  // "&Reabrir"
        for (QLabel* detalhes : {d.lblDetalhesCreditoAnteriorPis, d.lblDetalhesCreditoAnteriorCofins}) {
            t.modais.drivers.push_back([](QDialog& f) {
                auto& r = static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(f);
                r.show();
                r.b_DesmarcarTodosEtqOv->click();
                r.B_Grava->click();
                return int(QDialog::Accepted);
            });
            Tela::clica(detalhes);
        }
        // Nor are there credit adjustments under the cumulative regime.
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        db::Dataset& ajustes = *d.ajustesCreditos.grid->dataset();
        for (int n = ajustes.recordCount(); n > 0; --n) {
            ajustes.first();
            t.mensagens.answers.push_back(ui::MsgResult::Yes);
            d.ajustesCreditos.exc->click();
        }
        EXPECT_TRUE(ajustes.isEmpty());
    });
    // The regime, and the codes of its contribution adjustments with it: those of codes 01 and 02 become the
    // cumulative regime's 51 and 52, the lines its documents and other operations make under that regime.
    for (const char* sql : {"UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = :ID",
                            "UPDATE PC_AJUSTE_CONTRIBUICAO SET CODIGO_CONTRIBUICAO = CODIGO_CONTRIBUICAO + 50 "
                            "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_CONTRIBUICAO IN (1, 2)",
                            "UPDATE PC_AJUSTE_CONTRIBUICAO_BC SET CODIGO_CONTRIBUICAO = CODIGO_CONTRIBUICAO + 50 "
                            "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_CONTRIBUICAO IN (1, 2)"})
        t.exec(QLatin1String(sql), {{"ID", t.id("2020-03-01")}});
    t.lista->B_Localiza->click();
    t.mensagens.shown.clear();
    t.noFechamento("2020-03-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.mensagens.answers.push_back(ui::MsgResult::Yes);
        d.b_Apurar->click();
        d.b_fechamento->click();  // "&Fechar"
    });
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja Realmente Processar a Apuração de 01/03/2020 a 31/03/2020?"});
    ASSERT_FALSE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join(" | ").toStdString();
    QTemporaryDir pasta;
    t.mensagens.shown.clear();
    const Arquivo a = geraPeloFechamento(t, "2020-03-01", pasta.filePath("EFD-PIS-COFINS-03.txt"), true);
    ASSERT_FALSE(a.linhas.isEmpty()) << t.mensagens.texts().join(" | ").toStdString();
    const Conferencia c{a.linhas, a.fechamento};
    for (const char* reg : {"M210", "M610"}) {
        QStringList codigos;
        for (const QStringList& f : c.registros(QLatin1String(reg))) codigos << f.value(2);
        EXPECT_TRUE(codigos.contains("51")) << reg << " " << codigos.join(',').toStdString();
        EXPECT_TRUE(codigos.contains("52")) << reg << " " << codigos.join(',').toStdString();
    }
    EXPECT_GE(c.linhasSobreABase(), 4);
    c.linhasDeContribuicao("M210", "M220");
    c.linhasDeContribuicao("M610", "M620");
    c.resumos(a);
}

} // namespace
