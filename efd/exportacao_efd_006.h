#pragma once
// The EFD-Contribuições writer of layout 006, which writes every later layout version too: layout 005 with the
// composition of the period's revenue (0900), the document keys of C500 and D500 (the D500 key cut for a period
// that starts before the production date of the technical note of model 62), items without a quantity in C170,
// the contribution recomputed on an adjusted base, and the credit adjustment details grouped.
#include "efd/exportacao_efd_005.h"

class TF_ExportacaoEFDContribuicoes006 : public TF_ExportacaoEFDContribuicoes005 {
public:
    TF_ExportacaoEFDContribuicoes006();

protected:
    explicit TF_ExportacaoEFDContribuicoes006(const efd::CatalogoRegistros& catalogo);

    QStringList registrosDoLayout() const override;
    /// One D100 line per document, whose D101/D105 lines merge the items that differ only in their account.
    bool d100PorConta() const override { return false; }
    /// The D500 key decided before block 0 (and the pre-pass) reads anything.
    void bloco0() override;
    /// The pre-pass, 0500 and 0600 as in layout 005, then 0900.
    void prePassagem() override;

    /// Takes the document key out of the query's statement (the stretch between its marks) when the period starts
    /// before the production date of the technical note of model 62 in the company's establishment group; the
    /// statement is otherwise the layout's own.
    void RemoverChaveDocumento(db::Query& q);
};
