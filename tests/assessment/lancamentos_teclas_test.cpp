// The keys of the entry lists, pressed on the shown detail form as the keyboard does: Ins adds, Enter modifies,
// Ctrl+Del deletes and a double click modifies, each only while its button is enabled (open period, a row the
// user may change).
#include "assessment/listas/lista_lancamentos.h"
#include "forms/base/db_controls.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using testing_assessment::ListaApuracao;

namespace {

/// Brings the pages that hold `w` to the front, so that it is visible and can take the focus.
void traz(QWidget* w) {
    for (QWidget* filho = w; filho && filho->parentWidget(); filho = filho->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(filho->parentWidget())) pilha->setCurrentWidget(filho);
}

/// What one key or click did: the forms it opened and the messages it showed.
struct Efeito {
    std::vector<QString> abertos;
    QStringList mensagens;
    bool operator==(const Efeito&) const = default;
    friend void PrintTo(const Efeito& e, std::ostream* os) {
        *os << "opened {";
        for (const QString& a : e.abertos) *os << a.toStdString() << ' ';
        *os << "} messages {" << e.mensagens.join('|').toStdString() << '}';
    }
};

struct Teclas {
    ListaApuracao& t;
    TF_ApuracaoPISCOFINSDetalhe& d;
    TDBGrid* grid;

    Efeito aperta(const std::function<void()>& acao) {
        const std::size_t abertos = t.modais.opened.size(), mensagens = t.mensagens.shown.size();
        // A dialog that opens is left at once, as Esc would.
        t.modais.drivers.assign(1, [](QDialog& f) {
            f.hide();
            return int(QDialog::Rejected);
        });
        // The detail form is the active window again once a dialog is gone.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        grid->setFocus();
        acao();
        t.modais.drivers.clear();
        QApplication::processEvents();
        Efeito e;
        e.abertos.assign(t.modais.opened.begin() + long(abertos), t.modais.opened.end());
        e.mensagens = t.mensagens.texts().mid(int(mensagens));
        return e;
    }
    Efeito tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return aperta([&] { QTest::keyClick(grid, Qt::Key(key), mods); });
    }
    /// Double clicks the current row in its first shown column.
    Efeito duploClique() {
        const int linha = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        const QModelIndex i = grid->model()->index(linha, grid->horizontalHeader()->logicalIndex(0));
        grid->scrollTo(i);
        const QPoint ponto = grid->visualRect(i).center();
        // As the mouse does: a click, then the second press arrives as the double click.
        return aperta([&] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, ponto);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, ponto);
        });
    }
};

/// Shows the detail form of the assessment that starts on `inicio` as the active window and runs `passos` on it.
void noDetalheAtivo(ListaApuracao& t, const QString& inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    t.posiciona(inicio);
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        passos(d);
    });
    t.lista->B_Altera->click();
}

TEST(TeclasDasListas, OnAnOpenPeriodEachKeyRunsItsActionThroughTheListsDialog) {
    ListaApuracao t;
    noDetalheAtivo(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const auto& lista : d.listasLancamentos().todas()) {
            ListaLancamentos& l = lista->controles();
            const QString nome = l.grid->objectName();
            const QString dialogo = lista->dialogo()->objectName();
            traz(l.grid);
            ASSERT_FALSE(lista->dados().isEmpty()) << nome.toStdString() << ": the demo month has rows in every list";
            lista->dados().first();
            Teclas k{t, d, l.grid};
            EXPECT_EQ(k.tecla(Qt::Key_Insert), (Efeito{{dialogo}, {}})) << nome.toStdString() << " Ins";
            EXPECT_EQ(k.tecla(Qt::Key_Return), (Efeito{{dialogo}, {}})) << nome.toStdString() << " Enter";
            EXPECT_EQ(k.duploClique(), (Efeito{{dialogo}, {}})) << nome.toStdString() << " double click";
            // The deletion asks first; the scripted answer is No.
            EXPECT_EQ(k.tecla(Qt::Key_Delete, Qt::ControlModifier),
                      (Efeito{{}, {QStringLiteral("Deseja excluir registro?")}}))
                << nome.toStdString() << " Ctrl+Del";
            // Ins on a list is the list's: the assessment itself is not put into insert mode.
            EXPECT_NE(t.apuracoes().state(), db::Dataset::State::Insert) << nome.toStdString();
        }
    });
    EXPECT_EQ(t.modais.opened.front(), "F_ApuracaoPISCOFINSDetalhe");
}

TEST(TeclasDasListas, OnAClosedPeriodNoKeyDoesAnything) {
    ListaApuracao t;
    noDetalheAtivo(t, "2026-09-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const auto& lista : d.listasLancamentos().todas()) {
            ListaLancamentos& l = lista->controles();
            const std::string nome = l.grid->objectName().toStdString();
            traz(l.grid);
            Teclas k{t, d, l.grid};
            EXPECT_EQ(k.tecla(Qt::Key_Insert), Efeito{}) << nome << " Ins";
            EXPECT_EQ(k.tecla(Qt::Key_Return), Efeito{}) << nome << " Enter";
            EXPECT_EQ(k.tecla(Qt::Key_Delete, Qt::ControlModifier), Efeito{}) << nome << " Ctrl+Del";
            if (!lista->dados().isEmpty()) EXPECT_EQ(k.duploClique(), Efeito{}) << nome << " double click";
            EXPECT_NE(t.apuracoes().state(), db::Dataset::State::Insert) << nome;
        }
    });
}

TEST(TeclasDasListas, OnAnAutomaticRowOnlyInsStillWorks) {
    ListaApuracao t;
    // A return of the cumulative regime gives the contribution adjustments an automatic row.
    t.devolucaoCumulativaDeNovembro();
    noDetalheAtivo(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        lancamentos::Lista& lista = d.listasLancamentos().ajustesContribuicao();
        TDBGrid* grid = lista.controles().grid;
        traz(grid);
        ASSERT_TRUE(lista.dados().locate("TIPO", db::Value("A")));
        const QString dialogo = lista.dialogo()->objectName();
        Teclas k{t, d, grid};
        EXPECT_EQ(k.tecla(Qt::Key_Return), Efeito{});
        EXPECT_EQ(k.tecla(Qt::Key_Delete, Qt::ControlModifier), Efeito{});
        ASSERT_TRUE(lista.dados().locate("TIPO", db::Value("A")));
        EXPECT_EQ(k.duploClique(), Efeito{});
        EXPECT_EQ(k.tecla(Qt::Key_Insert), (Efeito{{dialogo}, {}}));
    });
}

} // namespace
