#include "data/installation_settings.h"

#include "platform/core/errors.h"
#include "platform/core/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// A settings file holds a few lines; anything larger is not one.
constexpr qint64 kTamanhoMaximo = 64 * 1024;

[[noreturn]] void fail(const QString& file, const QString& problem) {
    throw core::Error(
        QStringLiteral("O arquivo de configuração da instalação %1 %2.").arg(QDir::toNativeSeparators(file), problem));
}

[[noreturn]] void unreadable(const QString& file, const QString& cause) {
    fail(file, QStringLiteral("não pôde ser lido (%1)").arg(cause));
}

QString readError(int error) {
    return error == EACCES || error == EPERM ? QStringLiteral("sem permissão de leitura") : core::systemErrorText(error);
}

[[noreturn]] void tooBig(const QString& file) {
    fail(file, QStringLiteral("é grande demais para um arquivo de configuração (o limite é de %1 KB)")
                   .arg(kTamanhoMaximo / 1024));
}

// The whole file, when it is a regular file of a sane size. It is opened without waiting, so that a named pipe
// or a device at the name is refused instead of read without end.
QByteArray readFile(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT) fail(file, QStringLiteral("não existe"));
        unreadable(file, readError(errno));
    }
    if (!S_ISREG(st.st_mode)) unreadable(file, core::fileKindText(st.st_mode));
    if (st.st_size > kTamanhoMaximo) tooBig(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) unreadable(file, readError(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Checked again on what was opened: the name may have changed in between.
    if (::fstat(fd, &st) != 0) unreadable(file, readError(errno));
    if (!S_ISREG(st.st_mode)) unreadable(file, core::fileKindText(st.st_mode));
    QByteArray bytes(kTamanhoMaximo + 1, Qt::Uninitialized);
    qint64 size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) unreadable(file, readError(errno));
        if (n == 0) break;
        size += n;
    }
    if (size > kTamanhoMaximo) tooBig(file);
    bytes.truncate(size);
    return bytes;
}

// UTF-16 without a byte-order mark: the zero bytes of its ASCII letters all fall on one side of each pair.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray& bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    qsizetype zerosEven = 0, zerosOdd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0) ++(i % 2 == 0 ? zerosEven : zerosOdd);
    const qsizetype pairs = bytes.size() / 2;
    if (zerosEven == 0 && zerosOdd * 2 >= pairs) return QStringConverter::Utf16LE;
    if (zerosOdd == 0 && zerosEven * 2 >= pairs) return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The text of the file: UTF-8, Latin-1 when it is not valid UTF-8, or UTF-16 (and UTF-32) as its byte-order mark,
// or the pattern of its zero bytes, tells.
QString decode(const QString& file, const QByteArray& bytes) {
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    if (!encoding && bytes.contains('\0')) encoding = utf16WithoutMark(bytes);
    if (encoding && *encoding != QStringConverter::Utf8) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError() || !text.isValidUtf16() || text.contains(QChar(0)))
            fail(file, QStringLiteral("não pôde ser lido (o texto em %1 está danificado)")
                           .arg(QString::fromLatin1(QStringConverter::nameForEncoding(*encoding))));
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    if (bytes.contains('\0'))
        fail(file, QStringLiteral("não pôde ser lido (não é um arquivo de texto: contém bytes nulos)"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace

QString installationSettingsFile() {
    const QString file = qEnvironmentVariable("ZOLVA_SETTINGS");
    return file.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zolva.ini")) : file;
}

QString installationSetting(const QString& key) {
    const QString file = installationSettingsFile();
    const QByteArray bytes = readFile(file);
    const QString text = decode(file, bytes);
    if (text.trimmed().isEmpty()) fail(file, QStringLiteral("está vazio"));

    // Every line end ends a line: LF, CR LF and a lone CR.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    bool general = true;
    for (const QString& line : text.split(lineEnd)) {
        const QString head = line.trimmed();
        if (head.isEmpty() || head.startsWith(QLatin1Char(';')) || head.startsWith(QLatin1Char('#'))) continue;
        if (head.startsWith(QLatin1Char('[')) && head.endsWith(QLatin1Char(']'))) {
            general = head.compare(QStringLiteral("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!general || eq < 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    fail(file, QStringLiteral("não tem o valor %1").arg(key));
}

} // namespace data
