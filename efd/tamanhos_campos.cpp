/*
 * Tells, for a record and the columns of the statement that fills it, the size, kind and
 * obligation of the field behind each column. Two constant tables feed it: registros() holds the
 * sizes and camposDoLeiaute() the field order. tamanhosDosCampos walks the columns: campoDaColuna
 * turns each into a field name, tamanhoDoCampo looks it up in the hash that porCampo() makes of
 * the sizes, and campoObrigatorio and dispensaDoCampo add the obligation. The tables are
 * function-local statics, built at first use and constant afterwards, so no call has to come
 * before another.
 */
#include "efd/tamanhos_campos.h"

#include "efd/campos_obrigatorios.h"

#include <QHash>

namespace efd {
namespace {

// One row of the size table. The name has to be in upper case: tamanhoDoCampo raises the name it
// is asked for to upper case and the hash compares exactly, so an entry in lower case would never
// be found.
struct Campo {
    const char* nome;
    bool numerico;
    // Comes after numerico here but before it in TamanhoCampo, so porCampo() swaps the two when it
    // copies a row.
    int tamanho;
};

// The sized fields of one record. The list may leave fields out, and its positions say nothing
// about the place of a field in the record; that comes from camposDoLeiaute() alone. Its order
// shows only in the result of camposComTamanho.
struct Registro {
    const char* reg;
    std::vector<Campo> campos;
};

// The fields with a size of their own in the guide's tables (version 1.35), of the records the writers write. The
// numbers with decimals (amounts, rates, quantities) have none: the general limit holds them.
const std::vector<Registro>& registros() {
    // Each entry reads name, numeric or not, size: CFOP of C170 is a number of 4 digits, COD_ITEM
    // a text of up to 60 characters. The same name may differ between records, as SER does with 3
    // in C100 and 4 in D100, so a change in one record is not to be copied to the others
    // unchecked. A field left out, such as COD_PAIS of 0150, is looked up without a match and gets
    // the default TamanhoCampo.
    static const std::vector<Registro> r = {
        {"0000", {{"COD_VER", true, 3}, {"TIPO_ESCRIT", true, 1}, {"IND_SIT_ESP", true, 1},
         {"NUM_REC_ANTERIOR", false, 41}, {"DT_INI", true, 8}, {"DT_FIN", true, 8}, {"NOME", false, 100},
         {"CNPJ", true, 14}, {"UF", false, 2}, {"COD_MUN", true, 7}, {"SUFRAMA", false, 9}, {"IND_NAT_PJ", true, 2},
         {"IND_ATIV", true, 1}}},
        {"0100", {{"NOME", false, 100}, {"CPF", true, 11}, {"CRC", false, 15}, {"CNPJ", true, 14}, {"CEP", true, 8},
         {"END", false, 60}, {"COMPL", false, 60}, {"BAIRRO", false, 60}, {"FONE", false, 11}, {"FAX", false, 11},
         {"COD_MUN", true, 7}}},
        {"0110", {{"COD_INC_TRIB", true, 1}, {"IND_APRO_CRED", true, 1}, {"COD_TIPO_CONT", true, 1},
         {"IND_REG_CUM", true, 1}}},
        {"0140", {{"COD_EST", false, 60}, {"NOME", false, 100}, {"CNPJ", true, 14}, {"UF", false, 2},
         {"IE", false, 14}, {"COD_MUN", true, 7}, {"SUFRAMA", false, 9}}},
        {"0150", {{"COD_PART", false, 60}, {"NOME", false, 100}, {"CNPJ", true, 14}, {"CPF", true, 11},
         {"IE", false, 14}, {"COD_MUN", true, 7}, {"SUFRAMA", false, 9}, {"END", false, 60}, {"COMPL", false, 60},
         {"BAIRRO", false, 60}}},
        {"0190", {{"UNID", false, 6}}},
        {"0200", {{"COD_ITEM", false, 60}, {"COD_ANT_ITEM", false, 60}, {"UNID_INV", false, 6},
         {"TIPO_ITEM", true, 2}, {"COD_NCM", false, 8}, {"EX_IPI", false, 3}, {"COD_GEN", true, 2}}},
        {"0400", {{"COD_NAT", false, 10}}},
        {"0450", {{"COD_INF", false, 6}}},
        {"0500", {{"DT_ALT", true, 8}, {"COD_NAT_CC", false, 2}, {"IND_CTA", false, 1}, {"NIVEL", true, 5},
         {"COD_CTA", false, 255}, {"NOME_CTA", false, 60}, {"COD_CTA_REF", false, 60}, {"CNPJ_EST", true, 14}}},
        {"0600", {{"DT_ALT", true, 8}, {"COD_CCUS", false, 255}, {"CCUS", false, 60}}},
        {"A010", {{"CNPJ", true, 14}}},
        {"A100", {{"IND_OPER", false, 1}, {"IND_EMIT", false, 1}, {"COD_PART", false, 60}, {"COD_SIT", true, 2},
         {"SER", false, 20}, {"SUB", false, 20}, {"NUM_DOC", false, 60}, {"CHV_NFSE", false, 60},
         {"DT_DOC", true, 8}, {"DT_EXE_SERV", true, 8}, {"IND_PGTO", false, 1}}},
        {"A110", {{"COD_INF", false, 6}}},
        {"A170", {{"NUM_ITEM", true, 4}, {"COD_ITEM", false, 60}, {"NAT_BC_CRED", false, 2},
         {"IND_ORIG_CRED", false, 1}, {"CST_PIS", true, 2}, {"CST_COFINS", true, 2}, {"COD_CTA", false, 255},
         {"COD_CCUS", false, 255}}},
        {"C010", {{"CNPJ", true, 14}, {"IND_ESCRI", false, 1}}},
        {"C100", {{"IND_OPER", false, 1}, {"IND_EMIT", false, 1}, {"COD_PART", false, 60}, {"COD_MOD", false, 2},
         {"COD_SIT", true, 2}, {"SER", false, 3}, {"NUM_DOC", true, 9}, {"CHV_NFE", true, 44}, {"DT_DOC", true, 8},
         {"DT_E_S", true, 8}, {"IND_PGTO", false, 1}, {"IND_FRT", false, 1}}},
        {"C110", {{"COD_INF", false, 6}}},
        {"C120", {{"COD_DOC_IMP", false, 1}, {"NUM_DOC_IMP", false, 15}, {"NUM_ACDRAW", false, 20}}},
        {"C170", {{"NUM_ITEM", true, 3}, {"COD_ITEM", false, 60}, {"UNID", false, 6}, {"IND_MOV", false, 1},
         {"CST_ICMS", true, 3}, {"CFOP", true, 4}, {"COD_NAT", false, 10}, {"IND_APUR", false, 1},
         {"CST_IPI", false, 2}, {"COD_ENQ", false, 3}, {"CST_PIS", true, 2}, {"CST_COFINS", true, 2},
         {"COD_CTA", false, 255}}},
        {"C175", {{"CFOP", true, 4}, {"CST_PIS", true, 2}, {"CST_COFINS", true, 2}, {"COD_CTA", false, 255}}},
        {"C400", {{"COD_MOD", false, 2}, {"ECF_MOD", false, 20}, {"ECF_FAB", false, 21}, {"ECF_CX", true, 3}}},
        {"C405", {{"DT_DOC", true, 8}, {"CRO", true, 3}, {"CRZ", true, 6}, {"NUM_COO_FIN", true, 6}}},
        {"C481", {{"CST_PIS", true, 2}, {"COD_ITEM", false, 60}, {"COD_CTA", false, 255}}},
        {"C485", {{"CST_COFINS", true, 2}, {"COD_ITEM", false, 60}, {"COD_CTA", false, 255}}},
        {"C500", {{"COD_PART", false, 60}, {"COD_MOD", false, 2}, {"COD_SIT", true, 2}, {"SER", false, 4},
         {"SUB", true, 3}, {"NUM_DOC", true, 9}, {"DT_DOC", true, 8}, {"DT_ENT", true, 8}, {"COD_INF", false, 6},
         {"CHV_DOCE", true, 44}}},
        {"C501", {{"CST_PIS", true, 2}, {"NAT_BC_CRED", false, 2}, {"COD_CTA", false, 255}}},
        {"C505", {{"CST_COFINS", true, 2}, {"NAT_BC_CRED", false, 2}, {"COD_CTA", false, 255}}},
        {"C860", {{"COD_MOD", false, 2}, {"NR_SAT", true, 9}, {"DT_DOC", true, 8}, {"DOC_INI", true, 9},
         {"DOC_FIM", true, 9}}},
        {"C870", {{"COD_ITEM", false, 60}, {"CFOP", true, 4}, {"CST_PIS", true, 2}, {"CST_COFINS", true, 2},
         {"COD_CTA", false, 255}}},
        {"D010", {{"CNPJ", true, 14}}},
        {"D100", {{"IND_OPER", false, 1}, {"IND_EMIT", false, 1}, {"COD_PART", false, 60}, {"COD_MOD", false, 2},
         {"COD_SIT", true, 2}, {"SER", false, 4}, {"SUB", false, 3}, {"NUM_DOC", true, 9}, {"CHV_CTE", true, 44},
         {"DT_DOC", true, 8}, {"DT_A_P", true, 8}, {"TP_CT_E", true, 1}, {"CHV_CTE_REF", true, 44},
         {"IND_FRT", false, 1}, {"COD_INF", false, 6}, {"COD_CTA", false, 255}}},
        {"D101", {{"IND_NAT_FRT", false, 1}, {"CST_PIS", true, 2}, {"NAT_BC_CRED", false, 2}, {"COD_CTA", false, 255}}},
        {"D105", {{"IND_NAT_FRT", false, 1}, {"CST_COFINS", true, 2}, {"NAT_BC_CRED", false, 2},
         {"COD_CTA", false, 255}}},
        {"D200", {{"COD_MOD", false, 2}, {"COD_SIT", true, 2}, {"SER", false, 4}, {"SUB", false, 3},
         {"NUM_DOC_INI", true, 9}, {"NUM_DOC_FIN", true, 9}, {"CFOP", true, 4}, {"DT_REF", true, 8}}},
        {"D205", {{"CST_COFINS", true, 2}, {"COD_CTA", false, 255}}},
        {"D500", {{"IND_OPER", false, 1}, {"IND_EMIT", false, 1}, {"COD_PART", false, 60}, {"COD_MOD", false, 2},
         {"COD_SIT", true, 2}, {"SER", false, 4}, {"SUB", true, 3}, {"NUM_DOC", true, 9}, {"DT_DOC", true, 8},
         {"DT_A_P", true, 8}, {"COD_INF", false, 6}}},
        {"D501", {{"CST_PIS", true, 2}, {"NAT_BC_CRED", false, 2}, {"COD_CTA", false, 255}}},
        {"D505", {{"CST_COFINS", true, 2}, {"NAT_BC_CRED", false, 2}, {"COD_CTA", false, 255}}},
        {"F010", {{"CNPJ", true, 14}}},
        {"F100", {{"IND_OPER", false, 1}, {"COD_PART", false, 60}, {"COD_ITEM", false, 60}, {"DT_OPER", true, 8},
         {"CST_PIS", true, 2}, {"CST_COFINS", true, 2}, {"NAT_BC_CRED", false, 2}, {"IND_ORIG_CRED", false, 1},
         {"COD_CTA", false, 255}, {"COD_CCUS", false, 255}}},
        {"F111", {{"NUM_PROC", false, 20}, {"IND_PROC", false, 1}}},
        {"F120", {{"NAT_BC_CRED", false, 2}, {"IDENT_BEM_IMOB", true, 2}, {"IND_ORIG_CRED", false, 1},
         {"IND_UTIL_BEM_IMOB", true, 1}, {"CST_PIS", true, 2}, {"CST_COFINS", true, 2}, {"COD_CTA", false, 255},
         {"COD_CCUS", false, 255}}},
        {"F129", {{"NUM_PROC", false, 20}}},
        {"F130", {{"NAT_BC_CRED", false, 2}, {"CST_COFINS", true, 2}, {"COD_CTA", false, 255},
         {"COD_CCUS", false, 255}}},
        {"F139", {{"NUM_PROC", false, 20}}},
        {"M100", {{"COD_CRED", false, 3}, {"IND_DESC_CRED", false, 1}}},
        {"M105", {{"NAT_BC_CRED", false, 2}, {"CST_PIS", true, 2}, {"DESC_CRED", false, 60}}},
        {"M110", {{"IND_AJ", false, 1}, {"COD_AJ", false, 2}, {"DT_REF", true, 8}}},
        {"M115", {{"CST_PIS", true, 2}, {"DT_OPER_AJ", true, 8}, {"COD_CTA", false, 255}}},
        {"M205", {{"NUM_CAMPO", false, 2}, {"COD_REC", false, 6}}},
        {"M210", {{"COD_CONT", false, 2}}},
        {"M215", {{"IND_AJ_BC", false, 1}, {"COD_AJ_BC", false, 2}, {"DT_REF", true, 8}, {"COD_CTA", false, 255},
         {"CNPJ", true, 14}}},
        {"M220", {{"IND_AJ", false, 1}, {"COD_AJ", false, 2}, {"DT_REF", true, 8}}},
        {"M400", {{"CST_PIS", false, 2}, {"COD_CTA", false, 255}}},
        {"M410", {{"NAT_REC", false, 3}, {"COD_CTA", false, 255}}},
        {"M500", {{"COD_CRED", false, 3}, {"IND_DESC_CRED", false, 1}}},
        {"M505", {{"NAT_BC_CRED", false, 2}, {"CST_COFINS", true, 2}, {"DESC_CRED", false, 60}}},
        {"M510", {{"IND_AJ", false, 1}, {"COD_AJ", false, 2}, {"DT_REF", true, 8}}},
        {"M515", {{"CST_COFINS", true, 2}, {"DT_OPER_AJ", true, 8}, {"COD_CTA", false, 255}}},
        {"M605", {{"NUM_CAMPO", false, 2}, {"COD_REC", false, 6}}},
        {"M610", {{"COD_CONT", false, 2}}},
        {"M615", {{"IND_AJ_BC", false, 1}, {"COD_AJ_BC", false, 2}, {"DT_REF", true, 8}, {"COD_CTA", false, 255},
         {"CNPJ", true, 14}}},
        {"M620", {{"IND_AJ", false, 1}, {"COD_AJ", false, 2}, {"DT_REF", true, 8}}},
        {"M800", {{"CST_COFINS", false, 2}, {"COD_CTA", false, 255}}},
        {"M810", {{"NAT_REC", false, 3}, {"COD_CTA", false, 255}}},
        {"1050", {{"DT_REF", true, 8}, {"IND_AJ_BC", false, 2}, {"CNPJ", true, 14}, {"IND_APROP", false, 2}}},
        {"1100", {{"PER_APU_CRED", true, 6}, {"ORIG_CRED", true, 2}, {"CNPJ_SUC", true, 14}, {"COD_CRED", true, 3}}},
        {"1500", {{"PER_APU_CRED", true, 6}, {"ORIG_CRED", true, 2}, {"CNPJ_SUC", true, 14}, {"COD_CRED", true, 3}}},
    };
    return r;
}

// The fields of those records in the published order (layout 006), REG left out: a statement whose column has
// another name than its field (a key of the same name follows the end column) gives the field by its position,
// when it writes as many fields as the layout.
const QHash<QString, QStringList>& camposDoLeiaute() {
    // The lambda runs once, when the function is first called, and later calls return the same
    // hash. C++ guarantees that this initialisation happens once even when threads arrive
    // together, and the reference stays valid until the program ends.
    static const QHash<QString, QStringList> t = [] {
        // Each row holds every field, sized or not, because both the position and the number of
        // names matter to campoDaColuna. Leaving one out would shift the fields after it and
        // change the column count it expects. Where a row runs over several literals, the space at
        // the end of each piece is part of the data: without it SUFRAMA and IND_NAT_PJ of 0000
        // would join into one unknown name and the record would count 12 fields instead of 13.
        const std::vector<std::pair<const char*, const char*>> lista = {
        {"0000", "COD_VER TIPO_ESCRIT IND_SIT_ESP NUM_REC_ANTERIOR DT_INI DT_FIN NOME CNPJ UF COD_MUN SUFRAMA "
         "IND_NAT_PJ IND_ATIV"},
        {"0100", "NOME CPF CRC CNPJ CEP END NUM COMPL BAIRRO FONE FAX EMAIL COD_MUN"},
        {"0110", "COD_INC_TRIB IND_APRO_CRED COD_TIPO_CONT IND_REG_CUM"},
        {"0140", "COD_EST NOME CNPJ UF IE COD_MUN IM SUFRAMA"},
        {"0150", "COD_PART NOME COD_PAIS CNPJ CPF IE COD_MUN SUFRAMA END NUM COMPL BAIRRO"},
        {"0190", "UNID DESCR"},
        {"0200", "COD_ITEM DESCR_ITEM COD_BARRA COD_ANT_ITEM UNID_INV TIPO_ITEM COD_NCM EX_IPI COD_GEN COD_LST "
         "ALIQ_ICMS"},
        {"0400", "COD_NAT DESCR_NAT"},
        {"0450", "COD_INF TXT"},
        {"0500", "DT_ALT COD_NAT_CC IND_CTA NIVEL COD_CTA NOME_CTA COD_CTA_REF CNPJ_EST"},
        {"0600", "DT_ALT COD_CCUS CCUS"},
        {"A010", "CNPJ"},
        {"A100", "IND_OPER IND_EMIT COD_PART COD_SIT SER SUB NUM_DOC CHV_NFSE DT_DOC DT_EXE_SERV VL_DOC IND_PGTO "
         "VL_DESC VL_BC_PIS VL_PIS VL_BC_COFINS VL_COFINS VL_PIS_RET VL_COFINS_RET VL_ISS"},
        {"A110", "COD_INF TXT_COMPL"},
        {"A170", "NUM_ITEM COD_ITEM DESCR_COMPL VL_ITEM VL_DESC NAT_BC_CRED IND_ORIG_CRED CST_PIS VL_BC_PIS ALIQ_PIS "
         "VL_PIS CST_COFINS VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA COD_CCUS"},
        {"C010", "CNPJ IND_ESCRI"},
        {"C100", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER NUM_DOC CHV_NFE DT_DOC DT_E_S VL_DOC IND_PGTO "
         "VL_DESC VL_ABAT_NT VL_MERC IND_FRT VL_FRT VL_SEG VL_OUT_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
         "VL_IPI VL_PIS VL_COFINS VL_PIS_ST VL_COFINS_ST"},
        {"C110", "COD_INF TXT_COMPL"},
        {"C120", "COD_DOC_IMP NUM_DOC_IMP VL_PIS_IMP VL_COFINS_IMP NUM_ACDRAW"},
        {"C170", "NUM_ITEM COD_ITEM DESCR_COMPL QTD UNID VL_ITEM VL_DESC IND_MOV CST_ICMS CFOP COD_NAT VL_BC_ICMS "
         "ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_APUR CST_IPI COD_ENQ VL_BC_IPI ALIQ_IPI VL_IPI "
         "CST_PIS VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS_QUANT VL_PIS CST_COFINS VL_BC_COFINS ALIQ_COFINS "
         "QUANT_BC_COFINS ALIQ_COFINS_QUANT VL_COFINS COD_CTA"},
        {"C175", "CFOP VL_OPR VL_DESC CST_PIS VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS_QUANT VL_PIS CST_COFINS "
         "VL_BC_COFINS ALIQ_COFINS QUANT_BC_COFINS ALIQ_COFINS_QUANT VL_COFINS COD_CTA INFO_COMPL"},
        {"C400", "COD_MOD ECF_MOD ECF_FAB ECF_CX"},
        {"C405", "DT_DOC CRO CRZ NUM_COO_FIN GT_FIN VL_BRT"},
        {"C481", "CST_PIS VL_ITEM VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS_QUANT VL_PIS COD_ITEM COD_CTA"},
        {"C485", "CST_COFINS VL_ITEM VL_BC_COFINS ALIQ_COFINS QUANT_BC_COFINS ALIQ_COFINS_QUANT VL_COFINS COD_ITEM "
         "COD_CTA"},
        {"C500", "COD_PART COD_MOD COD_SIT SER SUB NUM_DOC DT_DOC DT_ENT VL_DOC VL_ICMS COD_INF VL_PIS VL_COFINS "
         "CHV_DOCE"},
        {"C501", "CST_PIS VL_ITEM NAT_BC_CRED VL_BC_PIS ALIQ_PIS VL_PIS COD_CTA"},
        {"C505", "CST_COFINS VL_ITEM NAT_BC_CRED VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA"},
        {"C860", "COD_MOD NR_SAT DT_DOC DOC_INI DOC_FIM"},
        {"C870", "COD_ITEM CFOP VL_ITEM VL_DESC CST_PIS VL_BC_PIS ALIQ_PIS VL_PIS CST_COFINS VL_BC_COFINS "
         "ALIQ_COFINS VL_COFINS COD_CTA"},
        {"D010", "CNPJ"},
        {"D100", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB NUM_DOC CHV_CTE DT_DOC DT_A_P TP_CT_E "
         "CHV_CTE_REF VL_DOC VL_DESC IND_FRT VL_SERV VL_BC_ICMS VL_ICMS VL_NT COD_INF COD_CTA"},
        {"D101", "IND_NAT_FRT VL_ITEM CST_PIS NAT_BC_CRED VL_BC_PIS ALIQ_PIS VL_PIS COD_CTA"},
        {"D105", "IND_NAT_FRT VL_ITEM CST_COFINS NAT_BC_CRED VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA"},
        {"D200", "COD_MOD COD_SIT SER SUB NUM_DOC_INI NUM_DOC_FIN CFOP DT_REF VL_DOC VL_DESC"},
        {"D205", "CST_COFINS VL_ITEM VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA"},
        {"D500", "IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB NUM_DOC DT_DOC DT_A_P VL_DOC VL_DESC VL_SERV "
         "VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS COD_INF VL_PIS VL_COFINS"},
        {"D501", "CST_PIS VL_ITEM NAT_BC_CRED VL_BC_PIS ALIQ_PIS VL_PIS COD_CTA"},
        {"D505", "CST_COFINS VL_ITEM NAT_BC_CRED VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA"},
        {"F010", "CNPJ"},
        {"F100", "IND_OPER COD_PART COD_ITEM DT_OPER VL_OPER CST_PIS VL_BC_PIS ALIQ_PIS VL_PIS CST_COFINS "
         "VL_BC_COFINS ALIQ_COFINS VL_COFINS NAT_BC_CRED IND_ORIG_CRED COD_CTA COD_CCUS DESC_DOC_OPER"},
        {"F111", "NUM_PROC IND_PROC"},
        {"F120", "NAT_BC_CRED IDENT_BEM_IMOB IND_ORIG_CRED IND_UTIL_BEM_IMOB VL_OPER_DEP PARC_OPER_NAO_BC_CRED "
         "CST_PIS VL_BC_PIS ALIQ_PIS VL_PIS CST_COFINS VL_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA COD_CCUS "
         "DESC_BEM_IMOB"},
        {"F129", "NUM_PROC IND_PROC"},
        {"F130", "NAT_BC_CRED IDENT_BEM_IMOB IND_ORIG_CRED IND_UTIL_BEM_IMOB MES_OPER_AQUIS VL_OPER_AQUIS "
         "PARC_OPER_NAO_BC_CRED VL_BC_CRED IND_NR_PARC CST_PIS VL_BC_PIS ALIQ_PIS VL_PIS CST_COFINS VL_BC_COFINS "
         "ALIQ_COFINS VL_COFINS COD_CTA COD_CCUS DESC_BEM_IMOB"},
        {"F139", "NUM_PROC IND_PROC"},
        {"M100", "COD_CRED IND_CRED_ORI VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS_QUANT VL_CRED VL_AJUS_ACRES "
         "VL_AJUS_REDUC VL_CRED_DIF VL_CRED_DISP IND_DESC_CRED VL_CRED_DESC SLD_CRED"},
        {"M105", "NAT_BC_CRED CST_PIS VL_BC_PIS_TOT VL_BC_PIS_CUM VL_BC_PIS_NC VL_BC_PIS QUANT_BC_PIS_TOT "
         "QUANT_BC_PIS DESC_CRED"},
        {"M110", "IND_AJ VL_AJ COD_AJ NUM_DOC DESCR_AJ DT_REF"},
        {"M115", "DET_VALOR_AJ CST_PIS DET_BC_CRED DET_ALIQ DT_OPER_AJ DESC_AJ COD_CTA INFO_COMPL"},
        {"M205", "NUM_CAMPO COD_REC VL_DEBITO"},
        {"M210", "COD_CONT VL_REC_BRT VL_BC_CONT VL_AJUS_ACRES_BC_PIS VL_AJUS_REDUC_BC_PIS VL_BC_CONT_AJUS ALIQ_PIS "
         "QUANT_BC_PIS ALIQ_PIS_QUANT VL_CONT_APUR VL_AJUS_ACRES VL_AJUS_REDUC VL_CONT_DIFER VL_CONT_DIFER_ANT "
         "VL_CONT_PER"},
        {"M215", "IND_AJ_BC VL_AJ_BC COD_AJ_BC NUM_DOC DESCR_AJ_BC DT_REF COD_CTA CNPJ INFO_COMPL"},
        {"M220", "IND_AJ VL_AJ COD_AJ NUM_DOC DESCR_AJ DT_REF"},
        {"M400", "CST_PIS VL_TOT_REC COD_CTA DESC_COMPL"},
        {"M410", "NAT_REC VL_REC COD_CTA DESC_COMPL"},
        {"M500", "COD_CRED IND_CRED_ORI VL_BC_COFINS ALIQ_COFINS QUANT_BC_COFINS ALIQ_COFINS_QUANT VL_CRED "
         "VL_AJUS_ACRES VL_AJUS_REDUC VL_CRED_DIFER VL_CRED_DISP IND_DESC_CRED VL_CRED_DESC SLD_CRED"},
        {"M505", "NAT_BC_CRED CST_COFINS VL_BC_COFINS_TOT VL_BC_COFINS_CUM VL_BC_COFINS_NC VL_BC_COFINS "
         "QUANT_BC_COFINS_TOT QUANT_BC_COFINS DESC_CRED"},
        {"M510", "IND_AJ VL_AJ COD_AJ NUM_DOC DESCR_AJ DT_REF"},
        {"M515", "DET_VALOR_AJ CST_COFINS DET_BC_CRED DET_ALIQ DT_OPER_AJ DESC_AJ COD_CTA INFO_COMPL"},
        {"M605", "NUM_CAMPO COD_REC VL_DEBITO"},
        {"M610", "COD_CONT VL_REC_BRT VL_BC_CONT VL_AJUS_ACRES_BC_COFINS VL_AJUS_REDUC_BC_COFINS VL_BC_CONT_AJUS "
         "ALIQ_COFINS QUANT_BC_COFINS ALIQ_COFINS_QUANT VL_CONT_APUR VL_AJUS_ACRES VL_AJUS_REDUC VL_CONT_DIFER "
         "VL_CONT_DIFER_ANT VL_CONT_PER"},
        {"M615", "IND_AJ_BC VL_AJ_BC COD_AJ_BC NUM_DOC DESCR_AJ_BC DT_REF COD_CTA CNPJ INFO_COMPL"},
        {"M620", "IND_AJ VL_AJ COD_AJ NUM_DOC DESCR_AJ DT_REF"},
        {"M800", "CST_COFINS VL_TOT_REC COD_CTA DESC_COMPL"},
        {"M810", "NAT_REC VL_REC COD_CTA DESC_COMPL"},
        {"1050", "DT_REF IND_AJ_BC CNPJ VL_AJ_TOT VL_AJ_CST01 VL_AJ_CST02 VL_AJ_CST03 VL_AJ_CST04 VL_AJ_CST05 "
         "VL_AJ_CST06 VL_AJ_CST07 VL_AJ_CST08 VL_AJ_CST09 VL_AJ_CST49 VL_AJ_CST99 IND_APROP NUM_REC INFO_COMPL"},
        {"1100", "PER_APU_CRED ORIG_CRED CNPJ_SUC COD_CRED VL_CRED_APU VL_CRED_EXT_APU VL_TOT_CRED_APU "
         "VL_CRED_DESC_PA_ANT VL_CRED_PER_PA_ANT VL_CRED_DCOMP_PA_ANT SD_CRED_DISP_EFD VL_CRED_DESC_EFD "
         "VL_CRED_PER_EFD VL_CRED_DCOMP_EFD VL_CRED_TRANS VL_CRED_OUT SLD_CRED_FIM"},
        {"1500", "PER_APU_CRED ORIG_CRED CNPJ_SUC COD_CRED VL_CRED_APU VL_CRED_EXT_APU VL_TOT_CRED_APU "
         "VL_CRED_DESC_PA_ANT VL_CRED_PER_PA_ANT VL_CRED_DCOMP_PA_ANT SD_CRED_DISP_EFD VL_CRED_DESC_EFD "
         "VL_CRED_PER_EFD VL_CRED_DCOMP_EFD VL_CRED_TRANS VL_CRED_OUT SLD_CRED_FIM"},
        };
        QHash<QString, QStringList> h;
        // Splitting on the space turns "NUM_CAMPO COD_REC VL_DEBITO" into three names at positions
        // 0, 1 and 2. Empty parts are skipped so that two spaces in a row add no nameless field,
        // which would move the later ones by one.
        for (const auto& [reg, campos] : lista)
            h.insert(QString::fromLatin1(reg), QString::fromLatin1(campos).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        return h;
    }();
    return t;
}

// Flattens registros() into one hash keyed by record and field joined with a dot, so a lookup
// needs no walk through the records. The record has to be in the key because fields share names:
// "C500.SUB" is numeric and "D100.SUB" is text, both of size 3. It is filled from the table at
// first use, so a new row there needs no second entry here.
const QHash<QString, TamanhoCampo>& porCampo() {
    static const QHash<QString, TamanhoCampo> t = [] {
        // Inserting a key again replaces its value, so if a record listed a field twice the later
        // entry would decide.
        QHash<QString, TamanhoCampo> h;
        for (const Registro& r : registros())
            for (const Campo& c : r.campos)
                h.insert(QString::fromLatin1(r.reg) + QLatin1Char('.') + QString::fromLatin1(c.nome),
                         TamanhoCampo{c.tamanho, c.numerico});
        return h;
    }();
    return t;
}

} // namespace

// Only the field is raised to upper case; the record is used as given and must be written as in
// the table, "C100" and not "c100". An unknown pair is no error: it gives a default-constructed
// TamanhoCampo, the same as an empty field name, since no key ends in the dot.
TamanhoCampo tamanhoDoCampo(const QString& reg, const QString& campo) {
    return porCampo().value(reg + QLatin1Char('.') + campo.toUpper());
}

// Finds the published field that column `i` carries, by name where the layout has that name, else
// by position. Position is trusted only when the statement has exactly one column more than the
// layout has fields, that one being REG in front. An empty result means that the field cannot be
// told.
QString campoDaColuna(const QString& reg, const QStringList& colunas, int i) {
    // An index outside the list gives an empty name, so the at() calls below stay within range.
    if (i < 0 || i >= colunas.size()) return {};
    const QString nome = colunas.at(i).toUpper();
    // A record the layout table does not have gives an empty list here. The reference keeps the
    // returned list alive to the end of the function.
    const QStringList& campos = camposDoLeiaute().value(reg);
    // The name is tried before the position, so a statement that leaves fields out or orders them
    // differently still works: for F111 with only REG and IND_PROC, column 1 is IND_PROC, although
    // position 1 would say NUM_PROC. Column 0 is the record's own code, which the layout lists
    // leave out, and keeps its name. For a record without a layout the name is all there is, so it
    // is returned unchecked.
    if (i == 0 || campos.isEmpty() || campos.contains(nome)) return nome;
    // The shift by one skips REG. M205 has three fields, so four columns are expected: with REG,
    // NUM_CAMPO, CODIGO, VL_DEBITO, column 2 is not a known name and becomes the field at 1,
    // COD_REC. With a fifth column the counts differ, and an empty name is returned rather than a
    // guess that might give a column its neighbour's size. When the counts agree, i - 1 is at most
    // the last field.
    return colunas.size() == campos.size() + 1 ? campos.at(i - 1) : QString();
}

// Gives one entry per column, in the order of `colunas`, so the caller can use the same index for
// both. Columns without a known size keep their place with a default entry, and an empty list of
// columns gives an empty result.
std::vector<TamanhoCampo> tamanhosDosCampos(const QString& reg, const QStringList& colunas) {
    std::vector<TamanhoCampo> r;
    r.reserve(std::size_t(colunas.size()));
    for (int i = 0; i < colunas.size(); ++i) {
        // The sizes, the obligation and the document marks below all use this resolved name and
        // not the column's own. In a C860 statement of six columns whose column 1 is called
        // MODELO, the field is COD_MOD: size 2, text, and marked as the model.
        const QString campo = campoDaColuna(reg, colunas, i);
        TamanhoCampo t = tamanhoDoCampo(reg, campo);
        // The record code in column 0 is never marked as mandatory, whatever its name; the test on
        // the index also keeps campoObrigatorio from being asked about it.
        t.obrigatorio = i > 0 && campoObrigatorio(reg, campo);
        // The exemption is looked up only for a mandatory field; for the others it is set to
        // Nenhuma, so a reader of the entry finds no exemption where there is no obligation. The
        // line has to follow the one that sets obrigatorio.
        t.dispensa = t.obrigatorio ? dispensaDoCampo(reg, campo) : TamanhoCampo::Nenhuma;
        // Marks the columns that hold the document's situation and model, so that they can be
        // found in the result without comparing names again. It applies to any record with such a
        // field: C100 has both, A100 only COD_SIT and C400 only COD_MOD.
        if (campo == QLatin1String("COD_SIT")) t.documento = TamanhoCampo::Documento::Situacao;
        if (campo == QLatin1String("COD_MOD")) t.documento = TamanhoCampo::Documento::Modelo;
        r.push_back(t);
    }
    return r;
}

// Lists the keys of the size table in the form "C100.SER", the same form porCampo() uses.
QStringList camposComTamanho() {
    QStringList r;
    // Walks the table and not the hash, because a QHash has no defined order; this way the list
    // comes out the same in each run, from "0000.COD_VER" to "1500.COD_CRED".
    for (const Registro& reg : registros())
        for (const Campo& c : reg.campos)
            r << QString::fromLatin1(reg.reg) + QLatin1Char('.') + QString::fromLatin1(c.nome);
    return r;
}

} // namespace efd
