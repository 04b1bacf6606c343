/*
 * Looks up one attribute by scanning the text from left to right; the first pair with the exact
 * name wins.
 */
#include "platform/soap/attributes.h"

namespace soap {

QString AttributeValue(const QString& attributes, const QString& key) {
    // Pairs Key="Value" separated by commas, within one pair of brackets; values hold no quotes.
    qsizetype pos = 0;
    while (pos < attributes.size()) {
        const qsizetype eq = attributes.indexOf(QLatin1Char('='), pos);
        if (eq < 0) break;
        qsizetype nameStart = eq;
        // Walking back from the equals sign leaves out brackets, commas and blanks: in [A="x",
        // B="y"] the second name is B. Stopping at pos keeps out the previous pair.
        while (nameStart > pos && (attributes[nameStart - 1].isLetterOrNumber() || attributes[nameStart - 1] == u'_'))
            --nameStart;
        const QString name = attributes.mid(nameStart, eq - nameStart);
        if (eq + 1 >= attributes.size() || attributes[eq + 1] != u'"') break;
        const qsizetype close = attributes.indexOf(QLatin1Char('"'), eq + 2);
        if (close < 0) break;
        if (name == key) return attributes.mid(eq + 2, close - eq - 2);
        pos = close + 1;
    }
    return {};
}

} // namespace soap
