#pragma once

// What the validation view lists: one row per finding, its location text, the order of the rows and the element a
// row leads to. The view only draws these rows.

#include "Validators.h"

#include <QList>
#include <QString>

namespace trevolo {

struct TValidationRow {
    QString Location; // the row's caption
    QString Kritisch; // "Ja" or "Nee"
    QString Source;
    QString Message;
    DomNode Element; // null for a finding that could not be traced to an element
};

// Shown for a finding without element, where no location can be named.
inline const QString UnknownValidationLocation = QStringLiteral("(locatie onbekend)");

TValidationRow MakeValidationRow(const TValidationResult& result);
QList<TValidationRow> MakeValidationRows(const TValidationResults& results);

// "01" for a critical row, "02" otherwise, then "_" and the caption.
QString ValidationSortKey(const QString& kritisch, const QString& caption);
// Compares two keys with only the ASCII letters A to Z folded; negative, 0 or positive.
int CompareValidationKeys(const QString& key1, const QString& key2);
// The list's comparer: critical rows first, each group by location.
int CompareValidationItems(const TValidationRow& row1, const TValidationRow& row2);
// Sorts stably with CompareValidationItems.
void SortValidationRows(QList<TValidationRow>& rows);

// The nearest model element or wrapper at or above the element; null when there is none (or no element).
DomNode ValidationGoToTarget(const DomNode& element);

inline const QString ValidationCountsFormat = QStringLiteral("Kritische fouten: %1, niet kritische fouten: %2");
inline const QString SelectValidationResultFirstMessage = QStringLiteral("Selecteer eerst een validatie resultaat");
inline const QString LocationNotFoundMessage = QStringLiteral("Locatie kon niet worden gevonden");

} // namespace trevolo
