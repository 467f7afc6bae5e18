/*
 * Sets up a fixed-size "about" dialog whose widgets all sit at absolute positions. On every show,
 * FormShow fills in the version text, centres it horizontally and centres the dialog on the
 * primary screen. The link opens the maker's home page through the current URL opener, and OK
 * accepts the dialog.
 */
#include "AboutForm.h"

#include "Dialogs.h"
#include "StartUp.h"

#include <QGuiApplication>
#include <QScreen>

namespace trevolo {

namespace {

QFont tahoma(int pixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TAboutFrm::TAboutFrm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("Over Trevolo"));
    // The dialog deletes itself when it closes, so a caller can create it with new and show it
    // without keeping a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(270, 216);
    setFont(tahoma(11));
    // The owner may be null; in that case the dialog keeps the default window icon.
    if (owner != nullptr) {
        setWindowIcon(owner->windowIcon());
    }

    Label1 = new QLabel(QStringLiteral("Trevolo"), this);
    Label1->setFont(tahoma(20));
    Label1->move(69, 16);
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("Copyright © Quorvant"), this);
    Label2->setFont(tahoma(15));
    Label2->move(36, 52);
    Label2->adjustSize();
    // The version label stays empty until FormShow; only its y position of 83 is set here.
    VersionLabel = new QLabel(this);
    VersionLabel->setFont(tahoma(15));
    VersionLabel->move(0, 83);
    LinkLabel1 =
        new QLabel(QStringLiteral("<a href=\"%1\">Quorvant Homepage</a>").arg(MakerHomePageUrl.toString()), this);
    LinkLabel1->setTextFormat(Qt::RichText);
    LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LinkLabel1->move(85, 123);
    LinkLabel1->adjustSize();
    // The slot ignores the link string it receives and always opens MakerHomePageUrl.
    connect(LinkLabel1, &QLabel::linkActivated, this, [this] { LinkLabel1Click(); });

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(187, 184, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutFrm::showEvent(QShowEvent* event) {
    // FormShow runs before the base handler, so the text and the positions are in place as the
    // dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutFrm::FormShow() {
    VersionLabel->setText(AboutVersionText());
    VersionLabel->adjustSize();
    // With the dialog 270 pixels wide and the label 150 wide, x becomes 60, and y stays at 83.
    VersionLabel->move((width() - VersionLabel->width()) / 2, VersionLabel->y());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The dialog's centre is placed on the centre of the primary screen's full geometry. If
        // there is no primary screen, the dialog stays where it is.
        move(screen->geometry().center() - rect().center());
    }
}

void TAboutFrm::LinkLabel1Click() {
    UrlOpener().OpenUrl(MakerHomePageUrl);
}

} // namespace trevolo
