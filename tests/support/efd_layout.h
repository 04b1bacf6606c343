#pragma once
// The published EFD-Contribuições record layout (the record table kept with the tests): each record's field names,
// REG first.
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace testing_efd {

inline QHash<QString, QStringList> camposDoLeiaute(const QString& tabela) {
    QHash<QString, QStringList> campos;
    QFile csv(tabela);
    if (!csv.open(QIODevice::ReadOnly)) return campos;
    csv.readLine();
    while (!csv.atEnd()) {
        const QList<QByteArray> c = csv.readLine().split(',');
        if (c.size() > 5) campos.insert(QString::fromLatin1(c[1]), QString::fromLatin1(c[5]).split(' '));
    }
    return campos;
}

} // namespace testing_efd
