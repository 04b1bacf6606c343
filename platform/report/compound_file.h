#pragma once
// A compound document (OLE2 structured storage, version 3, 512-byte sectors) holding one stream: the
// container of legacy Office files such as the .xls workbook.
#include <QByteArray>
#include <QString>

namespace report {

/// What a compound document whose root holds one stream of `streamSize` bytes has around that stream: the
/// file is `head`, the stream's bytes, then `tail` (the padding of the stream's last sector, the directory and
/// the allocation tables), so that the stream can be written straight into the file.
struct CompoundFileFrame {
    QByteArray head;
    QByteArray tail;
};
CompoundFileFrame compoundFileFrame(const QString& streamName, quint32 streamSize);

} // namespace report
