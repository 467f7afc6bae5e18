/*
 * Turns validation results into the rows of the validation view and orders them. The sort builds a
 * key for each row from the critical flag and the location. It compares keys character by
 * character with only A to Z folded, and stable_sort keeps rows with equal keys in the order the
 * validators produced them. ValidationGoToTarget gives the element that a selected row leads to.
 */
#include "ValidationList.h"

#include "CombinedValidator.h"

#include <algorithm>

namespace trevolo {

namespace {

// Only A to Z fold: a location's other letters (ë, é) keep their own code and so their own place.
char16_t foldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

TValidationRow MakeValidationRow(const TValidationResult& result) {
    TValidationRow row;
    // A result without an element gets the fixed unknown-location caption.
    // ValidationResultLocation is asked only when there is an element.
    row.Location = result.Element().isNull() ? UnknownValidationLocation : ValidationResultLocation(result);
    row.Kritisch = result.IsCritical() ? QStringLiteral("Ja") : QStringLiteral("Nee");
    row.Source = result.Source();
    row.Message = result.Msg();
    row.Element = result.Element();
    return row;
}

QList<TValidationRow> MakeValidationRows(const TValidationResults& results) {
    QList<TValidationRow> rows;
    rows.reserve(results.size());
    for (const TValidationResult& result : results) {
        rows.append(MakeValidationRow(result));
    }
    return rows;
}

QString ValidationSortKey(const QString& kritisch, const QString& caption) {
    // "01" sorts before "02", which puts critical rows first. For example, "01_Zaak" comes before
    // "02_Adres".
    return (kritisch == QStringLiteral("Ja") ? QStringLiteral("01") : QStringLiteral("02")) + u'_' + caption;
}

int CompareValidationKeys(const QString& key1, const QString& key2) {
    const qsizetype length = std::min(key1.size(), key2.size());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t a = foldAscii(key1.at(i).unicode());
        const char16_t b = foldAscii(key2.at(i).unicode());
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    // Keys that are equal up to the shorter length put the shorter one first, so "01_Ab" precedes
    // "01_Abc".
    return key1.size() == key2.size() ? 0 : (key1.size() < key2.size() ? -1 : 1);
}

int CompareValidationItems(const TValidationRow& row1, const TValidationRow& row2) {
    return CompareValidationKeys(ValidationSortKey(row1.Kritisch, row1.Location),
                                 ValidationSortKey(row2.Kritisch, row2.Location));
}

void SortValidationRows(QList<TValidationRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TValidationRow& a, const TValidationRow& b) {
        return CompareValidationItems(a, b) < 0;
    });
}

DomNode ValidationGoToTarget(const DomNode& element) {
    if (element.isNull()) {
        return {};
    }
    // Stops at the first such ancestor upward. A finding on an attribute value or on metadata
    // therefore leads to the model element or wrapper that holds it.
    return element.selectSingleNode(
        QStringLiteral("ancestor-or-self::*[@me:nodeType = \"modelelement\" or @me:nodeType = \"wrapper\"][1]"));
}

} // namespace trevolo
