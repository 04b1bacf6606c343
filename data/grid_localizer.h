#pragma once
// Captions of the grid controls, translated from "traducaodevexpress.ini" when that file exists.
#include <QHash>
#include <QString>

namespace data {

class GridLocalizer {
public:
    /// Loads the file and takes its language section `sectionIndex` (counted from 0).
    void loadFromFile(const QString& path, int sectionIndex);
    bool active() const { return active_; }
    void setActive(bool on) { active_ = on; }
    /// The translated caption, or the control's own when not translated.
    QString caption(const QString& key, const QString& own) const;

private:
    QHash<QString, QString> texts_;
    bool active_ = false;
};

} // namespace data
