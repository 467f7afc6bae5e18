#include "ConversionReportForm.h"

#include "Dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace trevolo {

namespace {

// The tree view asks a row's height without the width of the column, so a wrapped text would get one line.
class TWrappingDelegate : public QStyledItemDelegate {
public:
    explicit TWrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), FView(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped(option);
        // Any height: the style wraps only within a valid rectangle.
        wrapped.rect = QRect(0, 0, FView->columnWidth(index.column()), 1);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeView* FView;
};

} // namespace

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
    // A message says what is wrong at its end: it wraps within its column instead of being cut off at the edge.
    MessagesListView->setWordWrap(true);
    MessagesListView->setUniformRowHeights(false);
    // A row may be taller than the list: scrolling by rows would never show its end.
    MessagesListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    MessagesListView->setItemDelegate(new TWrappingDelegate(MessagesListView));
    // The view lays its rows out once; the heights of wrapped messages follow the column's width as it changes.
    connect(MessagesListView->header(), &QHeaderView::sectionResized, MessagesListView,
            [list = MessagesListView] { list->doItemsLayout(); });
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
        // A message names elements by their names, which may be of any length; it is cut as a message box cuts it.
        new QTreeWidgetItem(MessagesListView, {message.ErrorCode, place(message.Line), place(message.Column),
                                               MessageBoxText(message.Text)});
    }
    MessagesListView->setUpdatesEnabled(true);
}

} // namespace trevolo
