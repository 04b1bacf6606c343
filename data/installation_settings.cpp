#include "data/installation_settings.h"

#include "platform/core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace data {

namespace {

[[noreturn]] void fail(const QString& file, const QString& problem) {
    throw core::Error(
        QStringLiteral("O arquivo de configuração da instalação %1 %2.").arg(QDir::toNativeSeparators(file), problem));
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

QString installationSettingsFile() {
    const QString file = qEnvironmentVariable("ZOLVA_SETTINGS");
    return file.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zolva.ini")) : file;
}

QString installationSetting(const QString& key) {
    const QString file = installationSettingsFile();
    const QFileInfo info(file);
    if (!info.exists()) fail(file, QStringLiteral("não existe"));
    QFile f(file);
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        fail(file, QStringLiteral("não pôde ser lido (%1)")
                       .arg(info.isDir() ? QStringLiteral("o caminho é uma pasta") : QStringLiteral("sem permissão de leitura")));
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty()) fail(file, QStringLiteral("está vazio"));

    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    bool general = true;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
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
