/*
 * Sorts database failures into kinds and gives each kind except Other a Portuguese explanation for
 * the user. A DatabaseError built without a kind has its text matched against a table of engine
 * phrases, and the resolved kind then selects the explanation, which may quote the missing
 * object's name out of the same text. A refused write on a changed row has its message built here
 * too, from the list of changed columns.
 */
#include "platform/db/errors.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

// The engine's texts of the failures the user can act on, as they read also inside a longer message.
struct Phrase {
    const char* text;
    DatabaseError::Kind kind;
};
// Searched from the top by kindOfText, so in a message holding two of these phrases the earlier
// entry decides the kind.
constexpr Phrase kPhrases[] = {
    {"database disk image is malformed", DatabaseError::Kind::Corrupt},
    {"malformed database schema", DatabaseError::Kind::Corrupt},
    {"file is not a database", DatabaseError::Kind::Corrupt},
    {"file is encrypted or is not a database", DatabaseError::Kind::Corrupt},
    {"database is locked", DatabaseError::Kind::Locked},
    {"database table is locked", DatabaseError::Kind::Locked},
    {"database schema is locked", DatabaseError::Kind::Locked},
    {"attempt to write a readonly database", DatabaseError::Kind::ReadOnly},
    {"database or disk is full", DatabaseError::Kind::Full},
    {"disk I/O error", DatabaseError::Kind::Io},
    {"unable to open database file", DatabaseError::Kind::CantOpen},
    {"no such table", DatabaseError::Kind::MissingObject},
    {"no such view", DatabaseError::Kind::MissingObject},
    {"no such column", DatabaseError::Kind::MissingObject},
    {"no such function", DatabaseError::Kind::MissingObject},
};

// The object the engine names after its phrase ("no such table: main.NOTA_FISCAL"), without the schema the engine
// puts in front of it.
QString missingObject(const QString& message) {
    // The name ends at white space, a comma or a semicolon, so text that wraps the engine's
    // message after the name stays out of it.
    static const QRegularExpression named(QStringLiteral("no such (?:table|view|column|function): ([^\\s,;]+)"));
    const auto m = named.match(message);
    if (!m.hasMatch()) return QString();
    // Just main and temp are cut: "main.NOTA_FISCAL" gives "NOTA_FISCAL", while the name of an
    // attached schema stays in front of its object.
    static const QRegularExpression schema(QStringLiteral("^(?:main|temp)\\."), QRegularExpression::CaseInsensitiveOption);
    return m.captured(1).remove(schema);
}

QString explanationOf(DatabaseError::Kind kind, const QString& message) {
    switch (kind) {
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
        const QString name = missingObject(message);
        // The placeholder takes its own leading space and parentheses, as in " (NOTA_FISCAL)", so
        // the sentence still reads well when no name was found.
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
    case DatabaseError::Kind::CantOpen:
        return QStringLiteral("Não foi possível abrir o arquivo do banco de dados: verifique se a pasta existe e se "
                              "o disco permite a gravação. Chame o administrador do sistema.");
    // Leaves the switch for the empty text below. With no default label, a compiler that checks
    // enum switches can point here when a kind is added.
    case DatabaseError::Kind::Other: break;
    }
    return QString();
}

} // namespace

DatabaseError::Kind kindOfText(const QString& message) {
    for (const Phrase& p : kPhrases)
        if (message.contains(QLatin1String(p.text), Qt::CaseInsensitive)) return p.kind;
    return DatabaseError::Kind::Other;
}

namespace {
// A kind given by the caller wins; the text is consulted just for Other.
DatabaseError::Kind kindOrText(DatabaseError::Kind kind, const QString& message) {
    return kind == DatabaseError::Kind::Other ? kindOfText(message) : kind;
}
} // namespace

// The kind is resolved twice because the base class is initialized before kind_, which therefore
// cannot be read yet. "no such table: main.X" with no kind becomes MissingObject in both places,
// and its explanation names X.
DatabaseError::DatabaseError(const QString& message, int code, Kind kind, const QString& explanation)
    : core::Error(message, explanation.isEmpty() ? explanationOf(kindOrText(kind, message), message) : explanation),
      code_(code), kind_(kindOrText(kind, message)) {}

QString explanation(const DatabaseError& error) { return error.explanation(); }

QString cantOpenExplanation(const QString& file, const QString& cause) {
    // Both values go in through one arg call, so a "%2" inside the file name is not taken for the
    // place of the cause.
    return QStringLiteral("Não foi possível abrir o banco de dados %1: %2. Chame o administrador do sistema.")
        .arg(QDir::toNativeSeparators(file), cause);
}

// Returns the first match, as a pointer into this exception's own list: it is valid no longer than
// the exception is.
const RecordChanged::Change* RecordChanged::change(const QString& field) const {
    for (const Change& c : changes_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// For a deleted row the list of changes is ignored.
QString describeRecordChanged(bool deleted, const std::vector<RecordChanged::Change>& changes) {
    const QString fim = QStringLiteral(" Nada foi gravado: a tela mostra agora o registro como está no banco de dados.");
    if (deleted)
        return QStringLiteral("Este registro foi excluído por outro usuário depois que a tela o leu.") + fim;
    QStringList l;
    // A null shows as (vazio) without quotes, which keeps it apart from a stored text of the same
    // letters.
    auto texto = [](const Value& v) { return v.isNull() ? QStringLiteral("(vazio)") : QStringLiteral("\"%1\"").arg(v.toString()); };
    for (const RecordChanged::Change& c : changes)
        l << QStringLiteral("%1 de %2 para %3").arg(c.field, texto(c.before), texto(c.now));
    return QStringLiteral("Este registro foi alterado por outro usuário depois que a tela o leu (%1).").arg(l.join(QStringLiteral("; "))) + fim;
}

} // namespace db
