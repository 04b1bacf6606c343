#include "data/installation_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace data {

QString installationSetting(const QString& key) {
    QString file = qEnvironmentVariable("ZOLVA_SETTINGS");
    if (file.isEmpty()) file = QDir(QCoreApplication::applicationDirPath()).filePath("zolva.ini");
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(key).toString();
}

} // namespace data
