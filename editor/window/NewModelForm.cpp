/*
 * Shows the dialog for a new model: a name, the MIM version (only 1.2 is offered), the relation
 * modelling type and the file format. Its widgets are placed by hand at fixed coordinates, with
 * the input column moved to fit the widest label. OK accepts and Cancel rejects; the caller then
 * reads the fields, and SerializationType turns the format combo's index into a serialisation type
 * through NewModelSerializationType.
 */
#include "NewModelForm.h"

#include <QLabel>

#include <algorithm>

namespace trevolo {

// The array's order must match the format combo's item order. For example, index 2 gives
// mtRDFTurtle, while -1 (no current item) or 6 falls back to mtXML.
TMIMSerializationType NewModelSerializationType(int itemIndex) {
    static const TMIMSerializationType types[] = {mtXML, mtRDFXML, mtRDFTurtle, mtRDFNQuads, mtRDFTriG, mtRDFNTriples};
    return itemIndex >= 0 && itemIndex < static_cast<int>(std::size(types)) ? types[itemIndex] : mtXML;
}

TNewModelDialog::TNewModelDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("NewModelDialog"));
    setWindowTitle(QStringLiteral("Nieuw MIM model"));
    QFont font;
    font.setPixelSize(12);
    setFont(font);

    NaamEdit = new QLineEdit(this);
    MIMVersieCombobox = new QComboBox(this);
    MIMVersieCombobox->addItem(QStringLiteral("1.2"));
    RelatiemodelleringstypeCombobox = new QComboBox(this);
    RelatiemodelleringstypeCombobox->addItems(
        {QStringLiteral("Relatiesoort leidend"), QStringLiteral("Relatierol leidend")});
    SerializationTypeComboBox = new QComboBox(this);
    SerializationTypeComboBox->addItems({QStringLiteral("MIM XML"), QStringLiteral("MIM RDF/XML"),
                                         QStringLiteral("MIM RDF/Turtle"), QStringLiteral("MIM RDF/N-Quads"),
                                         QStringLiteral("MIM RDF/TriG"), QStringLiteral("MIM RDF/N-Triples")});
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Naam"), NaamEdit},
        {QStringLiteral("MIM versie"), MIMVersieCombobox},
        {QStringLiteral("Relatiemodelleringstype"), RelatiemodelleringstypeCombobox},
        {QStringLiteral("Bestandsformaat"), SerializationTypeComboBox},
    };
    QList<QLabel*> labels;
    int labelWidth = 0;
    for (const auto& [caption, input] : rows) {
        auto* label = new QLabel(caption, this);
        label->adjustSize();
        label->setBuddy(input);
        labels.append(label);
        labelWidth = std::max(labelWidth, label->width());
    }
    // The inputs start right of the widest label as this font draws it (at 152 when that leaves room), and the
    // dialog widens with them.
    const int inputLeft = std::max(152, 16 + labelWidth + 8);
    for (int i = 0; i < labels.size(); ++i) {
        // The rows are 31 pixels apart, with tops at 16, 47, 78 and 109; each label sits 3 pixels
        // lower to line up with its 23-pixel input. The last input ends at 132, above the buttons
        // at 149.
        const int top = 16 + 31 * i;
        labels.at(i)->move(16, top + 3);
        rows[i].second->setGeometry(inputLeft, top, 224, 23);
    }
    const int width = inputLeft + 224 + 15;
    setFixedSize(width, 188);

    OKButton = new QPushButton(QStringLiteral("Aanmaken"), this);
    // Both buttons are placed from the right edge. OK runs from width-171 to width-96 and Cancel
    // from width-90 to width-15, leaving a 6-pixel gap between them and a 15-pixel margin on the
    // right.
    OKButton->setGeometry(width - 171, 149, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("Annuleren"), this);
    CancelButton->setGeometry(width - 90, 149, 75, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(NaamEdit, MIMVersieCombobox);
    setTabOrder(MIMVersieCombobox, RelatiemodelleringstypeCombobox);
    setTabOrder(RelatiemodelleringstypeCombobox, SerializationTypeComboBox);
    setTabOrder(SerializationTypeComboBox, OKButton);
    setTabOrder(OKButton, CancelButton);

    if (owner != nullptr) {
        // The fixed size is already set, so rect() gives the final size and the dialog centres
        // exactly on the owner.
        move(owner->geometry().center() - rect().center());
    }
}

TMIMSerializationType TNewModelDialog::SerializationType() const {
    return NewModelSerializationType(SerializationTypeComboBox->currentIndex());
}

} // namespace trevolo
