#pragma once
// TSOAPHeader: the base of SOAP header data classes.
#include "platform/soap/remotable.h"

#include <QList>
#include <QPair>
#include <QString>

namespace soap {

class TSOAPHeader : public TRemotable {
public:
    bool MustUnderstand() const { return FMustUnderstand; }
    void SetMustUnderstand(bool value) { FMustUnderstand = value; }
    const QString& Actor() const { return FActor; }
    void SetActor(const QString& value) { FActor = value; }

    /// The attributes a header adds to its element: "mustUnderstand" ("1") when set, "actor" when
    /// not empty.
    QList<QPair<QString, QString>> HeaderAttributes() const;

private:
    bool FMustUnderstand = false;
    QString FActor;
};

} // namespace soap
