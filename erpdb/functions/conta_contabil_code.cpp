// The chart of accounts' functions (ZOLVA_FIS.PKG_CONTA_CONTABIL) and the account of an invoice item
// (ZOLVA_FIS.CONTA_CONTABIL_ITEM).
#include "erpdb/erpdb.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>

namespace erpdb {

namespace {

// The classification of the account the material is booked to for the invoice's direction, in the chart of the
// invoice's company or, when that one has none, of the company it is a branch of. Statements ask it once per item:
// its statement is prepared once per session and reads the charts without sorting them.
db::Value contaDoItem(db::Connection& c, const db::Value& sequencial, const db::Value& material) {
    if (sequencial.isNull() || material.isNull()) return db::Value();
    static const QString sql = [] {
        const QString contas = QStringLiteral(
            "FROM NOTA_FISCAL N "
            "JOIN CONTA_CONTABIL_MATERIAL CM ON CM.CODIGO_MATERIAL = :M AND CM.TIPO_DOCUMENTO = N.TIPO_DOCUMENTO "
            "JOIN CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = CM.CODIGO_CONTA_CONTABIL "
            "WHERE N.SEQUENCIAL_NOTA = :S AND ");
        const QString propria = QStringLiteral("CC.CODIGO_EMPRESA = N.CODIGO_EMPRESA");
        const QString daMatriz = QStringLiteral(
            "EXISTS (SELECT 1 FROM FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = N.CODIGO_EMPRESA "
            "AND F.CODIGO_EMPRESA = CC.CODIGO_EMPRESA)");
        return QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 %1%2) THEN (SELECT TRIM(CC.CLASSIFICACAO) %1%2 LIMIT 1) "
                              "ELSE (SELECT TRIM(CC.CLASSIFICACAO) %1%3 LIMIT 1) END")
            .arg(contas, propria, daMatriz);
    }();
    db::Statement& st = c.sessionStatement(sql);
    for (int i = 1; i <= st.parameterCount(); ++i) st.bind(i, st.parameterName(i) == "M" ? material : sequencial);
    const db::Value v = st.step() ? st.column(0) : db::Value();
    st.reset();
    return v;
}

// The account of one item as a one-row table (CONTA). A reading of a statement asks it for every item of its
// invoices in turn: the accounts of the invoice's last materials are kept for the reading, and so are those of
// each company, direction and material when the sequence is of one invoice alone (as usual), since then they
// decide the account.
class ContasDosItens : public db::RowSource {
public:
    ContasDosItens(db::Connection& c, const std::vector<db::Value>& a) : c_(c) { restart(a); }
    bool restart(const std::vector<db::Value>& a) override {
        lida_ = false;
        for (const Lida& l : lidas_)
            if (l.sequencial == a[0] && l.material == a[1]) {
                conta_ = l.conta;
                return true;
            }
        conta_ = conta(a[0], a[1]);
        lidas_[proxima_] = Lida{a[0], a[1], conta_};
        proxima_ = (proxima_ + 1) % lidas_.size();
        return true;
    }
    bool next() override { return !std::exchange(lida_, true); }
    db::Value column(int) const override { return conta_; }

private:
    db::Value conta(const db::Value& sequencial, const db::Value& material) {
        if (sequencial.isNull() || material.isNull()) return db::Value();
        // The invoice of the sequence is read once for its materials in turn.
        if (!(sequencial == nota_.sequencial)) {
            db::Statement& st = c_.sessionStatement(QStringLiteral(
                "SELECT CODIGO_EMPRESA, TIPO_DOCUMENTO FROM NOTA_FISCAL WHERE SEQUENCIAL_NOTA = :S LIMIT 2"));
            st.bind(1, sequencial);
            const bool uma = st.step();
            nota_.empresa = st.column(0).toSqlText();
            nota_.tipo = st.column(1).toSqlText();
            nota_.so = uma && !st.step();
            st.reset();
            nota_.sequencial = sequencial;
        }
        if (!nota_.so) return contaDoItem(c_, sequencial, material);
        const std::tuple<QString, QString, QString> chave{nota_.empresa, nota_.tipo, material.toSqlText()};
        auto it = porEmpresa_.find(chave);
        if (it == porEmpresa_.end()) it = porEmpresa_.emplace(chave, contaDoItem(c_, sequencial, material)).first;
        return it->second;
    }

    struct Lida {
        db::Value sequencial, material, conta;
    };
    struct Nota {
        db::Value sequencial;
        QString empresa, tipo;
        bool so = false;
    };
    std::map<std::tuple<QString, QString, QString>, db::Value> porEmpresa_;
    Nota nota_;
    db::Connection& c_;
    std::array<Lida, 8> lidas_;
    std::size_t proxima_ = 0;
    db::Value conta_;
    bool lida_ = false;
};

} // namespace

void registerContaContabilCode(db::Connection& conn) {
    db::Connection* c = &conn;
    // POSSUI_FILHOS(account key): 1 when another account hangs below it (it names the account as its parent, or
    // its classification continues the account's in the same company), 0 for a leaf account, which takes entries.
    conn.registerFunction("PKG_CONTA_CONTABIL_POSSUI_FILHOS", 1, [c](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value(std::int64_t(0));
        return db::Value(std::int64_t(
            c->scalar("SELECT EXISTS (SELECT 1 FROM CONTA_CONTABIL F WHERE F.CODIGO_CONTA_PAI = :C) "
                      "OR EXISTS (SELECT 1 FROM CONTA_CONTABIL P JOIN CONTA_CONTABIL F "
                      "ON F.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND F.CLASSIFICACAO LIKE P.CLASSIFICACAO || '.%' "
                      "WHERE P.CODIGO_CONTA_CONTABIL = :C)",
                      {{"C", a[0]}})
                    .toInt() > 0));
    });
    // NIVEL(classification): the level of the account, one per dotted part ("1.1.01" is level 3).
    conn.registerFunction("PKG_CONTA_CONTABIL_NIVEL", 1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        const QString classificacao = a[0].toString().trimmed();
        if (classificacao.isEmpty()) return db::Value();
        return db::Value(std::int64_t(classificacao.count(QLatin1Char('.')) + 1));
    });
    // PLANO_CONTABIL_REFERENCIAL(account key, date): the referential account the account maps to on that date.
    conn.registerFunction("PKG_CONTA_CONTABIL_PLANO_CONTABIL_REFERENCIAL", 2,
                          [c](const std::vector<db::Value>& a) -> db::Value {
                              if (a[0].isNull() || a[1].isNull()) return db::Value();
                              return c->scalar("SELECT R.ID_PLANO_CONTAS_REFERENCIAL FROM CONTA_CONTABIL_REFERENCIAL R "
                                               "WHERE R.CODIGO_CONTA_CONTABIL = :C AND R.DATA_INICIAL <= DATE(:D) "
                                               "ORDER BY R.DATA_INICIAL DESC LIMIT 1",
                                               {{"C", a[0]}, {"D", a[1]}});
                          });
    // CONTA_CONTABIL_ITEM(invoice sequence, material): the classification of the account the item is booked to.
    conn.registerFunction("CONTA_CONTABIL_ITEM", 2,
                          [c](const std::vector<db::Value>& a) -> db::Value { return contaDoItem(*c, a[0], a[1]); });
    // CONTA_CONTABIL_ITENS(invoice sequence, material): the same as a one-row table (column CONTA), for a statement
    // that reads many items.
    db::TableFunction itens;
    itens.arguments = 2;
    itens.columns = [] { return QStringList{QStringLiteral("CONTA VARCHAR")}; };
    itens.open = [c](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
        return std::make_unique<ContasDosItens>(*c, a);
    };
    conn.registerTableFunction("CONTA_CONTABIL_ITENS", std::move(itens));
}

} // namespace erpdb
