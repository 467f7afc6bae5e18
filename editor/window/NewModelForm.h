#pragma once

#include "Constants.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace trevolo {

// "Nieuw MIM model": the name, MIM version, relation modelling and file format of a new model.
class TNewModelDialog : public QDialog {
    Q_OBJECT
public:
    explicit TNewModelDialog(QWidget* owner);

    // The serialisation chosen in "Bestandsformaat".
    TMIMSerializationType SerializationType() const;

    QLineEdit* NaamEdit = nullptr;
    QComboBox* MIMVersieCombobox = nullptr;
    QComboBox* RelatiemodelleringstypeCombobox = nullptr;
    QComboBox* SerializationTypeComboBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// The serialisation of an item index of "Bestandsformaat"; mtXML for an index outside the list.
TMIMSerializationType NewModelSerializationType(int itemIndex);

} // namespace trevolo
