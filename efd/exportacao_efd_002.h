#pragma once
// The EFD-Contribuições writer of layout 002: the record sequence of blocks 0, A, C, D, F, M and 1. Later
// layouts derive from it and override the steps that change (the statements through their catalogue, the
// blocks and record groups through the virtual steps below, the pre-pass of block 0).
#include "efd/exportacao_efd.h"

class TF_ExportacaoEFDContribuicoes002 : public TF_ExportacaoEFDContribuicoes {
public:
    TF_ExportacaoEFDContribuicoes002();
    void GerarArquivo() override;

protected:
    /// For the writers of later layouts, with their own catalogue.
    explicit TF_ExportacaoEFDContribuicoes002(const efd::CatalogoRegistros& catalogo);

    /// Record types of the layout in the order of the record sequence (X990 included): block 9 counts these.
    virtual QStringList registrosDoLayout() const;

    // --- blocks, in file order ---
    virtual void bloco0();
    virtual void blocoA();
    virtual void blocoC();
    virtual void blocoD();
    virtual void blocoF();
    virtual void blocoM();
    virtual void bloco1();
    /// The tax type that makes the shared credit-control statement the 1100 (PIS) or the 1500 (COFINS) query.
    static const efd::Parametros creditosPis;
    static const efd::Parametros creditosCofins;

    // --- steps inside the blocks (each runs with its parent row as the parent of the queries it opens) ---
    /// IND_MOV of 0001: always 0.
    virtual int indicadorBloco0();
    /// Whether 0111 follows 0110, given the 0110 line's method of apportioning common credits (IND_APRO_CRED).
    virtual bool escreve0111(std::int64_t metodoApropriacao) const;
    /// The children of one 0140 row (the establishment).
    virtual void filhos0140();
    /// Runs after the 0140 groups, before 0990 (later layouts gather accounts and buffer lines here).
    virtual void prePassagem() {}
    virtual void filhosA010();
    virtual void filhosA100();
    virtual void filhosC010();
    virtual void filhosC100();
    virtual void filhosC400();
    virtual void filhosC405();
    virtual void filhosC500();
    virtual void filhosD010();
    virtual void filhosD100();
    virtual void filhosD200();
    virtual void filhosD500();
    virtual void filhosF010();
    virtual void filhosF100();
    virtual void filhosF120();
    virtual void filhosF130();
    virtual void filhosM100();
    virtual void filhosM200();
    virtual void filhosM210();
    /// The M100, M400, M500 and M800 groups of block M (later layouts write them from a line buffer).
    virtual void grupoM100();
    virtual void grupoM400();
    virtual void grupoM500();
    virtual void grupoM800();
    virtual void filhosM400();
    virtual void filhosM500();
    virtual void filhosM600();
    virtual void filhosM610();
    virtual void filhosM800();

    /// The block of one letter over the establishments: X001 with the indicator from the document queries of
    /// the establishments, then, when it is 0, the X010 lines with their children, then X990.
    void blocoPorEstabelecimento(const QString& bloco, const QStringList& documentos,
                                 const std::function<void()>& filhosEstabelecimento);
    /// 0 when some establishment (in order, stopping at the first) has a row in one of the document queries.
    int indicadorPorEstabelecimento(const QString& reg010, const QStringList& documentos);
    /// The open 0000 row (empty when the assessment's company has no city).
    db::Query* registro0000 = nullptr;
};
