#pragma once
// The closing page of the detail form: the result of the period (Q_Resumo) with its "Detalhes" links, closing
// and reopening, the launch of the EFD file, printing the assessment, the list of inconsistent documents and
// the exports of the document grids. Created by the detail form and owned by it.
#include <QObject>
#include <QString>

#include "assessment/fechamento/relatorio_apuracao.h"

class TF_ApuracaoPISCOFINSDetalhe;
class QLabel;
class QToolButton;
namespace db {
class Dataset;
}

class PaginaFechamento : public QObject {
    Q_OBJECT
public:
    explicit PaginaFechamento(TF_ApuracaoPISCOFINSDetalhe& form);

    /// Loads Q_Resumo for the record (nothing when it is already loaded for the same start).
    void carregarFechamento();
    /// Reads the result of the period again (closes it while the period was never assessed).
    void recarregarResultado();
    /// Closes or reopens the period.
    void b_fechamentoClick();
    /// Opens the credit-result dialog of a tax (3 PIS, 4 COFINS) for this period (1) or earlier ones (0).
    void detalhesCredito(int imposto, int tipoPeriodo);
    /// Proposes the file name and lets the user choose where the EFD file goes.
    void SpeedButton2Click();
    /// Checks and writes the EFD file.
    void b_GerarArquivoClick();
    /// Shows the printed assessment in the preview.
    void B_ImprimirApuracaoClick();
    /// Shows the inconsistent documents of the period.
    void btnVisualizarDocInconsistenciasClick();
    /// Exports the outgoing and the incoming documents' grids.
    void btnExportaExcelClick();
    void B_ExportaNotaEntradaClick();

    QToolButton* btnExportaExcel = nullptr;
    QToolButton* B_ExportaNotaEntrada = nullptr;

private:
    db::Dataset& registro();
    void gerarArquivoEFD(bool notasSaida, bool notasEntrada);
    /// Stamps the generation on the record (run by the writer with the stored copy, in one transaction).
    void registraGeracaoEfd();

    TF_ApuracaoPISCOFINSDetalhe& form_;
    apuracao::LogotipoCache logotipo_;
};
