#include "ConversionReportForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

namespace trevolo {

TConversionReportFrm::TConversionReportFrm(QWidget* owner, const QList<TConversionMessage>& messages)
    : QDialog(owner), FMessages(messages) {
    setObjectName(QStringLiteral("ConversionReportFrm"));
    setWindowTitle(QStringLiteral("Conversie meldingen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(618, 424);
    QFont font;
    font.setPixelSize(12);
    setFont(font);
    if (owner != nullptr) {
        setWindowIcon(owner->windowIcon());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);
    MessagesListView = new QTreeWidget(this);
    MessagesListView->setRootIsDecorated(false);
    MessagesListView->setFrameShape(QFrame::NoFrame);
    MessagesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    MessagesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MessagesListView->setHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Regel"), QStringLiteral("Kolom"), QStringLiteral("Melding")});
    MessagesListView->header()->setStretchLastSection(true);
    layout->addWidget(MessagesListView);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setFixedHeight(41);
    auto* bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->setContentsMargins(0, 8, 0, 8);
    bottomLayout->addStretch();
    CloseButton = new QPushButton(QStringLiteral("Sluiten"), bottomPanel);
    CloseButton->setFixedSize(75, 25);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    bottomLayout->addWidget(CloseButton);
    layout->addWidget(bottomPanel);

    ShowMessages();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TConversionReportFrm::ShowMessages() {
    MessagesListView->setUpdatesEnabled(false);
    // A message that has no place (0) shows none, rather than a line 0 that no file has.
    const auto place = [](int number) { return number > 0 ? QString::number(number) : QString(); };
    for (const TConversionMessage& message : FMessages) {
        new QTreeWidgetItem(MessagesListView,
                            {message.ErrorCode, place(message.Line), place(message.Column), message.Text});
    }
    MessagesListView->setUpdatesEnabled(true);
}

} // namespace trevolo
