// Pictures of the browse form and the record editor on the demo companies, rendered offscreen (and of the search
// and filter dialogs). They are written to the working folder on every run; the first two also to docs/ when
// ERP_UPDATE_DOCS=1.
#include "forms/base/db_controls.h"
#include "forms/base/detail_grid5.h"
#include "forms/base/entry_grid5.h"
#include "forms/base/filtro_global2.h"
#include "forms/base/pesquisa_global.h"
#include "tests/forms/forms_fixture.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>

using namespace forms_test;
using testing_ui::ScriptedModals;

namespace {

// The SELECT is wrapped as T so that conditions and orders added outside it can name the computed
// alias CNPJ like a plain column. The two comment lines are markers that share their text with
// those the title-click sort writes, so they must stay on lines of their own.
const QStringList kEmpresasSql{"SELECT * FROM (",
                               "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, FORMATA_CNPJ(CGC) AS CNPJ,",
                               "       INSCRICAO_ESTADUAL, UF, BAIRRO, CEP",
                               "  FROM EMPRESA",
                               ") T",
                               "/* Clausula WHERE */",
                               "/* Clausula ORDER BY */",
                               "ORDER BY CODIGO_EMPRESA"};

// Browse form over the companies. The eight field names match the output columns of T one for one;
// a column renamed in the query has to be renamed here too.
class EmpresaLista : public TF_EntryGrid5 {
public:
    EmpresaLista() {
        setWindowTitle(QStringLiteral("Empresas"));
        MainTable->setSql(kEmpresasSql);
        defineField(*MainTable, "CODIGO_EMPRESA", db::FieldType::Integer, QStringLiteral("Código"));
        defineField(*MainTable, "RAZAO_SOCIAL", db::FieldType::Text, QStringLiteral("Razão Social"));
        defineField(*MainTable, "NOME_FANTASIA", db::FieldType::Text, QStringLiteral("Nome Fantasia"));
        defineField(*MainTable, "CNPJ", db::FieldType::Text, QStringLiteral("CNPJ"));
        defineField(*MainTable, "INSCRICAO_ESTADUAL", db::FieldType::Text, QStringLiteral("Inscrição Estadual"));
        defineField(*MainTable, "UF", db::FieldType::Text, QStringLiteral("UF"));
        defineField(*MainTable, "BAIRRO", db::FieldType::Text, QStringLiteral("Bairro"));
        defineField(*MainTable, "CEP", db::FieldType::Text, QStringLiteral("CEP"));
        // The browse picture is checked against this width, 1040.
        resize(1040, 420);
    }
};

// Record editor set up in two stages: the constructor makes the edits before there is a record to
// show, and FormShow ties them to the table once AlteraRegistro has been given the list's one.
class EmpresaEditor : public TF_DetailGrid5 {
public:
    EmpresaEditor() {
        setWindowTitle(QStringLiteral("Empresa"));
        auto* form = new QFormLayout();
        const std::pair<const char*, const char*> fields[] = {
            {"CODIGO_EMPRESA", "Código"}, {"RAZAO_SOCIAL", "Razão Social"}, {"NOME_FANTASIA", "Nome Fantasia"},
            {"CNPJ", "CNPJ"},             {"INSCRICAO_ESTADUAL", "Inscrição Estadual"}, {"UF", "UF"},
            {"BAIRRO", "Bairro"},         {"CEP", "CEP"}};
        for (auto [field, caption] : fields) {
            auto* e = new TDBEdit(ClientArea());
            e->setObjectName(QStringLiteral("E_") + field);
            // Pushed in the order of `fields`, so index 1 is RAZAO_SOCIAL, which the test reads by
            // position.
            edits.push_back({e, field});
            form->addRow(QString::fromUtf8(caption), e);
        }
        ClientLayout()->addLayout(form);
        ClientLayout()->addStretch(1);
        FirstTabField = edits.front().first;
        setFixedSize(520, 360);
    }
    void FormShow() override {
        for (auto& [e, field] : edits) e->bind(MainTable, field);
    }
    // The edits belong to their Qt parent; this list just remembers which field each one is to be
    // bound to.
    std::vector<std::pair<TDBEdit*, QString>> edits;
};

// A null picture means that the grab never took place, for instance because no dialog opened. The
// assertion leaves this function alone, and the calling test goes on. With `docs` false the
// picture stays in the working folder even when ERP_UPDATE_DOCS is 1.
void save(const QImage& picture, const QString& name, bool docs = true) {
    ASSERT_FALSE(picture.isNull());
    picture.save(QDir::current().filePath(name));
    if (docs && qEnvironmentVariable("ERP_UPDATE_DOCS") == "1") picture.save(QStringLiteral(FORMS_DOCS_DIR "/") + name);
}

class Screenshots : public FormsTest {};

TEST_F(Screenshots, BrowseFormAndRecordEditorOnDemoCompanies) {
    EmpresaLista lista;
    lista.show();
    lista.MainTable->moveTo(1);
    ASSERT_GE(lista.MainTable->recordCount(), 2);
    lista.DBGrid1->resizeColumnsToContents();
    const QImage browse = lista.grab().toImage();
    save(browse, "browse-form.png");
    EXPECT_EQ(browse.width(), 1040);

    EmpresaEditor editor;
    ScriptedModals modals;
    QImage record;
    // The dialog is on screen just while the driver runs, so the picture is taken here and saved
    // afterwards. Returning 0 equals QDialog::Rejected.
    modals.drivers.push_back([&](QDialog& d) {
        record = d.grab().toImage();
        return 0;
    });
    editor.AlteraRegistro(*lista.MainTable);
    save(record, "record-editor.png");
    // The edits outlive the closed dialog because `editor` is a local, so the bound text can still
    // be read.
    EXPECT_EQ(editor.edits[1].first->text(), "Zolva Distribuidora de Alimentos Ltda - Filial Campinas");
}

TEST_F(Screenshots, SearchAndFilterDialogs) {
    ScriptedModals modals;
    QImage search, filter;
    TF_PesquisaGlobal5 pesquisa;
    modals.drivers.push_back([&](QDialog& d) {
        search = d.grab().toImage();
        return int(QDialog::Rejected);
    });
    pesquisa.Open("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM EMPRESA", 1, 2, 3, pgWordSearch, "RAZAO_SOCIAL");
    save(search, "search-form.png", false);

    EmpresaLista lista;
    lista.show();
    TF_FiltroGlobal2 dialog;
    // Both values are given as text, even for the integer code, which keeps the two tuples of one
    // type as the braced list needs. IGUAL has no second value and leaves VALOR2 empty.
    for (auto [campo, op, v1, v2] : {std::tuple{"UF", "IGUAL", "SP", ""}, std::tuple{"CODIGO_EMPRESA", "ENTRE", "1", "3"}}) {
        dialog.Q_Criterio.append();
        dialog.Q_Criterio.fieldByName("CAMPO").setValue(db::Value(campo));
        dialog.Q_Criterio.fieldByName("OPERADOR").setValue(db::Value(op));
        dialog.Q_Criterio.fieldByName("VALOR1").setValue(db::Value(v1));
        dialog.Q_Criterio.fieldByName("VALOR2").setValue(db::Value(v2));
        dialog.Q_Criterio.post();
    }
    modals.drivers.push_back([&](QDialog& d) {
        filter = d.grab().toImage();
        // Accepted, unlike the search above, because the criteria have to reach the list: UF equal
        // to SP and a code from 1 to 3 together leave the 2 records expected below.
        return int(QDialog::Accepted);
    });
    dialog.Filtro(*lista.MainTable);
    save(filter, "filter-dialog.png", false);
    EXPECT_EQ(lista.MainTable->recordCount(), 2);
}

} // namespace
