/*
 * Reads one language section of a translation file into a table that caption() consults. Loading
 * does not switch translation on: until setActive(true), callers get their own captions back.
 */
#include "data/grid_localizer.h"

#include "platform/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace data {

void GridLocalizer::loadFromFile(const QString& path, int sectionIndex) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QFileInfo info(path);
        const QString reason = info.isDir()           ? QStringLiteral("o caminho é uma pasta")
                               : !info.isReadable() ? QStringLiteral("sem permissão de leitura")
                                                    : f.errorString();
        throw core::Error(QStringLiteral("Não foi possível ler o arquivo de traduções das grades %1: %2.")
                              .arg(QDir::toNativeSeparators(path), reason));
    }
    QTextStream in(&f);
    int section = -1;
    // Reached only once the file is open, so a failed load keeps the earlier captions.
    texts_.clear();
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            ++section;
            continue;
        }
        int eq = line.indexOf('=');
        // Lines before the first section have index -1. A repeated key keeps its last text, and
        // only the first "=" splits: "a=b=c" gives "b=c" for "a".
        if (section == sectionIndex && eq > 0) texts_.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

QString GridLocalizer::caption(const QString& key, const QString& own) const {
    if (!active_) return own;
    return texts_.value(key, own);
}

} // namespace data
