#pragma once
// "Detalhes Resultado Apuração ": the credits of one tax available to the period (its own, or those of earlier
// periods) and how much of each the period uses. Saving replaces the period's deductions of the credits shown.
#include "forms/base/detail_grid5.h"
#include "platform/db/query.h"

#include <QDate>
#include <QLabel>
#include <QTableView>
#include <map>

class ResultadoApuracaoModel;

class TF_ApuracaoPISCOFINSDetalheResultadoApuracao : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoPISCOFINSDetalheResultadoApuracao(QWidget* parent = nullptr);
    ~TF_ApuracaoPISCOFINSDetalheResultadoApuracao() override;

    /// The credits (cached updates; parameters CODIGO_TIPO_IMPOSTO, TIPO_PERIODO, DATA_INICIAL, DATA_FINAL,
    /// CODIGO_EMPRESA).
    db::Query Q_Resultado;
    QTableView* cxGrid1DBTableView1;
    QToolButton* b_SelecionarTodosEtqOV;
    QToolButton* b_DesmarcarTodosEtqOv;
    QToolButton* b_InverterSelecaoEtqOV;
    /// Footer sums by column.
    std::map<QString, QLabel*> rodape;

    /// Opens the credits of the tax (3 PIS, 4 COFINS) of the assessment's period (tipoPeriodo 1) or of earlier
    /// periods (0). `registro` is the assessment as the detail form read it: saving requires it unchanged and open.
    void abre(int imposto, int tipoPeriodo, db::Dataset& registro);

    // --- handlers ---
    void Q_ResultadoAfterOpen();
    /// The "Utilizar ?" rule for the current row.
    void UtilizarEditValueChanged();
    /// A typed amount for the current row: the final balance follows it, then the amount rule.
    void CreditoUtilizadoValidate(double valor);
    /// The amount rule for the current row.
    void CreditoUtilizadoEditValueChanged();
    /// "marca", "desmarca" or "inverte" on every row.
    void marcaDesmarcaInverte(const QString& tipo);
    void B_GravaClick() override;
    bool FormClose() override;

    /// Whether the amount of the row may be typed (it is used).
    bool valorEditavel(int row) const;
    /// Sets "Utilizar ?" of a row as the grid's check box does (posted at once, then the rule).
    void marcaLinha(int row, bool marcado);
    /// Types an amount into a row as the grid's editor does.
    void digitaValor(int row, double valor);

private:
    void atualizaRodape();
    /// Puts each sum under its column.
    void alinhaRodape();
    double valor(const char* campo);
    /// Why the uses may not be saved for earlier months still open, naming them (or an empty text).
    QString periodosAnterioresAbertos() const;

    ResultadoApuracaoModel* model_;
    QWidget* rodapeColunas_ = nullptr;
    QDate inicio_, fim_;
    db::Value empresa_, idApuracao_;
    db::Dataset* registro_ = nullptr;
};

extern TF_ApuracaoPISCOFINSDetalheResultadoApuracao* F_ApuracaoPISCOFINSDetalheResultadoApuracao;

namespace apuracao {
/// The statement of the credit-result dialog.
QStringList sqlResultado();
}
