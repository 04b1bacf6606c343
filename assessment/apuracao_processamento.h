#pragma once
// "&Apurar" of the closing page: the run of the assessment in the database, the inconsistency tests that decide
// whether a period may be assessed, the inconsistency warning and the presumed-credit totals.
#include <QObject>
#include <QString>

class QLabel;
class TF_ApuracaoPISCOFINSDetalhe;

class ApuracaoProcessamento : public QObject {
    Q_OBJECT
public:
    explicit ApuracaoProcessamento(TF_ApuracaoPISCOFINSDetalhe& form);

    void b_ApurarClick();
    /// Whether the period has an inconsistent document; with "S" the contingency emissions are not counted.
    bool existemInconsistencias(const QString& modo);
    /// Whether the period has an inconsistent document issued in contingency.
    bool existemNotasContingencia();
    /// Shows the red warning and its documents button exactly when the period has inconsistencies.
    void mostrarAvisoInconsistencias();
    /// Shows or hides the presumed-method columns of both document grids.
    void mostraColunasPresumido(bool mostrar);

    QLabel* lblPeriodoInconsistencia;

private:
    TF_ApuracaoPISCOFINSDetalhe& f_;
};
