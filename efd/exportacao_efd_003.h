#pragma once
// The EFD-Contribuições writer of layout 003: layout 002 with the accounts (0500) and cost centres (0600) that
// the detail records name, consumer invoices (C175), SAT coupons (C860, C870) and the contribution due per
// revenue code (M205, M605). Each 0140 group collects the accounts of its C170 items; a pre-pass between the
// 0140 groups and 0500 runs the other detail queries once, collects their accounts and cost centres and keeps the
// finished child lines, which blocks C, D and M then write in place.
#include "efd/exportacao_efd_002.h"

#include <QHash>
#include <QSet>

class TF_ExportacaoEFDContribuicoes003 : public TF_ExportacaoEFDContribuicoes002 {
public:
    TF_ExportacaoEFDContribuicoes003();
    void GerarArquivo() override;

protected:
    explicit TF_ExportacaoEFDContribuicoes003(const efd::CatalogoRegistros& catalogo);

    QStringList registrosDoLayout() const override;
    /// Layout 003 always declares data in block 0.
    int indicadorBloco0() override { return 0; }
    /// 0111 only under the proportional apportionment of common credits (IND_APRO_CRED 2).
    bool escreve0111(std::int64_t metodoApropriacao) const override { return metodoApropriacao == 2; }
    /// The scratch lists of accounts and cost centres emptied, then block 0.
    void bloco0() override;
    /// Block 0 of an establishment, then the accounts of its C170 items (read with what block 0 kept of its
    /// documents).
    void filhos0140() override;
    /// The pre-pass, then 0500 and 0600.
    void prePassagem() override;
    void blocoC() override;
    void filhosC010() override;
    void filhosC100() override;
    void filhosC500() override;
    void filhosD100() override;
    void filhosD500() override;
    void filhosM200() override;
    void filhosM600() override;
    void grupoM400() override;
    void grupoM800() override;

    /// The first day of the periods that have M205 and M605.
    static const QDate inicioM205;

    /// Whether D100 has one line per document and account (each with the D101/D105 lines of its account).
    virtual bool d100PorConta() const { return true; }
    /// The block-M part of the pre-pass: the M400 and M800 groups kept whole.
    virtual void guardaBlocoM();
    /// Writes the kept lines of a block-M group, each counted under the record code of its first field.
    void gravaGrupo(const QString& reg);

    /// Keeps the current row of the query as a finished line of `reg` under `chave`.
    void guarda(db::Query& q, const QString& reg, const QString& chave);
    /// Writes the kept lines of `reg` under `chave`, in the order they were kept.
    void gravaGuardadas(const QString& reg, const QString& chave);
    /// Collects the account (key 2) and the cost centre (key 3) of the current row of the query.
    void coleta(db::Query& q, bool centroCusto = false);
    /// Opens the record query and runs `linha` on each row with the row as parent of the queries opened there.
    void percorre(const QString& reg, const std::function<void(db::Query&)>& linha, const efd::Parametros& valores = {});
    /// The M400/M800 group of a tax kept whole: each line then its detail lines.
    void guardaGrupoM(const QString& reg, const QString& detalhe);

private:
    /// The key of the kept child lines of the open row of a record query: its ID_NOTA_FISCAL and, for a D100
    /// line (one per document and account), its account.
    QString documento(const QString& reg);
    /// The M205/M605 lines of the open M200/M600 row.
    void gravaPorCodigoReceita(const QString& reg, const QString& regTotal, const char* colunaReceita);

    // Finished lines, by record type and key (the parent line's, or empty for block M's groups).
    QHash<QString, QHash<QString, QStringList>> guardadas_;
    QSet<QString> contas_;
    QSet<QString> centrosCusto_;
};
