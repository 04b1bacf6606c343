/*
 * Turns text into Latin-1 bytes and gathers them in buffer_, which goes to file_ once it holds
 * 65536 bytes or more; commit() sends the last partial block before it commits file_.
 */
#include "data/text_file.h"

namespace data {

TextFile::TextFile(const QString& path) : path_(path), file_(path) {}

QByteArray TextFile::toLatin1(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch.unicode() < 256) {
            out.append(static_cast<char>(ch.unicode()));
            continue;
        }
        // Decomposition puts the plain letter first: Ő (U+0150) gives O plus a combining accent. A
        // surrogate half stays above 255, so a character of two halves becomes two blanks.
        QString base = QString(ch).normalized(QString::NormalizationForm_D);
        QChar first = base.isEmpty() ? QChar(' ') : base[0];
        out.append(first.unicode() < 256 && first.unicode() >= 32 ? static_cast<char>(first.unicode()) : ' ');
    }
    return out;
}

void TextFile::write(const QString& text) { writeLatin1(toLatin1(text)); }

namespace {
constexpr qsizetype kTamanhoBloco = 1 << 16;
}

void TextFile::writeLatin1(const char* bytes, qsizetype size) {
    // One block's buffer, kept from block to block.
    if (buffer_.capacity() < kTamanhoBloco + 1024) buffer_.reserve(kTamanhoBloco + 1024);
    buffer_.append(bytes, size);
    if (buffer_.size() >= kTamanhoBloco) flush();
}

void TextFile::flush() {
    if (buffer_.isEmpty()) return;
    file_.write(buffer_);
    buffer_.resize(0);
}

void TextFile::commit() {
    flush();
    file_.commit();
}

} // namespace data
