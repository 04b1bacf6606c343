/*
 * Builds the bytes that surround one stream so that the three parts together form a compound file.
 * Sectors are numbered from the end of the header: the stream from sector 0, one directory sector,
 * the FAT, then the DIFAT if needed. The tail must be appended in that same order, because the
 * tables in it and the header point to sectors by number.
 */
#include "platform/report/compound_file.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace report {

namespace {

constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kMiniCutoff = 4096;

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e(128, '\0');
    // The name field holds 32 UTF-16 units, the last one a zero. The length stored counts that
    // zero in bytes: "Root Entry" gives (10 + 1) * 2 = 22.
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i) put16(e, i * 2, n.at(i).unicode());
    put16(e, 64, quint16(name.isEmpty() ? 0 : (n.size() + 1) * 2));
    e[66] = char(type);
    e[67] = type == 0 ? 0 : 1; // black
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

CompoundFileFrame compoundFileFrame(const QString& streamName, quint32 dataSize) {
    // Streams below the cutoff would live in the mini stream; zeros after the data keep them in ordinary
    // sectors.
    const quint32 streamSize = std::max(dataSize, quint32(kMiniCutoff));
    // Rounded up to whole sectors: 5000 bytes take 10.
    const quint32 n = (streamSize + kSector - 1) / kSector;

    // FAT sectors (f) and DIFAT sectors (d) for n data sectors and one directory sector.
    quint32 f = 1, d = 0;
    // The FAT also has entries for its own sectors and the DIFAT's, so its size is raised until it
    // covers itself. With n = 127 one FAT sector leaves 129 sectors to describe, which needs two;
    // with two the total is 130 and the loop ends.
    for (;;) {
        // The header lists the first 109 FAT sectors and each DIFAT sector 127 more, so f = 110
        // gives d = 1.
        d = f > 109 ? (f - 109 + 126) / 127 : 0;
        const quint32 total = n + 1 + f + d;
        const quint32 need = (total + 127) / 128;
        if (need <= f) break;
        f = need;
    }
    const quint32 dirSector = n;
    const quint32 firstFat = n + 1;
    const quint32 firstDifat = n + 1 + f;

    std::vector<quint32> fat(size_t(f) * 128, kFree);
    // Each data sector points to the next one, so the stream lies in one unbroken run.
    for (quint32 i = 0; i < n; ++i) fat[i] = i + 1 < n ? i + 1 : kEndOfChain;
    fat[dirSector] = kEndOfChain;
    for (quint32 j = 0; j < f; ++j) fat[firstFat + j] = kFatSector;
    for (quint32 k = 0; k < d; ++k) fat[firstDifat + k] = kDifatSector;

    QByteArray header(kSector, '\0');
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) header[i] = char(sig[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 = 512, and 2^6 = 64 for mini sectors.
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, f);
    put32(header, 48, dirSector);
    put32(header, 56, kMiniCutoff);
    put32(header, 60, kEndOfChain);
    put32(header, 68, d > 0 ? firstDifat : kEndOfChain);
    put32(header, 72, d);
    for (quint32 i = 0; i < 109; ++i) put32(header, 76 + int(i) * 4, i < f ? firstFat + i : kFree);

    QByteArray dir;
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // This is entry 1, the child the root names. Its size includes the zeros added to reach the
    // cutoff, so a reader of a short stream gets them too.
    dir += dirEntry(streamName, 2, kNoStream, 0, streamSize);
    // Two unused entries fill the directory sector: 4 * 128 = 512.
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);

    QByteArray fatBytes(int(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i) put32(fatBytes, int(i * 4), fat[i]);

    QByteArray difat(int(d * kSector), '\0');
    for (quint32 k = 0; k < d; ++k) {
        for (int e = 0; e < 127; ++e) {
            const quint32 fatIndex = 109 + k * 127 + quint32(e);
            put32(difat, int(k * kSector) + e * 4, fatIndex < f ? firstFat + fatIndex : kFree);
        }
        // The last four bytes of a DIFAT sector link to the next one.
        put32(difat, int(k * kSector) + 508, k + 1 < d ? firstDifat + k + 1 : kEndOfChain);
    }

    CompoundFileFrame frame;
    frame.head = header;
    // Fills the stream up to its last sector: 10 * 512 - 5000 = 120 zeros for 5000 bytes, 3996 for
    // 100 bytes.
    frame.tail = QByteArray(int(qint64(n) * kSector - dataSize), '\0');
    frame.tail += dir;
    frame.tail += fatBytes;
    frame.tail += difat;
    return frame;
}

} // namespace report
