/*
 * Builds the metadata grid's rows from a model element's metadata children and serves them as a
 * three-column Qt table model. Each row's value is created from its editor kind and bound when the
 * rows are built. Cell text is asked of that value on every data() call. Findings are computed
 * lazily and cached per row in FFindings, but only while a TModelChanges source is attached. Its
 * element and children signals clear every cached finding and repaint the Waarde and Validatie
 * columns; RowChanged does the same for a single row after an edit.
 */
#include "MetadataGridModel.h"

#include "Constants.h"
#include "Helpers.h"
#include "ModelChanges.h"
#include "Validators.h"
#include "XmlHelpers.h"

namespace trevolo {

DomNodeList MetadataElements(const DomNode& modelElement) {
    DomNodeList result;
    for (DomNode child = modelElement.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only direct children are visited, and non-element nodes are skipped before their editor
        // attribute is read.
        if (child.isElement() && GetEditorAttribute(child, QStringLiteral("nodeType")) == u"metadata") {
            result.append(child);
        }
    }
    return result;
}

QList<TMetadataRow> BuildMetadataRows(const DomNode& modelElement) {
    QList<TMetadataRow> rows;
    for (const DomNode& element : MetadataElements(modelElement)) {
        // The kind is read first because CreateMetadataValue picks the value class from it. Bind
        // may then write a default into the element, so building the rows can change the document.
        TMetadataRow row{element, MetadataEditorKind(element), nullptr};
        row.Value = CreateMetadataValue(row.Kind);
        row.Value->Bind(element);
        rows.append(std::move(row));
    }
    return rows;
}

TRowFinding MetadataRowFinding(const DomNode& metadataElem) {
    TRowFinding finding;
    TModelAnswers* answers = KeptAnswers(metadataElem.ownerDocument());
    finding.IsValid = TCustomValidator::IsValid(metadataElem, finding.Msg, finding.IsCritical,
                                                answers != nullptr ? &answers->Names() : nullptr,
                                                answers != nullptr ? &answers->Ids() : nullptr);
    // A valid result is reduced to an empty, non-critical message, so text a rule returns
    // alongside success never shows in the Validatie column.
    if (finding.IsValid) {
        finding.Msg.clear();
        finding.IsCritical = false;
    }
    return finding;
}

QUrl MetadataHelpUrl(const DomNode& metadataElem) {
    const QString anchor = GetEditorAttribute(metadataElem, QStringLiteral("docAnchor"));
    return anchor.isEmpty() ? QUrl() : QUrl(MimDocumentationAddress(anchor));
}

// ---------------------------------------------------------------------------------------------------------------

void TMetadataGridModel::SetRows(QList<TMetadataRow> rows) {
    // Uses a full reset because the row count and every cell may differ. The cache gets one empty
    // entry per row, so FFindings indexes line up with FRows.
    beginResetModel();
    FRows = std::move(rows);
    FFindings = QList<std::optional<TRowFinding>>(FRows.size());
    endResetModel();
}

void TMetadataGridModel::SetModelChanges(TModelChanges* changes) {
    // Only this model's connections are dropped. Because FChanges is a QPointer, it turns null
    // when the source is destroyed, and Finding then stops caching.
    if (FChanges) {
        FChanges->disconnect(this);
    }
    FChanges = changes;
    if (changes == nullptr) {
        return;
    }
    connect(changes, &TModelChanges::OnElementChanged, this, [this] { AllRowsChanged(); });
    connect(changes, &TModelChanges::OnChildrenChanged, this, [this] { AllRowsChanged(); });
}

void TMetadataGridModel::AllRowsChanged() {
    for (std::optional<TRowFinding>& finding : FFindings) {
        finding.reset();
    }
    if (!FRows.isEmpty()) {
        // Repaints one block from Waarde to Validatie over all rows. Nothing is emitted for an
        // empty grid, since index(0, …) would be invalid there.
        emit dataChanged(index(0, ColWaarde), index(static_cast<int>(FRows.size()) - 1, ColValidatie));
    }
}

void TMetadataGridModel::Clear() {
    SetRows({});
}

void TMetadataGridModel::RowChanged(int row) {
    if (row < 0 || row >= FRows.size()) {
        return;
    }
    FFindings[row].reset();
    emit dataChanged(index(row, ColWaarde), index(row, ColValidatie));
}

TRowFinding TMetadataGridModel::Finding(int row) const {
    // A row without a value gets the default finding: valid, with no message and not critical.
    if (row < 0 || row >= FRows.size() || !FRows[row].Value) {
        return {};
    }
    // Kept only while the changes are reported: otherwise nothing says when it is no longer true.
    if (!FChanges) {
        return MetadataRowFinding(FRows[row].MetadataElem);
    }
    // Computed on the first request after a clear and then kept. DisplayRole, ToolTipRole and
    // CriticalRole all ask for it, so a single rule run serves all three.
    if (!FFindings[row]) {
        FFindings[row] = MetadataRowFinding(FRows[row].MetadataElem);
    }
    return *FFindings[row];
}

int TMetadataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TMetadataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString TMetadataGridModel::CellText(int rowIndex, int column) const {
    // There is no bounds check here: rows come from data(), which has already checked them.
    const TMetadataRow& row = FRows[rowIndex];
    switch (column) {
    case ColMetagegeven:
        return GetEditorAttribute(row.MetadataElem, QStringLiteral("title"));
    case ColWaarde:
        return row.Value ? row.Value->Text() : row.MetadataElem.text();
    case ColValidatie:
        return Finding(rowIndex).Msg;
    default:
        return {};
    }
}

QVariant TMetadataGridModel::data(const QModelIndex& index, int role) const {
    // A valid index never has a negative row, so only the upper bound is tested. An unknown column
    // falls to the default case in CellText.
    if (!index.isValid() || index.row() >= FRows.size()) {
        return {};
    }
    const TMetadataRow& row = FRows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::ToolTipRole: // the hint of a cell is its text, as text
        return PlainTextHint(CellText(index.row(), index.column()));
    case NonEditRole:
        // Answered for every column of the row, so a delegate can treat the whole row as
        // read-only.
        return row.Kind == TMetadataEditorKind::NonEdit;
    case CriticalRole:
        // False in every other column, and thanks to the short-circuit the rule runs only for
        // Validatie.
        return index.column() == ColValidatie && Finding(index.row()).IsCritical;
    default:
        return {};
    }
}

QVariant TMetadataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case ColMetagegeven:
        return QStringLiteral("Metagegeven");
    case ColWaarde:
        return QStringLiteral("Waarde");
    case ColValidatie:
        return QStringLiteral("Validatie");
    default:
        return {};
    }
}

Qt::ItemFlags TMetadataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // NonEdit rows also get a TStringValue, so they are flagged editable here; their read-only
    // state is carried by NonEditRole instead.
    if (index.column() == ColWaarde && FRows[index.row()].Value) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

} // namespace trevolo
