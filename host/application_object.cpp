/*
 * Remembers objects as QPointers, so those deleted earlier read as null and do no harm when the
 * list is freed, newest first.
 */
#include "host/application_object.h"

#include <QPointer>
#include <vector>

namespace host {
namespace {
std::vector<QPointer<QObject>>& owned() {
    static std::vector<QPointer<QObject>> list;
    return list;
}
} // namespace

void ownByApplication(QObject* object) { owned().emplace_back(object); }

void freeApplicationOwned() {
    auto list = std::move(owned());
    owned().clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) delete it->data();
}

} // namespace host
