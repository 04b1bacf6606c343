#pragma once
// A compound document (OLE2 structured storage, version 3, 512-byte sectors) holding one stream: the
// container of legacy Office files such as the .xls workbook.
#include <QByteArray>
#include <QString>

namespace report {

/// The bytes of a compound document whose root holds the one stream.
QByteArray compoundFile(const QString& streamName, QByteArray stream);

} // namespace report
