/*
 * Builds a fixed-size dialog that asks for a new MIM model's name, MIM version, relation modelling
 * type and file format, and turns the chosen format into a serialization type. The constructor
 * places every row at absolute pixel positions through one helper. SerializationType reads the
 * format box's index through NewModelSerializationType, so the box's items and that function's
 * array must stay in the same order.
 */
#include "NewModelForm.h"

#include <QLabel>

namespace trevolo {

TMIMSerializationType NewModelSerializationType(int itemIndex) {
    // Index order matches the format box items: for example, index 3 ("MIM RDF/N-Quads") gives
    // mtRDFNQuads.
    static const TMIMSerializationType types[] = {mtXML, mtRDFXML, mtRDFTurtle, mtRDFNQuads, mtRDFTriG, mtRDFNTriples};
    // Any index outside the array, such as -1 when no item is current, falls back to mtXML.
    return itemIndex >= 0 && itemIndex < static_cast<int>(std::size(types)) ? types[itemIndex] : mtXML;
}

TNewModelDialog::TNewModelDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("NewModelDialog"));
    setWindowTitle(QStringLiteral("Nieuw MIM model"));
    setFixedSize(391, 188);
    QFont font;
    font.setPixelSize(12);
    setFont(font);

    // Each label sits at x 16, 3 pixels lower than its input so the texts line up. Each input
    // starts at x 152 and is 224 by 23. Rows are 31 pixels apart (16, 47, 78, 109).
    auto addRow = [this](int top, const QString& caption, QWidget* input) {
        auto* label = new QLabel(caption, this);
        label->move(16, top + 3);
        label->adjustSize();
        label->setBuddy(input);
        input->setGeometry(152, top, 224, 23);
    };
    NaamEdit = new QLineEdit(this);
    addRow(16, QStringLiteral("Naam"), NaamEdit);
    MIMVersieCombobox = new QComboBox(this);
    MIMVersieCombobox->addItem(QStringLiteral("1.2"));
    addRow(47, QStringLiteral("MIM versie"), MIMVersieCombobox);
    RelatiemodelleringstypeCombobox = new QComboBox(this);
    RelatiemodelleringstypeCombobox->addItems(
        {QStringLiteral("Relatiesoort leidend"), QStringLiteral("Relatierol leidend")});
    addRow(78, QStringLiteral("Relatiemodelleringstype"), RelatiemodelleringstypeCombobox);
    SerializationTypeComboBox = new QComboBox(this);
    // The order here must stay that of the types array in NewModelSerializationType.
    SerializationTypeComboBox->addItems({QStringLiteral("MIM XML"), QStringLiteral("MIM RDF/XML"),
                                         QStringLiteral("MIM RDF/Turtle"), QStringLiteral("MIM RDF/N-Quads"),
                                         QStringLiteral("MIM RDF/TriG"), QStringLiteral("MIM RDF/N-Triples")});
    addRow(109, QStringLiteral("Bestandsformaat"), SerializationTypeComboBox);

    OKButton = new QPushButton(QStringLiteral("Aanmaken"), this);
    OKButton->setGeometry(220, 149, 75, 25);
    // Default button, so Enter accepts the dialog.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("Annuleren"), this);
    CancelButton->setGeometry(301, 149, 75, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Tab order runs down the rows, then through the buttons.
    setTabOrder(NaamEdit, MIMVersieCombobox);
    setTabOrder(MIMVersieCombobox, RelatiemodelleringstypeCombobox);
    setTabOrder(RelatiemodelleringstypeCombobox, SerializationTypeComboBox);
    setTabOrder(SerializationTypeComboBox, OKButton);
    setTabOrder(OKButton, CancelButton);

    // Centers the dialog on the owner's geometry. Without an owner, Qt places it.
    if (owner != nullptr) {
        move(owner->geometry().center() - rect().center());
    }
}

TMIMSerializationType TNewModelDialog::SerializationType() const {
    return NewModelSerializationType(SerializationTypeComboBox->currentIndex());
}

} // namespace trevolo
