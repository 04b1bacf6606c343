// The host's side of the database-lock test, as a process of its own: it holds the database given as its
// argument in a session, opens the assessment of October 2026 and its closing page, chooses the EFD file with
// "..." (the dialog lists the current folder, the database's, until it has read every file's type), says
// "DIALOGO" and waits for "GRAVA" on its input; then saves a new description through the form, says "GRAVADO"
// and waits to be killed.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "erpdb/erpdb.h"
#include "forms/base/db_controls.h"
#include "platform/db/database.h"
#include "tests/support/ui_script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <iostream>
#include <string>

namespace {

void diz(const char* texto) { std::cout << texto << std::endl; }

void espera(const std::string& texto) {
    std::string linha;
    while (std::getline(std::cin, linha))
        if (linha == texto) return;
    std::exit(3);
}

/// Shows the dialog until its folder is listed with the type of every file in it.
void listaComOsTipos(QFileDialog& dialogo) {
    dialogo.show();
    dialogo.selectNameFilter(QStringLiteral("Todos (*.*)"));  // as the user does to see every file
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    if (!modelo) std::exit(4);
    const QString pasta = QDir::currentPath();
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex raiz = modelo->index(pasta);
        if (modelo->canFetchMore(raiz)) modelo->fetchMore(raiz);
        int arquivos = 0, comTipo = 0;
        for (int i = 0; i < modelo->rowCount(raiz); ++i) {
            const QModelIndex item = modelo->index(i, 0, raiz);
            if (modelo->isDir(item)) continue;
            ++arquivos;
            if (!modelo->type(item).isEmpty()) ++comTipo;
        }
        if (arquivos >= 3 && comTipo == arquivos) return;  // the database and its two write-ahead files
    }
    // Not listed in time: what the dialog shows, for the test's report.
    const QModelIndex raiz = modelo->index(pasta);
    for (int i = 0; i < modelo->rowCount(raiz); ++i)
        std::cerr << modelo->fileName(modelo->index(i, 0, raiz)).toStdString() << " ["
                  << modelo->type(modelo->index(i, 0, raiz)).toStdString() << "]" << std::endl;
    std::exit(5);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    std::unique_ptr<db::Connection> conn = erpdb::open(QString::fromLocal8Bit(argv[1]), QStringLiteral("DEMO"));
    conn->setSessionValue("EMPRESA", db::Value(std::int64_t(1)));
    db::Database database(QStringLiteral("Data_Base"));
    database.attach(conn.get());
    testing_ui::ScriptedMessages mensagens;
    testing_ui::ScriptedModals modais;
    TF_ApuracaoPisCofins lista;
    lista.show();
    if (!lista.MainTable->locate("DATA_INICIAL", db::Value(QDate(2026, 10, 1)))) return 6;
    modais.drivers.push_back([&](QDialog& form) {
        form.show();
        TF_ApuracaoPISCOFINSDetalhe& d = lista.detalhe();
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        modais.drivers.push_back([](QDialog& f) {
            listaComOsTipos(static_cast<QFileDialog&>(f));
            f.hide();
            return int(QDialog::Rejected);
        });
        d.SpeedButton2->click();
        diz("DIALOGO");
        espera("GRAVA");
        d.DBEdit1->setText(QStringLiteral("Gravada depois do diálogo"));
        d.DBEdit1->writeToField();
        d.B_Grava->click();
        diz(mensagens.shown.empty() ? "GRAVADO" : "RECUSADO");
        espera("FIM");
        return int(QDialog::Accepted);
    });
    lista.B_Altera->click();
    return 0;
}
