#pragma once

// The metadata grid's rows without widgets: one row per metadata child of the selected model element, with its
// title, its value as the row's editor shows it and the outcome of its validation rule. The value text comes from
// the row's value each time; a finding is kept until the model reports its next change, and its rule takes what
// the whole model answers from the answers kept for the open model.

#include "MetadataValue.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace trevolo {

struct TMetadataRow {
    DomNode MetadataElem;
    TMetadataEditorKind Kind = TMetadataEditorKind::String;
    // The row editor's value; a row without one shows the element's text and no finding.
    std::shared_ptr<TMetadataValue> Value;
};

// The children of the model element whose me:nodeType is "metadata", in document order.
DomNodeList MetadataElements(const DomNode& modelElement);
// One row per metadata child, each with a value of its editor kind, bound (so lists are filled and defaults
// written) in row order.
QList<TMetadataRow> BuildMetadataRows(const DomNode& modelElement);

struct TRowFinding {
    bool IsValid = true;
    QString Msg;
    bool IsCritical = false;
};
// The metadatum's own rule. For the open model, whose changes are reported, the names and ids of the whole model
// come from its kept answers; for any other document from a walk over it.
TRowFinding MetadataRowFinding(const DomNode& metadataElem);

class TModelChanges;

// The page of the MIM documentation at the metadatum's me:docAnchor; empty when it has none.
QUrl MetadataHelpUrl(const DomNode& metadataElem);
inline const QString NoHelpMessage = QStringLiteral("Over dit item is geen help beschikbaar");

class TMetadataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColMetagegeven = 0, ColWaarde = 1, ColValidatie = 2, ColumnCount };
    enum TRole {
        NonEditRole = Qt::UserRole + 1, // bool: the row is read-only ("nonEdit")
        CriticalRole,                   // bool, "Validatie" column: the row's finding is critical
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(QList<TMetadataRow> rows);
    void Clear();
    const QList<TMetadataRow>& Rows() const { return FRows; }
    const TMetadataRow& Row(int row) const { return FRows[row]; }
    // The row's value (and so its finding) may have changed: its "Waarde" and "Validatie" cells are asked again.
    void RowChanged(int row);
    // The finding of the row's rule; none for a row without a value. Run once per reported change of the model.
    TRowFinding Finding(int row) const;
    // Listens to the reports of changes from now on (none for null): a change anywhere may change a finding (a name
    // elsewhere, a reference's target), so every row's "Waarde" and "Validatie" are asked again.
    void SetModelChanges(TModelChanges* changes);
    // Every row's value and finding may have changed.
    void AllRowsChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString CellText(int row, int column) const;

    QList<TMetadataRow> FRows;
    // Per row, the finding and whether it is still the model's.
    mutable QList<std::optional<TRowFinding>> FFindings;
    QPointer<TModelChanges> FChanges;
};

} // namespace trevolo
