#include "platform/db/errors.h"

#include <QStringList>

namespace db {

const RecordChanged::Change* RecordChanged::change(const QString& field) const {
    for (const Change& c : changes_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString describeRecordChanged(bool deleted, const std::vector<RecordChanged::Change>& changes) {
    const QString fim = QStringLiteral(" Nada foi gravado: a tela mostra agora o registro como está no banco de dados.");
    if (deleted)
        return QStringLiteral("Este registro foi excluído por outro usuário depois que a tela o leu.") + fim;
    QStringList l;
    auto texto = [](const Value& v) { return v.isNull() ? QStringLiteral("(vazio)") : QStringLiteral("\"%1\"").arg(v.toString()); };
    for (const RecordChanged::Change& c : changes)
        l << QStringLiteral("%1 de %2 para %3").arg(c.field, texto(c.before), texto(c.now));
    return QStringLiteral("Este registro foi alterado por outro usuário depois que a tela o leu (%1).").arg(l.join(QStringLiteral("; "))) + fim;
}

QString explanation(const DatabaseError& error) {
    switch (error.kind()) {
    case DatabaseError::Kind::ReadOnly:
        return QStringLiteral("O banco de dados está aberto somente para leitura: as alterações não puderam ser "
                              "gravadas. Verifique com o administrador do sistema a permissão de gravação no banco de "
                              "dados.");
    case DatabaseError::Kind::Locked:
        return QStringLiteral("O banco de dados está bloqueado por outro usuário, que está gravando nele neste "
                              "momento. Aguarde alguns instantes e tente novamente.");
    case DatabaseError::Kind::Full:
        return QStringLiteral("O disco do banco de dados está cheio: as alterações não puderam ser gravadas. Libere "
                              "espaço em disco e tente novamente.");
    case DatabaseError::Kind::MissingObject: {
        // The engine names the object after a colon ("no such table: FILIAL").
        const QString name = error.message().section(QLatin1Char(':'), 1).trimmed();
        return QStringLiteral("O banco de dados não tem um objeto que o sistema usa%1. Verifique com o "
                              "administrador do sistema a versão do banco de dados.")
            .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
    }
    case DatabaseError::Kind::Corrupt:
        return QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados. Chame o "
                              "administrador do sistema para restaurar uma cópia de segurança.");
    case DatabaseError::Kind::Io:
        return QStringLiteral("Erro de leitura ou gravação no disco do banco de dados. Chame o administrador do "
                              "sistema.");
    case DatabaseError::Kind::Other: break;
    }
    return QString();
}

} // namespace db
