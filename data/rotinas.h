#pragma once
// U_Rotinas: small database look-ups and form helpers shared by the screens. Every database routine works on
// the alias "Data_Base" with a query of its own.
#include "platform/db/dataset.h"
#include "platform/db/value.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <memory>

class QWidget;

/// The database server's current date and time.
QDateTime DataHoraServidor();
/// The database user of the session.
QString UsuarioBanco();
/// The company of the database session.
db::Value EmpresaAtual();
/// The company's name in upper case; "<Todas>" for a code of 0 or less; empty when there is no such company.
QString RazaoSocialEmpresa(double codigoEmpresa);
/// The logo of the session's company, or nullptr (no row, no logo, or any failure).
std::unique_ptr<QImage> LogotipoEmpresa();
/// The column of the first row of the table whose key column equals the key; null when there is none.
/// Table, columns and condition are SQL fragments of the calling code, never user input.
db::Value BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave, const QString& condicao,
                     const db::Value& chave);
/// The next value of a sequence; fails with "Sequence <name> não existe!".
double ProximoSequencial(const QString& sequencia);
/// The host's connection parameters ("NAME=value"), read from the session table and deleted from it.
QStringList LeParametrosSessao();
/// Enables or disables every control inside the container (plain edits become read-only instead).
void HabilitaControles(QWidget* container, bool habilita);
/// Whether the current record holds unsaved changes.
bool RegistroAlterado(db::Dataset* query);
/// The second argument when the condition holds, else the third.
db::Value IIf(bool condicao, const db::Value& verdadeiro, const db::Value& falso);
