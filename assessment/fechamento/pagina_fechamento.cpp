/*
 * Drives the closing tab of the assessment detail form: it wires the form's buttons and labels,
 * keeps the period's result query in step with the record, closes and reopens the period, and
 * launches the EFD file and the printed report. The handlers work on the form's current record and
 * share its Q_Resumo, which is read again wherever the figures must be current. For the file,
 * control runs from the checks in b_GerarArquivoClick through gerarArquivoEFD to the writer, which
 * calls back registraGeracaoEfd to stamp the record. Saving takes the record out of edit, so
 * closing and file generation put it back at the end.
 */
#include "assessment/fechamento/pagina_fechamento.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/fechamento/documentos_inconsistentes_form.h"
#include "assessment/fechamento/fechamento_apuracao.h"
#include "assessment/fechamento/lancamento_efd.h"
#include "assessment/fechamento/relatorio_apuracao.h"
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/gravacao_registro.h"
#include "forms/base/grid_export.h"
#include "forms/base/preview_form.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <memory>

namespace {

// Lets callers leave a pending edit or insert as it is and call edit() on a record that is merely
// being browsed.
bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

/// Clicks on a label ("Detalhes" links): runs the handler on a left-button release over an enabled label.
class CliqueRotulo : public QObject {
public:
    // The label is the parent, so Qt deletes the filter with it; that is why the constructor of
    // the page can create these without keeping a pointer.
    CliqueRotulo(QLabel* rotulo, std::function<void()> acao) : QObject(rotulo), acao_(std::move(acao)) {
        rotulo->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The type test has to come first: the cast to QMouseEvent is valid for mouse events and
        // would misread another kind. The cast of o to QWidget holds because the filter is
        // installed on a QLabel.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            static_cast<QWidget*>(o)->isEnabled()) {
            ui::guarded(acao_);
            // Returning true consumes the release, so the label does not process it as well.
            return true;
        }
        return false;
    }

private:
    std::function<void()> acao_;
};

// The button belongs to the page widget. On a page without a layout it is created but not placed,
// so its position would have to be set elsewhere.
QToolButton* botaoExportar(QWidget* pagina, const char* nome) {
    auto* b = new QToolButton(pagina);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("Exportar"));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (pagina->layout()) pagina->layout()->addWidget(b);
    return b;
}

} // namespace

PaginaFechamento::PaginaFechamento(TF_ApuracaoPISCOFINSDetalhe& form) : QObject(&form), form_(form) {
    setObjectName("PaginaFechamento");
    db::Query& resumo = form_.Q_Resumo;
    resumo.setSql(apuracao::sqlResumo());
    // Q_ResumoBeforeOpen and Q_ResumoAfterOpen: the regime of the record, then the display formats.
    resumo.beforeOpen = [this](db::Dataset& ds) {
        // Runs at each opening of Q_Resumo, so the bound regime follows the record on screen. With
        // no record open the parameter keeps its earlier value. The downcast holds because this
        // hook is set on a db::Query.
        if (form_.MainTable && form_.MainTable->active())
            static_cast<db::Query&>(ds).bind("CODIGO_INCIDENCIA_TRIBUTARIA",
                                             registro()["CODIGO_INCIDENCIA_TRIBUTARIA"].value());
    };
    resumo.afterOpen = [](db::Dataset& ds) { apuracao::formataResumo(ds); };

    // The generic parameter pack swallows the checked flag that clicked carries, so the handlers
    // can be plain methods without arguments.
    auto liga = [this](QToolButton* b, void (PaginaFechamento::*handler)()) {
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, handler](auto&&...) { (this->*handler)(); });
    };
    // Closing, reopening and the file (its stamp and stored copy) write: a read-only run does none of them.
    auto ligaGravando = [this](QToolButton* b, void (PaginaFechamento::*handler)()) {
        // exigeAlteracao stands before the handler so that an exception from it leaves the handler
        // unrun. A new button whose handler writes belongs with this helper, not with liga.
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, handler](auto&&...) {
            form_.exigeAlteracao();
            (this->*handler)();
        });
    };
    ligaGravando(form_.b_fechamento, &PaginaFechamento::b_fechamentoClick);
    liga(form_.SpeedButton2, &PaginaFechamento::SpeedButton2Click);
    ligaGravando(form_.b_GerarArquivo, &PaginaFechamento::b_GerarArquivoClick);
    liga(form_.b_ImprimirApuracao, &PaginaFechamento::B_ImprimirApuracaoClick);
    liga(form_.btnVisualizarDocInconsistencias, &PaginaFechamento::btnVisualizarDocInconsistenciasClick);
    // F3 in the path edit chooses the file.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), form_.edtCaminhoEFD, nullptr, nullptr, Qt::WidgetShortcut);
    // Going through click() gives F3 the same guarded path as the button, and a disabled button
    // ignores it. The shortcut has widget scope, so it fires while the path edit has the focus.
    ui::connectGuarded(f3, &QShortcut::activated, this, [this] { form_.SpeedButton2->click(); });

    new CliqueRotulo(form_.lblDetalhesCreditoAtualPis, [this] { detalhesCredito(3, 1); });
    new CliqueRotulo(form_.lblDetalhesCreditoAnteriorPis, [this] { detalhesCredito(3, 0); });
    new CliqueRotulo(form_.lblDetalhesCreditoAtualCofins, [this] { detalhesCredito(4, 1); });
    new CliqueRotulo(form_.lblDetalhesCreditoAnteriorCofins, [this] { detalhesCredito(4, 0); });

    // These two buttons are created here and not by the form, so they must exist before liga
    // connects them.
    btnExportaExcel = botaoExportar(form_.TSNotasSaidas, "btnExportaExcel");
    B_ExportaNotaEntrada = botaoExportar(form_.TSNotasEntrada, "B_ExportaNotaEntrada");
    liga(btnExportaExcel, &PaginaFechamento::btnExportaExcelClick);
    liga(B_ExportaNotaEntrada, &PaginaFechamento::B_ExportaNotaEntradaClick);
}

// Looks the table up at each call instead of keeping a reference, so a handler gets the table the
// form has at that moment, or an error in place of a null dereference.
db::Dataset& PaginaFechamento::registro() {
    if (!form_.MainTable) throw core::Error(QStringLiteral("Nenhuma apuração aberta."));
    return *form_.MainTable;
}

// ---------------------------------------------------------------------------------------------- result

void PaginaFechamento::carregarFechamento() {
    db::Dataset& t = registro();
    db::Query& q = form_.Q_Resumo;
    // The result counts as loaded when it is open for browsing and its DATA_INICIAL parameter
    // equals the record's start. Figures recalculated for the same start are not noticed here;
    // recarregarResultado is the way to force a new read.
    const db::Param* inicio = q.params().find(QStringLiteral("DATA_INICIAL"));
    if (q.active() && q.state() == db::Dataset::State::Browse && inicio &&
        inicio->value.toDate() == t["DATA_INICIAL"].asDate())
        return;
    // A period without an assessment date has no result, so the query is closed rather than left
    // showing the figures of the record seen before.
    if (t["DATA_APURACAO"].isNull()) {
        q.close();
        return;
    }
    apuracao::abreResumo(q, t);
}

// ---------------------------------------------------------------------------------------------- closing

void PaginaFechamento::recarregarResultado() {
    // Has no shortcut for a result already open, unlike carregarFechamento, so it suits the moment
    // after a recalculation.
    db::Dataset& t = registro();
    if (t["DATA_APURACAO"].isNull()) form_.Q_Resumo.close();
    else apuracao::abreResumo(form_.Q_Resumo, t);
}

void PaginaFechamento::b_fechamentoClick() {
    form_.cxDBDateEdit1Exit();
    db::Dataset& t = registro();
    // The direction is taken once, before anything is changed: no closing date means this click
    // closes. The stamps below alter that very field, so testing it again afterwards would give
    // the opposite answer for the caption.
    const bool fechando = t["DATA_FECHAMENTO"].isNull();
    AcaoNoRegistro(t, [&] {
        if (!emEdicao(t)) t.edit();
        // The checks read the database inside the transaction that writes: a closing or reopening of another
        // period, or a change of this one, by another session cannot slip in between.
        GravaEmTransacao(
            t,
            [&] {
                t.checkRecord();
                QString recusa;
                if (fechando) {
                    // The totals are read again: the figures shown may be older than the last run.
                    if (!t["DATA_APURACAO"].isNull()) apuracao::abreResumo(form_.Q_Resumo, t);
                    // For a period never assessed the query is passed on without a new read, and
                    // the refusal rule has to judge that from the record.
                    recusa = apuracao::recusaFechamento(t, &form_.Q_Resumo);
                } else {
                    recusa = apuracao::recusaReabertura(t);
                }
                // Thrown before the stamps are set and before Grava, so a refused click changes
                // neither closing field.
                if (!recusa.isEmpty()) throw GravacaoRecusada(recusa);
                if (fechando) {
                    // User and date go together: closing sets both and reopening clears both. The
                    // date decides whether the period is closed; the user is printed in the report
                    // header.
                    t["USUARIO_FECHAMENTO"].setValue(UsuarioBanco());
                    t["DATA_FECHAMENTO"].setValue(db::Value(DataHoraServidor()));
                } else {
                    t["USUARIO_FECHAMENTO"].clear();
                    t["DATA_FECHAMENTO"].clear();
                }
                form_.Grava();
            },
            {}, &form_);
    });
    // The caption names the next action, not the state: after a closing it offers Reabrir. An
    // exception that leaves the block above skips this line and the old caption stays.
    form_.b_fechamento->setText(fechando ? QStringLiteral("&Reabrir") : QStringLiteral("&Fechar"));
    t.edit();
    form_.atualizarControlesFechamento();
}

void PaginaFechamento::detalhesCredito(int imposto, int tipoPeriodo) {
    db::Dataset& t = registro();
    // The links do nothing on a closed period, whose credits must stay as they were closed, nor on
    // one that has not been assessed.
    if (!t["DATA_FECHAMENTO"].isNull() || t["DATA_APURACAO"].isNull()) return;
    // One dialog per click, owned by the detail form and freed when it closes.
    std::unique_ptr<TF_ApuracaoPISCOFINSDetalheResultadoApuracao> dialogo(
        new TF_ApuracaoPISCOFINSDetalheResultadoApuracao(&form_));
    F_ApuracaoPISCOFINSDetalheResultadoApuracao = dialogo.get();
    dialogo->abre(imposto, tipoPeriodo, t);
    ui::execModal(*dialogo);
    // Destroyed before the result is read again, so the dialog is gone when Q_Resumo changes.
    // Deleting it also takes it off the form's list of children, so the two owners do not both
    // free it.
    dialogo.reset();
    // Read again however the dialog was left, since its return value is not looked at.
    apuracao::abreResumo(form_.Q_Resumo, t);
}

// ---------------------------------------------------------------------------------------------- EFD file

void PaginaFechamento::SpeedButton2Click() {
    QFileDialog dialogo(&form_, QStringLiteral("Salvar em"));
    dialogo.setObjectName("SaveDialog1");
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // setOptions replaces the whole set of options. Qt's question before overwriting a file stays
    // on, because the flag that turns it off is not among them.
    dialogo.setOptions(QFileDialog::DontUseNativeDialog);
    dialogo.setDefaultSuffix(QStringLiteral("TXT"));
    dialogo.setNameFilters({QStringLiteral("Arquivo Texto (*.txt *.TXT)"), QStringLiteral("Todos (*.*)")});
    // The text of the edit comes first, as it may hold a date not yet saved to the record. Blank
    // or unfinished text does not parse, and then the record's start date is used.
    const QDate inicio = QDate::fromString(form_.cxDBDateEdit1->text(), QStringLiteral("dd/MM/yyyy"));
    dialogo.selectFile(apuracao::nomeArquivoEfd(inicio.isValid() ? inicio : registro()["DATA_INICIAL"].asDate()));
    // Cancelling leaves the path already in the edit untouched.
    if (ui::execModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    form_.edtCaminhoEFD->setText(dialogo.selectedFiles().first());
}

// All checks come before the first write, so a refusal leaves the record and the disk as they
// were. Their order matters for the last ones: the revenue codes are looked up after both ids are
// known to be filled.
void PaginaFechamento::b_GerarArquivoClick() {
    db::Dataset& t = registro();
    if (apuracao::existemInconsistencias(t, true)) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Não é possível gerar o arquivo EFD. O período possui Notas \"Em Digitação\" e "
                                       "\"Em Processamento\" ! Favor verificar as notas com problema, apurar e tentar "
                                       "novamente!"));
        return;
    }
    if (t["DATA_FECHAMENTO"].isNull()) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Atenção! Para gerar o Arquivo EFD é necessário que a Apuração PIS/COFINS para "
                                       "este período esteja Fechada! Por favor, verifique! "));
        core::abort();
    }
    // The question is asked when such documents exist, and any answer but Yes, closing the box
    // included, stops the run.
    if (apuracao::existemNotasContingencia(t) &&
        ui::showMessage(ui::MsgKind::YesNo, QStringLiteral("Encontramos notas em Contingência no período não "
                                                           "autorizadas! Deseja continuar? ")) != ui::MsgResult::Yes)
        core::abort();
    if (form_.edtCaminhoEFD->text().trimmed().isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Por favor especifique o caminho do arquivo antes de continuar."));
        core::abort();
    }
    // Decided by the start of the period: one starting on 01/03/2014 skips both code checks, one
    // starting on 01/04/2014 must pass them.
    if (t["DATA_INICIAL"].asDate() >= QDate(2014, 4, 1)) {
        const char* campos[][2] = {{"ID_CODIGO_RECEITA_PIS", "PIS"}, {"ID_CODIGO_RECEITA_COFINS", "COFINS"}};
        for (const auto& c : campos)
            if (t[QLatin1String(c[0])].isNull()) {
                ui::showMessage(ui::MsgKind::Information,
                                QStringLiteral("O campo Código Receita %1, nos parametros da Apuração é de preenchimento "
                                               "obrigatório a partir do período de apuração abril de 2014.")
                                    .arg(QLatin1String(c[1])));
                core::abort();
            }
        // M205/M605 carry the debit code of the DCTF: six digits (6912 is the payment slip's code, 691201 the DCTF's).
        for (const auto& c : campos) {
            // An id that matches no row gives an empty code, which fails the six-digit test too
            // and appears as "" in the message.
            const QString codigo = apuracao::codigoReceita(t[QLatin1String(c[0])].value());
            if (apuracao::codigoReceitaDctf(codigo)) continue;
            ui::showMessage(ui::MsgKind::Information,
                            QStringLiteral("O Código Receita %1 \"%2\", nos parametros da Apuração, não é um código de "
                                           "débito da DCTF: informe o código de seis dígitos (por exemplo, %3).")
                                .arg(QLatin1String(c[1]), codigo,
                                     QLatin1String(c[1]) == QLatin1String("PIS") ? QStringLiteral("691201")
                                                                                : QStringLiteral("585601")));
            core::abort();
        }
    }
    AcaoNoRegistro(t, [&] {
        // The pending edit is saved, and the period checked against the database: the file is written from the
        // period as this screen shows it, and from its result as it is now.
        if (!emEdicao(t)) t.edit();
        // Saving comes before the result is read, so the totals handed to the writer belong to the
        // stored period and not to an edit still pending.
        form_.Grava();
        apuracao::abreResumo(form_.Q_Resumo, t);
        // Whether the file carries documents follows the period's data, whichever pages were opened.
        const bool saida = apuracao::periodoTemNotasSaida(t), entrada = apuracao::periodoTemNotasEntrada(t);
        // The two flags were already taken from the database, so closing the lists takes nothing
        // away from the writer.
        form_.Q_NotasSaida.close();
        form_.Q_NotasEntrada.close();
        gerarArquivoEFD(saida, entrada);
    });
    t.edit();
}

// Called by the writer through fRegistraGeracao while GerarArquivo runs, not directly by this
// page.
void PaginaFechamento::registraGeracaoEfd() {
    db::Dataset& t = registro();
    // The stamp meets the record as it was read: a reopening or a deletion by another session while the file was
    // written refuses it. It is written in the writer's transaction, with the stored copy of the file.
    t.edit();
    t["USUARIO_GERACAO_EFD"].setValue(UsuarioBanco());
    t["DATA_GERACAO_EFD"].setValue(db::Value(DataHoraServidor()));
    // Handles just the case where the record changed in the meantime: the user is told that the
    // file exists without a stamp. The exception then goes on unchanged, so the writer learns that
    // the stamp failed; swallowing it would let the writer carry on as if it had been saved.
    try {
        form_.Grava();
    } catch (const RegistroRecarregado&) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("O arquivo %1 foi escrito a partir da apuração como esta tela a mostrava, "
                                       "mas a geração não foi registrada. Confira a apuração e gere o arquivo "
                                       "novamente.")
                            .arg(form_.edtCaminhoEFD->text()));
        throw;
    }
}

void PaginaFechamento::gerarArquivoEFD(bool notasSaida, bool notasEntrada) {
    db::Dataset& t = registro();
    std::unique_ptr<TF_ExportacaoEFDContribuicoes> w = apuracao::criaEscritorEfd(t["VERSAO_EFD"].asString());
    // The two flags are adjacent booleans filled by position, outgoing first. Swapping them would
    // still compile and would exchange the document kinds in the file.
    apuracao::preencheEscritor(*w, t, form_.Q_Resumo, {notasSaida, notasEntrada, form_.edtCaminhoEFD->text()});
    // Must be set before GerarArquivo, which uses it. The writer is local to this call, so the
    // captured page outlives it.
    w->fRegistraGeracao = [this] { registraGeracaoEfd(); };
    w->GerarArquivo();
}

// ---------------------------------------------------------------------------------------------- printing

void PaginaFechamento::B_ImprimirApuracaoClick() {
    db::Dataset& t = registro();
    form_.carregarContribuicao();
    form_.carregarCreditos();
    // Remembers whether the page already had the result open, so that printing leaves the query as
    // it found it.
    const bool resumoAberto = form_.Q_Resumo.active();
    if (!resumoAberto && !t["DATA_APURACAO"].isNull()) apuracao::abreResumo(form_.Q_Resumo, t);
    // Closes the query on every way out, exceptions included, unless it was open before. Declared
    // ahead of the report and the preview, it is destroyed after them, so the data stays open for
    // as long as they exist.
    struct Fecha {
        db::Query& q;
        bool manter;
        ~Fecha() {
            if (!manter) q.close();
        }
    } fecha{form_.Q_Resumo, resumoAberto};
    // Filled by position with pointers to the form's own queries; nothing is copied here, and the
    // order must match the fields of FontesRelatorio.
    apuracao::FontesRelatorio fontes{&t,
                                     &form_.Q_ResumoApuracaoContribuicao,
                                     &form_.Q_OutrasReceitasAuferidas,
                                     &form_.Q_ReceitaBruta,
                                     &form_.qryCalculoPresumido,
                                     &form_.Q_Creditos_base_credito,
                                     &form_.Q_Resumo};
    // The logo cache is a member of the page, so a second print reuses the image. The report has
    // to outlive Execute, because its print callbacks point back into it.
    auto relatorio = apuracao::RelatorioApuracao(fontes, &logotipo_);
    std::unique_ptr<TF_Preview> preview(new TF_Preview(&form_));
    F_Preview = preview.get();
    preview->Execute(relatorio->ppRelApuracaoPisCofins);
    // Cleared while the preview still exists, so the global pointer does not outlast the object.
    F_Preview = nullptr;
}

// ---------------------------------------------------------------------------------------------- lists

void PaginaFechamento::btnVisualizarDocInconsistenciasClick() {
    std::unique_ptr<TF_Documentos_InconsistentesPISCOFINS> lista(new TF_Documentos_InconsistentesPISCOFINS(registro(), &form_));
    ui::execModal(*lista);
}

void PaginaFechamento::btnExportaExcelClick() {
    db::Query& q = form_.Q_NotasSaida;
    // A list whose tab was not loaded, or one without rows, ends here before a file is asked for.
    if (!q.active() || q.isEmpty()) return;
    const QString arquivo = EscolheArquivoExportacao();
    if (arquivo.isEmpty()) return;
    auto* grade = form_.TSNotasSaidas->findChild<TDBGrid*>();
    // The row limit is tested after the file is chosen because the check needs the file name as
    // well as the count.
    if (!LimiteLinhasXlsRespeitado(arquivo, q.recordCount())) return;
    ExportaGridExcelArquivo(grade, arquivo);
}

void PaginaFechamento::B_ExportaNotaEntradaClick() {
    db::Query& q = form_.Q_NotasEntrada;
    if (!q.active() || q.isEmpty()) return;
    ExportaGridExcel(form_.TSNotasEntrada->findChild<TDBGrid*>());
}
