/*
 * Splits a credit row's base and value between MI, NT and EX through a database routine called
 * once for each tax. divideSeCstExiste looks up the CST, refuses an exit and passes an accepted
 * row to divideCredito, which collects flags, percentages, rates and bases for
 * calcularBaseValorMiNtEx. The results are written into the dataset's current row and are not
 * posted here, so the row has to be open for changes when these functions run.
 */
#include "assessment/listas/divisao_credito.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "platform/core/errors.h"
#include "platform/db/stored_proc.h"
#include "platform/ui/message_box.h"

namespace lancamentos {

const char* const kSoEntradaOuOutros =
    "Só é permitido informar uma Situação Tributária de Operação igual a Entrada ou Outros! Por Favor Verifique!";

void calcularBaseValorMiNtEx(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, int vincularMiPis, int vincularNtPis,
                             int vincularExPis, int vincularMiCofins, int vincularNtCofins, int vincularExCofins,
                             double percentualMi, double percentualNt, double percentualEx, double aliquotaPis,
                             double baseCalculoPis, double aliquotaCofins, double baseCalculoCofins, double valorPis,
                             double valorCofins) {
    const int metodo = int(form.registroApuracao()["METODO_APROPRIACAO_CREDITOS"].asInteger());
    struct Imposto {
        const char* nome;
        int mi, nt, ex;
        double aliquota, base, valor;
    };
    // The flags, rate, base and value belong to each tax, while the three percentages and the
    // method are common to both.
    for (const Imposto& i : {Imposto{"PIS", vincularMiPis, vincularNtPis, vincularExPis, aliquotaPis, baseCalculoPis, valorPis},
                             Imposto{"COFINS", vincularMiCofins, vincularNtCofins, vincularExCofins, aliquotaCofins,
                                     baseCalculoCofins, valorCofins}}) {
        db::StoredProc sp;
        sp.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX");
        sp.bind("p_vincular_mi", db::Value(i.mi)).bind("p_vincular_nt", db::Value(i.nt)).bind("p_vincular_ex", db::Value(i.ex));
        sp.bind("p_percentual_mi", db::Value(percentualMi))
            .bind("p_percentual_nt", db::Value(percentualNt))
            .bind("p_percentual_ex", db::Value(percentualEx));
        sp.bind("p_aliquota", db::Value(i.aliquota)).bind("p_base_calculo", db::Value(i.base));
        sp.bind("p_valor_imposto", db::Value(i.valor));
        for (const char* saida : {"p_base_mi", "p_base_nt", "p_base_ex", "p_valor_mi", "p_valor_nt", "p_valor_ex"})
            sp.params().add(QString::fromLatin1(saida), db::ParamDirection::InputOutput);
        sp.bind("P_METODO_APROPRIACAO_CREDITOS", db::Value(metodo));
        sp.execProc();
        const QString imposto = QString::fromLatin1(i.nome);
        // The totals are summed from the returned parts, not copied from the input: parts of 60,
        // 30 and 0 for a base of 100 give a BASE_CREDITO_ of 90.
        double base = 0, valor = 0;
        for (const char* parte : {"MI", "NT", "EX"}) {
            const double b = sp.paramByName(QStringLiteral("P_BASE_%1").arg(parte)).asFloat();
            const double v = sp.paramByName(QStringLiteral("P_VALOR_%1").arg(parte)).asFloat();
            ds[QStringLiteral("BASE_%1_%2").arg(imposto, parte)].setValue(db::Value(b));
            ds[QStringLiteral("VALOR_%1_%2").arg(imposto, parte)].setValue(db::Value(v));
            base += b;
            valor += v;
        }
        ds["BASE_CREDITO_" + imposto].setValue(db::Value(base));
        ds["VALOR_CREDITO_" + imposto].setValue(db::Value(valor));
    }
}

void divideCredito(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, const Cst& cst, double valorPis,
                   double valorCofins) {
    db::Query& receita = form.Q_ReceitaBruta;
    const bool credito = ds["TIPO_CREDITO"].asString() == QLatin1String("C");
    auto percentual = [&](const QString& coluna) {
        const QString nome = credito ? coluna : coluna + "_CP";
        // A closed or empty query, or a missing column, counts as 0 percent instead of stopping
        // the save.
        return receita.active() && !receita.isEmpty() && receita.fieldIndex(nome) >= 0 ? receita[nome].asFloat() : 0.0;
    };
    // The flags are passed twice because the one CST given here governs both taxes.
    calcularBaseValorMiNtEx(form, ds, cst.vinculoMi, cst.vinculoNt, cst.vinculoEx, cst.vinculoMi, cst.vinculoNt,
                            cst.vinculoEx, percentual("PERC_MI"), percentual("PERC_NT"), percentual("PERC_EX"),
                            ds["ALIQUOTA_PIS"].asFloat(), ds["BASE_CALCULO_PIS"].asFloat(),
                            ds["ALIQUOTA_COFINS"].asFloat(), ds["BASE_CALCULO_COFINS"].asFloat(), valorPis, valorCofins);
    // This has to follow the calculation, which fills the VALOR_CREDITO_ fields; the tax values
    // received as arguments are only its input.
    ds["VALOR_PIS"].setValue(ds["VALOR_CREDITO_PIS"].value());
    ds["VALOR_COFINS"].setValue(ds["VALOR_CREDITO_COFINS"].value());
}

/// The save's CST step of the credit lists: a CST of an exit is refused; an existing one splits the credit.
void divideSeCstExiste(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, double valorPis, double valorCofins,
                       const std::function<void()>& antes) {
    // Only CST_PIS is looked up, and its flags serve COFINS as well.
    const Cst cst = leCst(ds["CST_PIS"].value());
    if (!cst.existe) return;
    // The refusal comes before antes and the split, so a refused row has not been changed by
    // either.
    if (cst.operacao == QLatin1String("S")) {
        ui::showMessage(ui::MsgKind::Error, QString::fromUtf8(kSoEntradaOuOutros));
        core::abort();
    }
    // Rates and bases are read from the row after antes, so what it changes there enters the
    // split. valorPis and valorCofins were fixed by the caller beforehand and do not follow such
    // changes.
    if (antes) antes();
    divideCredito(form, ds, cst, valorPis, valorCofins);
}

} // namespace lancamentos
