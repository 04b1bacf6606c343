// The read-only user (CONSULTA, without the insert, update and delete rights) on the demo's head office: every
// control of the detail form that writes, its pages, its seven entry lists, the closing page and the credit
// dialog is tried as a user would, with every question answered Yes, and the whole database is compared before
// and after. A session without the delete right deletes no row of the entry lists.
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QDir>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTest>

using Tela = testing_assessment::TelaFechamento;

namespace {

/// Every row of every table, as text, table by table in the rows' order.
QStringList banco(db::Connection& c) {
    // Each row becomes one line, the table name and then the values joined by '|'. The result can
    // be compared as a plain list, and a failed comparison can print the very rows that differ.
    QStringList linhas;
    const db::Value tabelas = c.scalar(
        "SELECT GROUP_CONCAT(NAME, ' ') FROM (SELECT NAME FROM SQLITE_MASTER WHERE TYPE = 'table' ORDER BY NAME)");
    // The names arrive as one string with blanks between them, so this split relies on no table
    // name containing a blank.
    for (const QString& tabela : tabelas.toString().split(' ', Qt::SkipEmptyParts)) {
        db::Query q;
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(tabela));
        q.open();
        QStringList desta;
        for (int row = 0; row < q.recordCount(); ++row) {
            QStringList valores;
            for (int f = 0; f < q.fieldCount(); ++f) valores << q.valueAt(row, f).toSqlText();
            desta << tabela + ": " + valores.join('|');
        }
        // Rows are sorted inside their table, so two snapshots of the same data are equal even
        // when the database returns the rows in another order.
        desta.sort();
        linhas << desta;
    }
    return linhas;
}

/// Brings the pages that hold `w` to the front.
void traz(QWidget* w) {
    // Climbs from the widget to its window. Wherever the parent is a stack, the child reached so
    // far is one of its pages and is made current, so nested pages are all opened in one pass.
    for (QWidget* filho = w; filho && filho->parentWidget(); filho = filho->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(filho->parentWidget())) pilha->setCurrentWidget(filho);
    QApplication::processEvents();
}

void digita(TDBEdit* e, const QString& texto) {
    e->setFocus();
    e->setText(texto);
    // The text is pushed into the field at once instead of waiting for the focus to leave. Nothing
    // here checks whether the control is enabled or read-only; a caller that cares must test that
    // first.
    e->writeToField();
}

/// A click, then a double click on the current row of a grid, as the mouse does.
void duploClique(TDBGrid* grid) {
    if (!grid->model() || grid->model()->rowCount() == 0) return;
    // With no current row the first one is used, which is safe because an empty grid has already
    // returned.
    const int linha = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // logicalIndex(0) is the column shown leftmost, which is not model column 0 once the columns
    // have been moved.
    const QModelIndex i = grid->model()->index(linha, grid->horizontalHeader()->logicalIndex(0));
    // The cell must be scrolled into view first: visualRect gives no usable rectangle for a hidden
    // one, and the clicks would miss it.
    grid->scrollTo(i);
    const QPoint ponto = grid->visualRect(i).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, ponto);
}

/// A click and the space bar on the "Conf." cell of a document grid's second row.
void marcaConferido(TDBGrid* grid, db::Dataset& notas) {
    // Row index 1 is used below, so a grid with fewer than two notes is passed over without any
    // failure.
    if (!notas.active() || notas.recordCount() < 2) return;
    const QModelIndex i = grid->model()->index(1, notas.fieldIndex("CONFERIDO"));
    grid->scrollTo(i);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    // The cell is made current explicitly, so that the space bar reaches it whatever the click did
    // to the selection.
    grid->setCurrentIndex(i);
    QTest::keyClick(grid->viewport(), Qt::Key_Space);
}

// The fixture of the read-only walk. Its constructor stores a credit use as the accountant and
// then changes the session to the read-only user; passo() runs one step with dialogoHostil()
// waiting for the dialogs it opens. What happened is gathered in the two lists below for the test
// to judge.
struct Passeio : Tela {
    /// The dialogs opened during the walk, with whether their "Sair" could be clicked.
    std::vector<std::pair<QString, bool>> dialogos;
    // Texts of the messages shown since the user changed. The test compares its size before and
    // after leaving the form.
    QStringList perguntas;

    Passeio() {
        // A stored use of September's PIS credit, made in October's credit dialog by the accountant.
        noFechamento("2026-10-01", [this](TF_ApuracaoPISCOFINSDetalhe& d) {
            // The driver has to be queued before the label is clicked, because the dialog opens
            // and is handled inside that click.
            modais.drivers.push_back([](QDialog& f) {
                auto& c = static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(f);
                f.show();
                c.cxGrid1DBTableView1->model()->setData(
                    c.cxGrid1DBTableView1->model()->index(0, c.Q_Resultado.fieldIndex("UTILIZAR")), Qt::Checked,
                    Qt::CheckStateRole);
                c.B_Grava->click();
                return int(QDialog::Accepted);
            });
            clica(d.lblDetalhesCreditoAnteriorPis);
        });
        // Proves the starting point. Without a stored use, clearing its check mark later would
        // have nothing to remove, and the comparison of the database would pass without testing
        // anything. The use is made from October but belongs to September's credit, hence the
        // September date.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO U JOIN PC_APURACAO_CREDITO C "
                        "ON C.ID_PC_APURACAO_CREDITO = U.ID_PC_APURACAO_CREDITO JOIN APURACAO_PIS_COFINS A "
                        "ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS WHERE A.CODIGO_EMPRESA = 1 "
                        "AND A.DATA_INICIAL = '2026-09-01' AND C.CODIGO_TIPO_IMPOSTO = 3 "
                        "AND U.TIPO_UTILIZACAO = 'DESC' AND U.USUARIO_CRIACAO = 'DEMO'")
                      .toInt(),
                  1);
        // The same database, now the read-only user's session; every question is answered Yes.
        lista.reset();
        // The accountant's list form is gone before the name changes and a new one is built
        // afterwards, so every form used in the walk is created under the read-only user.
        erp.conn->setUserName(QStringLiteral("CONSULTA"));
        ui::setMessageHandler([this](ui::MsgKind, const QString& texto, const QString&) {
            perguntas << texto;
            return ui::MsgResult::Yes;
        });
        lista = std::make_unique<TF_ApuracaoPisCofins>();
        lista->show();
    }

    /// A dialog that opens is tried as the user would: its fields typed, its check marks cleared, saved.
    void dialogoHostil(QDialog& f) {
        f.show();
        // Only dialogs derived from the record editor are tried and recorded; any other is hidden
        // and leaves no entry in the list of dialogs.
        auto* editor = qobject_cast<TF_DetailGrid5*>(&f);
        if (!editor) {
            f.hide();
            return;
        }
        // Noted before anything is typed or saved, so it tells the state in which the dialog
        // opened. Both the button and the menu action must be enabled for it to count.
        dialogos.push_back({f.objectName(), editor->B_Sair->isEnabled() && editor->Sair1->isEnabled()});
        for (TDBEdit* e : f.findChildren<TDBEdit*>())
            if (e->isEnabled() && !e->isReadOnly()) digita(e, QStringLiteral("1"));
        if (auto* c = qobject_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao*>(&f)) {
            QAbstractItemModel* m = c->cxGrid1DBTableView1->model();
            if (m->rowCount() > 0) {
                // Aims at the first row, clearing its mark and then typing an amount of 1,00 with
                // a decimal comma, so that the save below has both kinds of change to try to
                // write.
                m->setData(m->index(0, c->Q_Resultado.fieldIndex("UTILIZAR")), Qt::Unchecked, Qt::CheckStateRole);
                m->setData(m->index(0, c->Q_Resultado.fieldIndex("CREDITO_UTILIZADO")), QStringLiteral("1,00"),
                           Qt::EditRole);
            }
            c->b_DesmarcarTodosEtqOv->click();
            c->b_InverterSelecaoEtqOV->click();
        }
        editor->B_Grava->click();
        editor->Grava1->trigger();
        // Either save may already have closed the dialog, so "Sair" is clicked only while it is
        // still visible.
        if (f.isVisible()) editor->B_Sair->click();
        f.hide();
    }

    /// Runs one step of the walk on the shown detail form; the dialogs it opens are tried.
    void passo(TF_ApuracaoPISCOFINSDetalhe& d, const std::function<void()>& acao) {
        // Queues the same driver eight times, since one step can open several dialogs: the credit
        // step alone clicks four labels.
        modais.drivers.assign(8, [this](QDialog& f) {
            dialogoHostil(f);
            return int(QDialog::Rejected);
        });
        d.activateWindow();
        acao();
        // Pending events run while the drivers are still queued, so a dialog opened by a delayed
        // event is handled too. Unused drivers are then dropped and do not leak into the next
        // step.
        QApplication::processEvents();
        modais.drivers.clear();
    }
};

// One step of the walk; the name goes into the failure trace. Most steps expect nothing
// themselves, as the comparison of the whole database at the end is what judges them.
struct Passo {
    const char* nome;
    std::function<void(Passeio&, TF_ApuracaoPISCOFINSDetalhe&)> acao;
};

// Each list's grid is brought to the front before the action, because the keys and mouse clicks
// sent by the steps need a visible grid.
void cadaLista(TF_ApuracaoPISCOFINSDetalhe& d, const std::function<void(lancamentos::Lista&)>& f) {
    for (const auto& l : d.listasLancamentos().todas()) {
        traz(l->controles().grid);
        f(*l);
    }
}

// The steps run in this order on the same open form, once for each month. What the first one types
// is still there when the last one tries to save, so moving the save forward would leave it less
// to write.
const Passo kPassos[] = {
    {"header and parameters typed",
     [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         traz(d.DBEdit1);
         digita(d.DBEdit1, QStringLiteral("XYZ"));
         traz(d.dbeContador);
         digita(d.dbeContador, QStringLiteral("Outro Contador"));
         if (d.cbxUtilizarMetodos->isEnabled()) d.cbxUtilizarMetodos->click();
         d.dbeEscritorioContador->setFocus();
         QTest::keyClick(d.dbeEscritorioContador, Qt::Key_F3);
     }},
    {"every list shown and scrolled offers nothing that writes",
     [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         for (QWidget* pagina : {d.TabSheet2, d.tbsCreditos, d.TabSheet6, d.tbsParametros})
             d.PageControl1->setCurrentWidget(pagina);
         cadaLista(d, [](lancamentos::Lista& l) {
             // Going to the last row, back to the first and one down makes the code that reacts to
             // a change of row run. Buttons that it wrongly enabled again would be caught by the
             // expectations below.
             if (!l.dados().isEmpty()) {
                 l.dados().last();
                 l.dados().first();
                 l.controles().grid->setFocus();
                 QTest::keyClick(l.controles().grid, Qt::Key_Down);
             }
             const ListaLancamentos& c = l.controles();
             const std::string nome = c.grid->objectName().toStdString();
             for (QToolButton* b : {c.add, c.mod, c.exc}) EXPECT_FALSE(b->isEnabled()) << nome;
             for (QAction* a : {c.miAdd, c.miMod, c.miExc}) EXPECT_FALSE(a->isEnabled()) << nome;
         });
     }},
    {"list buttons", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         cadaLista(d, [](lancamentos::Lista& l) {
             // Qt ignores click() on a disabled button, so this acts only where a button was left
             // enabled. The popup items and the keys are separate ways to the same commands and
             // have their own steps.
             for (QToolButton* b : {l.controles().add, l.controles().mod, l.controles().exc}) b->click();
         });
     }},
    {"list popup items", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         cadaLista(d, [](lancamentos::Lista& l) {
             for (QAction* a : {l.controles().miAdd, l.controles().miMod, l.controles().miExc}) a->trigger();
         });
     }},
    {"list keys and double click", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         cadaLista(d, [](lancamentos::Lista& l) {
             TDBGrid* g = l.controles().grid;
             g->setFocus();
             // The keys go straight to the grid, so these paths are tried whatever the state of
             // the buttons.
             QTest::keyClick(g, Qt::Key_Insert);
             QTest::keyClick(g, Qt::Key_Return);
             QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
             duploClique(g);
         });
     }},
    {"check cells and bulk buttons of the document grids",
     [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         d.PageControl1->setCurrentWidget(d.TabSheet2);
         traz(d.TSNotasSaidas);
         // The grid is looked up by its object name; renaming it in the form makes findChild
         // return null, and this step then breaks.
         marcaConferido(d.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1"), d.Q_NotasSaida);
         for (QToolButton* b : {d.paginaContribuicao().B_SelecionarTodos_NFS, d.paginaContribuicao().B_DesmarcarTodos_NFS,
                                d.paginaContribuicao().B_InverterSelecao_NFS})
             b->click();
         d.PageControl1->setCurrentWidget(d.tbsCreditos);
         traz(d.TSNotasEntrada);
         marcaConferido(d.TSNotasEntrada->findChild<TDBGrid*>("cxGrid5DBBandedTableView1"), d.Q_NotasEntrada);
         for (QToolButton* b : {d.paginaCreditos().B_SelecionarTodos_NFE, d.paginaCreditos().B_DesmarcarTodos_NFE,
                                d.paginaCreditos().B_InverterSelecao_NFE})
             b->click();
     }},
    {"credit dialogs", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         d.PageControl1->setCurrentWidget(d.TabSheet6);
         for (QLabel* l : {d.lblDetalhesCreditoAtualPis, d.lblDetalhesCreditoAnteriorPis, d.lblDetalhesCreditoAtualCofins,
                           d.lblDetalhesCreditoAnteriorCofins})
             Tela::clica(l);
     }},
    {"run, close or reopen, EFD file", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         d.PageControl1->setCurrentWidget(d.TabSheet6);
         d.b_Apurar->click();
         d.b_fechamento->click();
         // The file goes to the temporary folder. Only the database is compared afterwards, so
         // whether the file was written is not judged here.
         d.edtCaminhoEFD->setText(QDir::temp().filePath(QStringLiteral("consulta-efd.txt")));
         d.b_GerarArquivo->click();
     }},
    {"save, new record and their keys", [](Passeio&, TF_ApuracaoPISCOFINSDetalhe& d) {
         traz(d.DBEdit1);
         d.DBEdit1->setFocus();
         // Saving and creating are each tried three ways: by key, by menu action and by button.
         QTest::keyClick(d.DBEdit1, Qt::Key_S, Qt::ControlModifier);
         QTest::keyClick(d.DBEdit1, Qt::Key_Insert);
         d.Grava1->trigger();
         d.Novo1->trigger();
         d.B_Novo->click();
         d.B_Grava->click();
     }},
};

TEST(SomenteLeitura, TheReadOnlyUserChangesNoRowThroughAnyControlOfTheDetailForm) {
    Passeio t;
    // Taken after the constructor, so the accountant's stored use counts as part of the state that
    // must survive.
    const QStringList antes = banco(*t.erp.conn);
    // An open month already run (with its credit dialogs), an open month with rows in every list, a closed one.
    for (const QString inicio : {QStringLiteral("2026-10-01"), QStringLiteral("2026-11-01"), QStringLiteral("2026-09-01")}) {
        t.posiciona(inicio);
        bool fechou = false;
        // This only registers the walk; it runs when B_Altera is clicked below and opens the form.
        // If the form never opened, fechou would stay false and the test would fail instead of
        // passing untested.
        t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
            EXPECT_TRUE(d.NO_Update);
            for (const Passo& p : kPassos) {
                SCOPED_TRACE(inicio.toStdString() + ": " + p.nome);
                t.passo(d, [&] { p.acao(t, d); });
            }
            // Leaving asks nothing.
            const qsizetype perguntas = t.perguntas.size();
            d.B_Sair->click();
            fechou = !d.isVisible();
            EXPECT_EQ(t.perguntas.size(), perguntas);
        });
        t.lista->B_Altera->click();
        EXPECT_TRUE(fechou) << inicio.toStdString();
        EXPECT_FALSE(t.apuracoes().updatesPending()) << "what was typed is discarded";
        EXPECT_NE(t.apuracoes()["DESCRICAO"].asString(), "XYZ");
    }
    // The list's own delete.
    t.posiciona("2026-11-01");
    t.lista->B_Exclui->click();
    t.lista->Exclui1->trigger();

    const QStringList depois = banco(*t.erp.conn);
    // The two loops below only ask whether a line exists on the other side, so they miss a lost
    // duplicate: with two equal rows before and one after, neither reports anything, but the sizes
    // 2 and 1 differ.
    EXPECT_EQ(antes.size(), depois.size());
    QStringList diferentes;
    for (const QString& l : depois)
        if (!antes.contains(l)) diferentes << l;
    // Lost rows are marked with "- " and new ones are not, so a changed row shows up twice: its
    // new text plain and its old text with the mark.
    for (const QString& l : antes)
        if (!depois.contains(l)) diferentes << "- " + l;
    EXPECT_TRUE(diferentes.isEmpty()) << diferentes.join('\n').toStdString();
    // "Sair" of every record dialog that opened could be clicked; the credit dialogs opened.
    bool credito = false;
    for (const auto& [nome, sair] : t.dialogos) {
        credito = credito || nome == "F_ApuracaoPISCOFINSDetalheResultadoApuracao";
        EXPECT_TRUE(sair) << nome.toStdString();
    }
    // Without this the loop above would also pass if no credit dialog had ever opened.
    EXPECT_TRUE(credito);
}

// The wholesaler's March 2020, reopened, before a user without the delete right: the list offers no delete, and
// neither its menu item nor the record editor's deletion takes the month or the uses it recorded.
TEST(SemDireitoDeExcluir, TheAssessmentAndTheUsesItRecordedStay) {
    testing_assessment::ListaApuracao t(QStringLiteral("CONSULTA"));
    // The user needs a link to company 11 before it can be chosen, which is also why the company
    // query is closed and opened again below.
    t.erp.conn->exec("INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('CONSULTA', 11)");
    // Clearing the closing user and date reopens the month, so that the refusal comes from the
    // missing right and not from the month being closed.
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
                     "WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = '2020-03-01'");
    t.lista->Q_Empresa.close();
    t.lista->Q_Empresa.open();
    ASSERT_TRUE(t.lista->DBLookupComboBox1->chooseKey(db::Value(11)));
    t.posiciona("2020-03-01");
    const QStringList antes = banco(*t.erp.conn);
    EXPECT_FALSE(t.lista->B_Exclui->isEnabled());
    EXPECT_FALSE(t.lista->Exclui1->isEnabled());
    // Yes is ready for each of the three attempts, so a question could not be what stops a
    // deletion.
    t.mensagens.answers.assign(3, ui::MsgResult::Yes);
    t.lista->B_Exclui->click();
    t.lista->Exclui1->trigger();
    // Calls the deletion directly, past the disabled controls of the list, to show that the right
    // is checked there as well.
    t.detalhe().ExcluiRegistro(t.apuracoes(), false, ui::MsgResult::Yes);
    EXPECT_EQ(banco(*t.erp.conn), antes);
    EXPECT_TRUE(t.iniciosDaLista().contains("2020-03-01"));
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
}

TEST(SemDireitoDeExcluir, TheEntryListsKeepTheirRowsAndOfferNoDelete) {
    Tela t;
    // Only the delete right is taken away. The snapshot follows this update, so the change itself
    // does not count as a difference.
    t.exec("UPDATE USUARIO_PERMISSAO SET NO_DELETE = 1 WHERE USUARIO = 'DEMO'");
    const QStringList antes = banco(*t.erp.conn);
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.mensagens.answers.assign(20, ui::MsgResult::Yes);
        cadaLista(d, [&](lancamentos::Lista& l) {
            const ListaLancamentos& c = l.controles();
            const std::string nome = c.grid->objectName().toStdString();
            // An empty list could have its delete disabled merely for lack of a row. A failure
            // here leaves only this list's function, and the remaining lists are still tried.
            ASSERT_FALSE(l.dados().isEmpty()) << nome;
            l.dados().first();
            EXPECT_TRUE(c.add->isEnabled()) << nome << ": the update right is there";
            EXPECT_FALSE(c.exc->isEnabled()) << nome;
            EXPECT_FALSE(c.miExc->isEnabled()) << nome;
            c.grid->setFocus();
            QTest::keyClick(c.grid, Qt::Key_Delete, Qt::ControlModifier);
            c.exc->click();
            c.miExc->trigger();
        });
    });
    t.lista->B_Altera->click();
    EXPECT_EQ(banco(*t.erp.conn), antes);
    // The confirmation must not even appear: the deletion has to be refused before the user is
    // asked.
    EXPECT_FALSE(t.mensagens.texts().contains(QStringLiteral("Deseja excluir registro?")));
}

} // namespace
