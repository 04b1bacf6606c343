/*
 * Tells which fields of a record must be filled and which kinds of document may leave one empty. A
 * table of records and field names is flattened, on first use, into one set of keys, and the
 * lookup, the dispensation and the sorted listing all read that set. It is built once and not
 * changed afterwards, so an edit to the table reaches all three.
 */
#include "efd/campos_obrigatorios.h"

#include "data/linha_arquivo.h"

#include <QSet>
#include <utility>
#include <vector>

namespace efd {
namespace {

// The guide's tables (version 1.35), field by field, REG left out; a field of a later layout (M210's base
// adjustments) is named where it exists only.
const std::vector<std::pair<const char*, const char*>>& lista() {
    // Row order does not matter, but field names must be in upper case, since lookups raise the
    // name they are given. A list that goes on in a second literal needs the blank before the
    // closing quote: without it, REC_TOTAL_BLOCO_I and REC_TOTAL_BLOCO_1 in 0900 would join into
    // one name.
    static const std::vector<std::pair<const char*, const char*>> t = {
        {"0000", "COD_VER TIPO_ESCRIT DT_INI DT_FIN NOME CNPJ UF COD_MUN IND_ATIV"},
        {"0001", "IND_MOV"},
        {"0100", "NOME CPF CRC"},
        {"0110", "COD_INC_TRIB"},
        {"0111", "REC_BRU_NCUM_TRIB_MI REC_BRU_NCUM_NT_MI REC_BRU_NCUM_EXP REC_BRU_CUM REC_BRU_TOTAL"},
        {"0140", "NOME CNPJ UF COD_MUN"},
        {"0150", "COD_PART NOME COD_PAIS"},
        {"0190", "UNID DESCR"},
        {"0200", "COD_ITEM DESCR_ITEM TIPO_ITEM"},
        {"0400", "COD_NAT DESCR_NAT"},
        {"0450", "COD_INF TXT"},
        {"0500", "DT_ALT COD_NAT_CC IND_CTA NIVEL COD_CTA NOME_CTA"},
        {"0600", "DT_ALT COD_CCUS CCUS"},
        {"0900", "REC_TOTAL_BLOCO_A REC_TOTAL_BLOCO_C REC_TOTAL_BLOCO_D REC_TOTAL_BLOCO_F REC_TOTAL_BLOCO_I "
         "REC_TOTAL_BLOCO_1 REC_TOTAL_PERIODO"},
        {"A010", "CNPJ"},
        {"A100", "IND_OPER IND_EMIT COD_SIT NUM_DOC DT_DOC VL_DOC IND_PGTO VL_BC_PIS VL_PIS VL_BC_COFINS VL_COFINS"},
        {"A110", "COD_INF"},
        {"A170", "NUM_ITEM COD_ITEM VL_ITEM CST_PIS CST_COFINS"},
        {"C010", "CNPJ"},
        {"C100", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT NUM_DOC DT_DOC VL_DOC IND_PGTO IND_FRT"},
        {"C110", "COD_INF"},
        {"C120", "COD_DOC_IMP NUM_DOC_IMP"},
        {"C170", "NUM_ITEM COD_ITEM VL_ITEM CFOP CST_PIS CST_COFINS"},
        {"C175", "CFOP VL_OPR CST_COFINS"},
        {"C400", "COD_MOD ECF_MOD ECF_FAB ECF_CX"},
        {"C405", "DT_DOC CRO CRZ NUM_COO_FIN GT_FIN VL_BRT"},
        {"C481", "CST_PIS VL_ITEM"},
        {"C485", "CST_COFINS VL_ITEM"},
        {"C500", "COD_PART COD_MOD COD_SIT NUM_DOC DT_DOC VL_DOC"},
        {"C501", "CST_PIS VL_ITEM VL_BC_PIS ALIQ_PIS VL_PIS"},
        {"C505", "CST_COFINS VL_ITEM VL_BC_COFINS ALIQ_COFINS VL_COFINS"},
        {"C860", "COD_MOD NR_SAT"},
        {"C870", "CFOP VL_ITEM CST_PIS CST_COFINS"},
        {"D010", "CNPJ"},
        {"D100", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT NUM_DOC DT_DOC VL_DOC IND_FRT VL_SERV"},
        {"D101", "IND_NAT_FRT VL_ITEM CST_PIS"},
        {"D105", "IND_NAT_FRT VL_ITEM CST_COFINS"},
        {"D200", "COD_MOD COD_SIT NUM_DOC_INI NUM_DOC_FIN CFOP DT_REF VL_DOC"},
        {"D201", "CST_PIS VL_ITEM"},
        {"D205", "CST_COFINS VL_ITEM"},
        {"D500", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT NUM_DOC DT_DOC DT_A_P VL_DOC VL_SERV"},
        {"D501", "CST_PIS VL_ITEM"},
        {"D505", "CST_COFINS VL_ITEM"},
        {"F010", "CNPJ"},
        {"F100", "IND_OPER DT_OPER VL_OPER CST_PIS CST_COFINS"},
        {"F111", "NUM_PROC IND_PROC"},
        {"F120", "NAT_BC_CRED IDENT_BEM_IMOB IND_UTIL_BEM_IMOB VL_OPER_DEP CST_PIS CST_COFINS"},
        {"F129", "NUM_PROC IND_PROC"},
        {"F130", "NAT_BC_CRED IDENT_BEM_IMOB IND_UTIL_BEM_IMOB VL_OPER_AQUIS VL_BC_CRED IND_NR_PARC CST_PIS "
         "CST_COFINS"},
        {"F139", "NUM_PROC IND_PROC"},
        {"M100", "COD_CRED IND_CRED_ORI VL_CRED VL_AJUS_ACRES VL_AJUS_REDUC VL_CRED_DIF VL_CRED_DISP "
         "IND_DESC_CRED SLD_CRED"},
        {"M105", "NAT_BC_CRED CST_PIS"},
        {"M110", "IND_AJ VL_AJ COD_AJ"},
        {"M115", "DET_VALOR_AJ DT_OPER_AJ"},
        {"M200", "VL_TOT_CONT_NC_PER VL_TOT_CRED_DESC VL_TOT_CRED_DESC_ANT VL_TOT_CONT_NC_DEV VL_RET_NC "
         "VL_OUT_DED_NC VL_CONT_NC_REC VL_TOT_CONT_CUM_PER VL_RET_CUM VL_OUT_DED_CUM VL_CONT_CUM_REC "
         "VL_TOT_CONT_REC"},
        {"M205", "NUM_CAMPO COD_REC VL_DEBITO"},
        {"M210", "COD_CONT VL_REC_BRT VL_BC_CONT VL_AJUS_ACRES_BC_PIS VL_AJUS_REDUC_BC_PIS VL_BC_CONT_AJUS "
         "VL_CONT_APUR VL_AJUS_ACRES VL_AJUS_REDUC VL_CONT_PER"},
        {"M215", "IND_AJ_BC VL_AJ_BC COD_AJ_BC CNPJ"},
        {"M220", "IND_AJ VL_AJ COD_AJ"},
        {"M400", "CST_PIS VL_TOT_REC"},
        {"M410", "NAT_REC VL_REC"},
        {"M500", "COD_CRED IND_CRED_ORI VL_CRED VL_AJUS_ACRES VL_AJUS_REDUC VL_CRED_DIFER VL_CRED_DISP "
         "IND_DESC_CRED SLD_CRED"},
        {"M505", "NAT_BC_CRED CST_COFINS"},
        {"M510", "IND_AJ VL_AJ COD_AJ"},
        {"M515", "DET_VALOR_AJ DT_OPER_AJ"},
        {"M600", "VL_TOT_CONT_NC_PER VL_TOT_CRED_DESC VL_TOT_CRED_DESC_ANT VL_TOT_CONT_NC_DEV VL_RET_NC "
         "VL_OUT_DED_NC VL_CONT_NC_REC VL_TOT_CONT_CUM_PER VL_RET_CUM VL_OUT_DED_CUM VL_CONT_CUM_REC "
         "VL_TOT_CONT_REC"},
        {"M605", "NUM_CAMPO COD_REC VL_DEBITO"},
        {"M610", "COD_CONT VL_REC_BRT VL_BC_CONT VL_AJUS_ACRES_BC_COFINS VL_AJUS_REDUC_BC_COFINS VL_BC_CONT_AJUS "
         "VL_CONT_APUR VL_AJUS_ACRES VL_AJUS_REDUC VL_CONT_PER"},
        {"M615", "IND_AJ_BC VL_AJ_BC COD_AJ_BC CNPJ"},
        {"M620", "IND_AJ VL_AJ COD_AJ"},
        {"M800", "CST_COFINS VL_TOT_REC"},
        {"M810", "NAT_REC VL_REC"},
        {"1050", "DT_REF IND_AJ_BC CNPJ VL_AJ_TOT VL_AJ_CST01 VL_AJ_CST02 VL_AJ_CST03 VL_AJ_CST04 VL_AJ_CST05 "
         "VL_AJ_CST06 VL_AJ_CST07 VL_AJ_CST08 VL_AJ_CST09 VL_AJ_CST49 VL_AJ_CST99 IND_APROP"},
        {"1100", "PER_APU_CRED ORIG_CRED COD_CRED VL_CRED_APU VL_TOT_CRED_APU VL_CRED_DESC_PA_ANT"},
        {"1500", "PER_APU_CRED ORIG_CRED COD_CRED VL_CRED_APU VL_TOT_CRED_APU VL_CRED_DESC_PA_ANT"},
    };
    return t;
}

const QSet<QString>& conjunto() {
    static const QSet<QString> s = [] {
        QSet<QString> r;
        // The row for A110 gives one key, "A110.COD_INF", and the row for A170 gives five. A
        // doubled blank adds no key, because empty parts are skipped, and a repeated field is held
        // once.
        for (const auto& [reg, campos] : lista())
            for (const QString& c : QString::fromLatin1(campos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                r.insert(QString::fromLatin1(reg) + QLatin1Char('.') + c);
        return r;
    }();
    return s;
}

} // namespace

// The result is a set of bits, so one field can have both dispensations: in C100, COD_PART gives
// DocumentoCancelado and ModeloConsumidor, VL_DOC the first alone and NUM_DOC neither. Whether
// campo is itself obligatory is not tested, so an optional field of C100 gets the first bit too.
int dispensaDoCampo(const QString& reg, const QString& campo) {
    // These fields get no dispensation for a cancelled document, whatever the record. The names
    // are in upper case to match nome.
    static const QSet<QString> identificacao{QStringLiteral("REG"),     QStringLiteral("IND_OPER"),
                                             QStringLiteral("IND_EMIT"), QStringLiteral("COD_MOD"),
                                             QStringLiteral("COD_SIT"),  QStringLiteral("SER"),
                                             QStringLiteral("NUM_DOC"),  QStringLiteral("CHV_NFE")};
    const QString nome = campo.toUpper();
    int r = TamanhoCampo::Nenhuma;
    // A record counts as a document's when the table lists COD_SIT for it, as for A100 or D500.
    // C170 has no COD_SIT there, so its fields get no dispensation; adding COD_SIT to a row would
    // dispense that record's other fields.
    if (campoObrigatorio(reg, QStringLiteral("COD_SIT")) && !identificacao.contains(nome))
        r |= TamanhoCampo::DocumentoCancelado;
    if (reg == QLatin1String("C100") && nome == QLatin1String("COD_PART")) r |= TamanhoCampo::ModeloConsumidor;
    return r;
}

// Only the field name is raised to upper case; reg must come as the table writes it, so "c100"
// finds nothing. An unknown record or field gives false, the same answer as an optional field.
bool campoObrigatorio(const QString& reg, const QString& campo) {
    return conjunto().contains(reg + QLatin1Char('.') + campo.toUpper());
}

QStringList camposObrigatorios() {
    // A QSet has no fixed order, so the sort makes the list repeatable. It compares text, digits
    // before letters, which puts 1050 ahead of A010 although its row is near the end of the table.
    QStringList r = conjunto().values();
    r.sort();
    return r;
}

} // namespace efd
