#pragma once
// The closing page on the demo ERP: the list of a company with the server's clock held, and the helpers the
// closing tests and pictures share.
#include "tests/assessment/apuracao_fixture.h"

#include <QDateTime>
#include <QLabel>

namespace testing_assessment {

struct TelaFechamento : ListaApuracao {
    /// The list of the company (1 the 2026 distributor, 11 the 2012 wholesaler).
    explicit TelaFechamento(int codigo = 1, const QString& arquivo = QString());

    QDateTime agora{QDate(2026, 12, 10), QTime(10, 0)};
    int empresa;

    db::Value valor(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {});
    void exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {});
    /// A column of this company's assessment that starts on that day (ISO).
    db::Value de(const QString& inicio, const QString& campo);
    db::Value id(const QString& inicio) { return de(inicio, "ID_APURACAO_PIS_COFINS"); }

    /// Runs the assessment of the record being edited as its run does: the two procedures, each committed,
    /// then the stamp, and the result of the period read again.
    void apura(TF_ApuracaoPISCOFINSDetalhe& d);
    /// Opens the closing page of the assessment that starts on `inicio` and runs `passos` there.
    void noFechamento(const QString& inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos);
    /// A left click on a link label.
    static void clica(QLabel* l);
};

} // namespace testing_assessment
