#pragma once
// Field maps between the system's bank-slip data and the JSON of the outside bank-slip web
// interface: for each JSON field, the dataset column that feeds it and the kind of JSON value it
// takes. The unit's initialization builds the five maps; its finalization frees them and their
// items.
#include <QList>
#include <QPair>
#include <QString>

namespace services::UDeDadosParaJSON {

/// Kinds of JSON value.
enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

/// One map item.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);
    ~TDeDadosParaJSON();
    TDeDadosParaJSON(const TDeDadosParaJSON&) = delete;
    TDeDadosParaJSON& operator=(const TDeDadosParaJSON&) = delete;

    /// The dataset column; empty where no column feeds the field.
    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
    /// The field name in the interface's JSON.
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

    /// How many items exist (the unload frees them all).
    static int Vivos();

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

/// A map: key and item pairs in the order they were added, unsorted, duplicates kept. It does not
/// own its items; the unit frees them at unload.
using TListaCampos = QList<QPair<QString, TDeDadosParaJSON*>>;

/// A slip's own fields, the payer's and the beneficiary account's; keyed by dataset column.
extern TListaCampos* ListaTitulo;
/// The print type; keyed by dataset column.
extern TListaCampos* ListaTipoImpressao;
/// The fields of the beneficiary, account and agreement records; keyed by JSON field name, with
/// items that carry only the kind.
extern TListaCampos* ListaCedente;
extern TListaCampos* ListaConta;
extern TListaCampos* ListaConvenio;

/// Builds the five maps the first time it runs (run-once counter) and returns true; later calls do
/// nothing and return false.
bool Initialization();
/// Frees every item and the five maps, and empties their variables, when it balances the first
/// initialization; otherwise only steps the counter back.
void Finalization();

} // namespace services::UDeDadosParaJSON
