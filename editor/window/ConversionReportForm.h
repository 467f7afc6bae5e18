#pragma once

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

namespace trevolo {

// One message of an XSLT 3.0 run, as the conversion report lists it; a line or column of 0 is no place.
struct TConversionMessage {
    QString ErrorCode;
    int Line = 0;
    int Column = 0;
    QString Text;
};

// "Conversie meldingen": the messages of an import, one row each. The report reads the list and does not own it.
class TConversionReportFrm : public QDialog {
    Q_OBJECT
public:
    TConversionReportFrm(QWidget* owner, const QList<TConversionMessage>& messages);

    QTreeWidget* MessagesListView = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    void ShowMessages();

    const QList<TConversionMessage>& FMessages;
};

} // namespace trevolo
