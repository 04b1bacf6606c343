#pragma once
// "Apuração de PIS/COFINS": the printed assessment. The page header names the company, the period and the
// run and closing stamps; then, one after the other, the contribution, the other revenues, the gross revenue
// for the apportionment, the presumed-credit methods, the credits by type and the consolidation of the period.
#include "platform/report/report.h"

#include <QImage>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace apuracao {

/// The datasets the report reads (closed or missing ones print their section without rows).
struct FontesRelatorio {
    db::Dataset* registro = nullptr;      // the assessment record
    db::Dataset* contribuicao = nullptr;  // Q_ResumoApuracaoContribuicao
    db::Dataset* outrasReceitas = nullptr;
    db::Dataset* receitaBruta = nullptr;
    db::Dataset* presumido = nullptr;     // qryCalculoPresumido
    db::Dataset* creditos = nullptr;      // Q_Creditos_base_credito
    db::Dataset* resumo = nullptr;        // Q_Resumo
};

/// The company logo, loaded once per detail form.
struct LogotipoCache {
    bool carregado = false;
    QImage imagem;
};

/// One printed line: cells at their places (millimetres), the text style and the space it takes.
struct LinhaRelatorio {
    struct Celula {
        double x, largura;
        QString texto;
        Qt::Alignment alinhamento;
    };
    std::vector<Celula> celulas;
    double tamanho = 6.5; // points
    bool negrito = false;
    double altura = 3.6;  // millimetres
    bool traco = false;   // a rule above the line
};

/// The report with the lines it prints (its detail band prints one line per row of `linhas`).
struct RelatorioApuracaoPisCofins {
    report::Report ppRelApuracaoPisCofins;
    db::Dataset* linhas = nullptr;
    std::vector<LinhaRelatorio> conteudo;
    ~RelatorioApuracaoPisCofins();
};

/// The report of the assessment; `logotipo` keeps the logo between prints of the same form.
std::unique_ptr<RelatorioApuracaoPisCofins> RelatorioApuracao(const FontesRelatorio& fontes, LogotipoCache* logotipo);

} // namespace apuracao
