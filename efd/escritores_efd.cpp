/*
 * Answers both the look-up of a writer and the list of versions from one table of version texts
 * and constructors, so a version added there shows up in both.
 */
#include "efd/escritores_efd.h"

#include "efd/exportacao_efd_002.h"
#include "efd/exportacao_efd_003.h"

#include <functional>
#include <map>

namespace efd {
namespace {

using Fabrica = std::function<std::unique_ptr<TF_ExportacaoEFDContribuicoes>()>;

const std::map<QString, Fabrica>& fabricas() {
    static const std::map<QString, Fabrica> f{
        {QStringLiteral("002"), [] { return std::make_unique<TF_ExportacaoEFDContribuicoes002>(); }},
        {QStringLiteral("003"), [] { return std::make_unique<TF_ExportacaoEFDContribuicoes003>(); }},
    };
    return f;
}

} // namespace

std::unique_ptr<TF_ExportacaoEFDContribuicoes> criaEscritor(const QString& versaoEfd) {
    // Surrounding blanks are dropped: " 003 " finds "003", while "3" finds nothing.
    const auto it = fabricas().find(versaoEfd.trimmed());
    return it == fabricas().end() ? nullptr : it->second();
}

QStringList versoesComEscritor() {
    QStringList v;
    for (const auto& [versao, fabrica] : fabricas()) v << versao;
    return v;
}

} // namespace efd
