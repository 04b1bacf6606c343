#pragma once
// The XML Schema value classes: TXSDateTime ("dateTime") and TXSDecimal ("decimal"). Data objects
// hold them like nested objects: "absent" is no object, and the owner frees them.
#include "platform/soap/remotable.h"

#include <QDateTime>
#include <QString>

namespace soap {

/// Date, time of day with fraction of a second, and time-zone offset.
class TXSDateTime : public TRemotable {
public:
    const QDateTime& AsDateTime() const { return FValue; }
    void SetAsDateTime(const QDateTime& value) { FValue = value; }
    /// Reads an xs:dateTime text ("2024-03-01T10:20:30.5-03:00"); false, and no change, when the
    /// text is not one.
    bool XSToNative(const QString& text);
    /// The xs:dateTime text, with milliseconds and the offset when the value has one.
    QString NativeToXS() const;

private:
    QDateTime FValue;
};

/// Exact decimal number, held as its XML text.
class TXSDecimal : public TRemotable {
public:
    const QString& DecimalString() const { return FText; }
    /// Reads an xs:decimal text (optional sign, digits, optional '.' and digits); false, and no
    /// change, when the text is not one.
    bool XSToNative(const QString& text);
    QString NativeToXS() const { return FText; }

private:
    QString FText;
};

} // namespace soap
