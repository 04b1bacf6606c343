/*
 * Supplies the pieces that document pages are put together from: SQL fragments for company and
 * period, column captions, the marking bar, bands with a footer, and the update statement of the
 * check flag. A page sets up its query and update object with them, then hands its grid to
 * preparaMarcacao, whose buttons call back into the page. The page answers with marcaTodas, which
 * passes the rows one by one to ColunaConferido.
 */
#include "assessment/pagina_documentos.h"

#include "assessment/coluna_conferido.h"
#include "assessment/listas/rodape_lista.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace paginas {

// The company itself comes from the first SELECT, so one without branches still finds its own
// rows. Only branches with COLIGADA = 0 join it. The outer parentheses let the text follow IN
// directly.
const char* const kEscopo =
    "(SELECT :CODIGO_EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND COLIGADA = 0)";

// The upper limit is the start of the day after :DATA_FINAL, and excluded. With a period ending on
// the 31st, a row stamped 15:30 that day still passes, which a plain <= on the date would lose.
QString noPeriodo(const QString& coluna) {
    return QStringLiteral("%1 >= DATE(:DATA_INICIAL) AND %1 < DATE(:DATA_FINAL, '+1 day')").arg(coluna);
}

void marcaTodas(TDBGrid* grid, const QString& campo, Marcacao m) {
    db::Dataset* ds = grid->dataset();
    // An empty list has to leave here, because ordem.front() below needs at least one row.
    if (!ds || !ds->active() || ds->isEmpty()) return;
    const int coluna = ds->fieldIndex(campo);
    // In the order the grid shows (as the user sorted it), from its first row.
    const int linhas = ds->recordCount();
    // The shown order is copied before the first flag changes, so the run does not depend on how
    // the grid places its rows while they are being posted.
    std::vector<int> ordem(std::size_t(linhas), 0);
    for (int mostrada = 0; mostrada < linhas; ++mostrada) ordem[std::size_t(mostrada)] = grid->datasetRow(mostrada);
    ds->moveTo(ordem.front());
    ds->disableControls();
    // Turns the controls back on when the function is left, including by an exception from a row
    // that fails to save; otherwise the grid would stay frozen.
    struct Reativa {
        db::Dataset* ds;
        ~Reativa() { ds->enableControls(); }
    } reativa{ds};
    for (const int row : ordem) {
        const int atual = int(ds->valueAt(row, coluna).toInt());
        // Inverting treats whatever is not 0 as checked: 0 becomes 1, any other value becomes 0.
        const int novo = m == Marcacao::Marcar ? 1 : m == Marcacao::Desmarcar ? 0 : (atual == 0 ? 1 : 0);
        ColunaConferido::marca(grid, campo, row, novo);
    }
}

BotoesMarcacao preparaMarcacao(QWidget* pagina, TDBGrid* grid, const QString& sufixo, QObject* contexto,
                               std::function<void(Marcacao)> acao) {
    grid->setItemDelegate(new ColunaConferido(grid, QStringLiteral("CONFERIDO")));
    auto* barra = new QWidget(pagina);
    barra->setObjectName(QStringLiteral("pnlMarcacao") + sufixo);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    // The click handler copies `acao` and `m`, since it outlives this function; the lambda itself
    // captures by reference and is used only here.
    auto botao = [&](const char* nome, const char* texto, Marcacao m) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nome) + sufixo);
        b->setText(QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(26);
        h->addWidget(b);
        ui::connectGuarded(b, &QToolButton::clicked, contexto, [acao, m](auto&&...) { acao(m); });
        return b;
    };
    // Members in braces are initialised from left to right, so this is also the order of the
    // buttons in the bar.
    BotoesMarcacao r{botao("B_SelecionarTodos_", "Marcar todas", Marcacao::Marcar),
                     botao("B_DesmarcarTodos_", "Desmarcar todas", Marcacao::Desmarcar),
                     botao("B_InverterSelecao_", "Inverter", Marcacao::Inverter)};
    h->addStretch(1);
    // The page must already have a vertical box layout: the cast is not checked.
    static_cast<QVBoxLayout*>(pagina->layout())->insertWidget(0, barra);
    return r;
}

// Captions such as "CST" and "Valor" occur for both taxes, so the grid needs its bands to tell
// them apart.
void rotulaColunasDasNotas(db::Dataset& ds) {
    static const std::pair<const char*, const char*> rotulos[] = {
        {"CONFERIDO", "Conf."}, {"CODIGO_EMPRESA", "Código Empresa"}, {"MODELO", "Modelo"}, {"COD_SIT", "Situação"},
        {"BLOCO_EFD", "Bloco SPED"}, {"TIPO_DOCUMENTO", "Espécie"}, {"SERIE", "Série"}, {"DOCUMENTO", "Número"},
        {"DATA_EMISSAO", "Emissão"}, {"CHAVE_ACESSO", "Chave de Acesso"}, {"FORMA_EMISSAO", "Forma Emissão"},
        {"CNPJ_PARTICIPANTE", "CNPJ"}, {"IE_PARTICIPANTE", "Inscrição Estadual"},
        {"NOME_PARTICIPANTE", "Participante"}, {"UF", "UF"}, {"TIPO_ENTIDADE", "Tipo Pessoa"},
        {"SIMPLES_NACIONAL1", "Simples Nac."}, {"CODIGO_MATERIAL", "Material"}, {"CODIGO_PRODUTO", "Produto"},
        {"DESCRICAO", "Descrição"}, {"UNIDADE_MEDIDA", "Unidade"}, {"NCM", "NCM"}, {"CFOP", "CFOP"},
        {"CONTA_CONTABIL", "Conta Contábil"}, {"QUANTIDADE", "Quantidade"}, {"VALOR_UNITARIO", "Preço Unitário"},
        {"TOTAL_ITEM", "Total Item"}, {"VALOR_DESCONTO", "Desconto"}, {"VALOR_FRETE", "Frete"},
        {"VALOR_SEGURO", "Seguro"}, {"DESPESAS_ACESSORIAS", "Desp. Acessórias"}, {"VLR_IPI_ITEM", "IPI"},
        {"VALOR_ICMS_DESTACADO_NFE", "ICMS da Nota"}, {"VALOR_CONTABIL", "Valor Contábil"}, {"CST_PIS", "CST"},
        {"BASE_CALCULO_PIS", "Base Cálculo"}, {"ALIQUOTA_PIS", "Alíquota"}, {"VALOR_PIS", "Valor"},
        {"CST_COFINS", "CST"}, {"BASE_CALCULO_COFINS", "Base Cálculo"}, {"ALIQUOTA_COFINS", "Alíquota"},
        {"VALOR_COFINS", "Valor"}, {"UTILIZA_METODO_PRESUMIDO_A", "A"}, {"UTILIZA_METODO_PRESUMIDO_B", "B"},
        {"UTILIZA_METODO_PRESUMIDO_C", "C"}};
    for (const auto& [campo, rotulo] : rotulos)
        defineField(ds, QLatin1String(campo), db::FieldType::Unknown, QString::fromUtf8(rotulo));
}

lancamentos::RodapeLista* preparaBandasERodape(TDBGrid* grid, std::vector<GridBand> bandas,
                                               const QStringList& somados) {
    if (!bandas.empty()) {
        auto* v = static_cast<QVBoxLayout*>(grid->parentWidget()->layout());
        // Inserted at the grid's own index, which puts the bands directly above it. The grid
        // therefore has to be in its parent's vertical layout before this call.
        v->insertWidget(v->indexOf(grid), new TGridBands(grid, std::move(bandas), grid->parentWidget()));
    }
    return somados.isEmpty() ? nullptr : lancamentos::RodapeLista::sobGrade(grid, somados);
}

void preparaConferido(db::UpdateSQL& upd, bool comPresumido) {
    // The CASE expressions have no ELSE, so unchecking an item sets its user and date back to
    // null. The comma after the last of them appears only when the percentage line follows.
    upd.modifySQL = QStringList{
        QStringLiteral("UPDATE ITEM_NOTA SET"),
        QStringLiteral("  CONFERIDO = :CONFERIDO,"),
        QStringLiteral("  USUARIO_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN USER() END,"),
        QStringLiteral("  DATA_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN SYSDATE() END") +
            (comPresumido ? QStringLiteral(",") : QString())};
    if (comPresumido) upd.modifySQL << QStringLiteral("  CREDITO_PRESUMIDO_PIS_COFINS = :CREDITO_PRESUMIDO_PIS_COFINS");
    // The key is taken from the row as it was read, hence the OLD_ prefix.
    upd.modifySQL << QStringLiteral("WHERE ID_ITEM_NOTA = :OLD_ID_ITEM_NOTA");
    // Guards only that the item is still there: another session's check of the same item is no change to refuse.
    upd.fetchRowSQL = QStringList{QStringLiteral("SELECT ID_ITEM_NOTA FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :OLD_ID_ITEM_NOTA")};
}

} // namespace paginas
