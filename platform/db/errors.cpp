#include "platform/db/errors.h"

namespace db {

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
