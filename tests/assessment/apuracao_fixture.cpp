#include "tests/assessment/apuracao_fixture.h"

#include "forms/base/db_field_controls.h"

namespace testing_assessment {

ListaApuracao::ListaApuracao(const QString& user) : erp(true, user) {
    lista = std::make_unique<TF_ApuracaoPisCofins>();
    lista->show();
}

ListaApuracao::~ListaApuracao() { lista.reset(); }

void ListaApuracao::noDetalhe(std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    modais.drivers.push_back([this, passos](QDialog& form) {
        form.show();
        passos(detalhe());
        form.hide();
        return int(QDialog::Accepted);
    });
}

void ListaApuracao::digitaDataInicial(const QString& texto) {
    TDBDateEdit* e = detalhe().cxDBDateEdit1;
    e->setText(texto);
    e->writeToField();
    detalhe().cxDBDateEdit1Exit();
}

void ListaApuracao::posiciona(const QString& inicio) {
    ASSERT_TRUE(apuracoes().locate("DATA_INICIAL", db::Value(QDate::fromString(inicio, Qt::ISODate)))) << inicio.toStdString();
}

QStringList ListaApuracao::iniciosDaLista() {
    QStringList l;
    db::Dataset& t = apuracoes();
    const int f = t.fieldIndex("DATA_INICIAL");
    for (int row = 0; row < t.recordCount(); ++row) l << t.valueAt(row, f).toDate().toString(Qt::ISODate);
    return l;
}

db::Value ListaApuracao::coluna(const QString& inicio, const QString& campo) {
    return erp.conn->scalar(QStringLiteral("SELECT %1 FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = :D")
                                .arg(campo),
                            {{"D", inicio}});
}

} // namespace testing_assessment
