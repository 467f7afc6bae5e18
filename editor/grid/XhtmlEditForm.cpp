#include "XhtmlEditForm.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "StartUp.h"
#include "WebMessageChannel.h"
#include "WebProfile.h"
#include "XhtmlContent.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <utility>

namespace trevolo {

XslTemplate TXhtmlEditDialog::XhtmlToHtmlTemplate;
XslTemplate TXhtmlEditDialog::HtmlToXhtmlTemplate;

namespace {

// The editor page and what it loads come from the resources; nothing else is navigated to.
const QUrl EditorPageUrl(QStringLiteral("qrc:///web/editor.html"));

class TEditorPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool isMainFrame) override {
        // Links in the text are not followed, and a frame in the text opens nothing; the page itself is set by the
        // dialog.
        return isMainFrame && (type == NavigationTypeTyped || type == NavigationTypeOther);
    }
};

} // namespace

TXhtmlEditDialog::TXhtmlEditDialog(QWidget* owner) : QDialog(owner) {
    // Compiled once for every dialog of the run; a failure raises before the dialog exists.
    if (XhtmlToHtmlTemplate.isNull()) {
        XhtmlToHtmlTemplate = LoadXslTemplateFromResource(QStringLiteral("XSLT_XHTML_TO_HTML"));
    }
    if (HtmlToXhtmlTemplate.isNull()) {
        HtmlToXhtmlTemplate = LoadXslTemplateFromResource(QStringLiteral("XSLT_HTML_TO_XHTML"));
    }

    setObjectName(QStringLiteral("XhtmlEditDialog"));
    setWindowTitle(QStringLiteral("Rich Text Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);
    // FormCreate: the main window's icon.
    if (QWidget* main = owner != nullptr ? owner->window() : nullptr) {
        setWindowIcon(main->windowIcon());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    WVWindowParent = new QWidget(this);
    WVWindowParent->setObjectName(QStringLiteral("WVWindowParent"));
    auto* browserLayout = new QVBoxLayout(WVWindowParent);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WVWindowParent, 1);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), ButtonPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setFixedSize(75, 25);
    // Until the page has the content, its answer would be an empty text that replaces the metadatum's.
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Annuleren"), ButtonPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(75, 25);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(ButtonPanel);
    connect(OKButton, &QPushButton::clicked, this, &TXhtmlEditDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TXhtmlEditDialog::reject);

    resize(929, 643);
}

TXhtmlEditDialog::~TXhtmlEditDialog() = default;

void TXhtmlEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow: a new browser for every opening.
    if (WVBrowser != nullptr) {
        return;
    }
    if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        move(main->frameGeometry().center() - rect().center());
    }
    // Without a browser engine the dialog says why, and only Cancel does anything.
    if (const QString problem = BrowserEngineStartProblem(); !problem.isEmpty()) {
        if (WVWindowParent->findChild<QLabel*>(QStringLiteral("BrowserProblemLabel")) == nullptr) {
            auto* label = new QLabel(problem, WVWindowParent);
            label->setObjectName(QStringLiteral("BrowserProblemLabel"));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setMargin(12);
            WVWindowParent->layout()->addWidget(label);
        }
        return;
    }
    WVBrowser = new QWebEngineView(WVWindowParent);
    WVBrowser->setObjectName(QStringLiteral("WVBrowser"));
    WVBrowser->setPage(new TEditorPage(ProgramWebProfile(), WVBrowser));
    WVBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    WVBrowser->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    FMessages = new TWebMessageChannel(WVBrowser->page());
    connect(FMessages, &TWebMessageChannel::WebMessageReceived, this, &TXhtmlEditDialog::WVBrowserWebMessageReceived);
    connect(FMessages, &TWebMessageChannel::WebMessageDelivered, this, [this](const QString& message) {
        if (!FContentPosted && message == FPostedContent && !FPostedContent.isNull()) {
            ContentShown();
        }
    });
    connect(WVBrowser, &QWebEngineView::loadFinished, this, &TXhtmlEditDialog::WVBrowserNavigationCompleted);
    WVWindowParent->layout()->addWidget(WVBrowser);
    // The user types as soon as the dialog is there; the page takes keys only once it shows the content. The keys are
    // watched for at the application: the browser makes the dialog's window system window anew on its way.
    FHoldingKeys = true;
    qApp->installEventFilter(this);
    WVBrowserAfterCreated();
}

bool TXhtmlEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if (FHoldingKeys && event->type() == QEvent::InputMethod && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        // A composed text that no single key types comes as an input method's text, between the keys.
        FHeldKeys.emplace_back(event->clone());
        return true;
    }
    if (watched != windowHandle() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (FHoldingKeys) {
        // Leaving needs no page.
        if (key->type() == QEvent::KeyPress && key->matches(QKeySequence::Cancel)) {
            reject();
        } else {
            FHeldKeys.emplace_back(key->clone());
        }
        return true;
    }
    // Alt with a letter is a menu's key; the browser would type the letter into the text.
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) && !key->text().isEmpty()) {
        QKeyEvent withoutText(key->type(), key->key(), modifiers, key->nativeScanCode(), key->nativeVirtualKey(),
                              key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &withoutText);
        return true;
    }
    return false;
}

void TXhtmlEditDialog::ContentShown() {
    FContentPosted = true;
    OKButton->setEnabled(true);
    // The page has put its cursor in the text; the keys go there too, Enter included, once the browser's own widget
    // (made while the page loaded) has the focus rather than the dialog's buttons. What was typed meanwhile goes
    // first, before any key that comes later.
    WVBrowser->setFocus();
    FHoldingKeys = false;
    const auto held = std::exchange(FHeldKeys, {});
    for (const auto& key : held) {
        QObject* target = key->type() == QEvent::InputMethod ? windowHandle()->focusObject() : windowHandle();
        if (target != nullptr) {
            QCoreApplication::sendEvent(target, key.get());
        }
    }
}

void TXhtmlEditDialog::WVBrowserAfterCreated() {
    WVWindowParent->setFocus();
    WVBrowser->setFocus();
    Guarded([this] { WVBrowser->setHtml(GetResourceText(QStringLiteral("HTML_EDITOR")), EditorPageUrl); });
}

void TXhtmlEditDialog::WVBrowserNavigationCompleted(bool ok) {
    if (FClosed || !FPostedContent.isNull()) {
        return;
    }
    if (!ok) {
        // No page will take the keys: from here they go where they would without one.
        FHoldingKeys = false;
        FHeldKeys.clear();
        ShowError(QStringLiteral("De editor kon niet worden geladen."));
        return;
    }
    Guarded([this] {
        FPostedContent = EditorHtml(XhtmlToHtmlTemplate, FXHTMLParentElem);
        FMessages->PostWebMessageAsString(FPostedContent);
    });
}

void TXhtmlEditDialog::accept() {
    if (FIsReady) {
        FClosed = true;
        QDialog::accept();
        return;
    }
    if (!FContentPosted) {
        return;
    }
    // The page answers with its content; the answer closes the dialog once it is stored.
    FAwaitingAnswer = true;
    FMessages->PostWebMessageAsString(QStringLiteral("sendHTML"));
}

void TXhtmlEditDialog::reject() {
    FClosed = true;
    FAwaitingAnswer = false;
    FHoldingKeys = false;
    FHeldKeys.clear();
    QDialog::reject();
}

void TXhtmlEditDialog::WVBrowserWebMessageReceived(const QString& message) {
    // The page passes on an Escape it did not use itself.
    if (message == QLatin1String("cancel")) {
        if (!FClosed) {
            reject();
        }
        return;
    }
    // Only an answer to OK is stored, and none after the dialog was left.
    if (FClosed || !FAwaitingAnswer) {
        return;
    }
    FAwaitingAnswer = false;
    TStoredAnswer stored;
    try {
        stored = StoreEditorAnswer(HtmlToXhtmlTemplate, FXHTMLParentElem, message);
        FChanged = stored.Changed || FChanged;
    } catch (const ETrevoloError& error) {
        // Not ready: the metadatum keeps its content, and the next OK asks the page again.
        ShowError(QStringLiteral("De tekst uit de editor kon niet worden overgenomen; het metagegeven is niet "
                                 "gewijzigd.\n\n%1")
                      .arg(error.message()));
        return;
    }
    if (stored.DroppedEmbeds) {
        ShowWarning(ExternalContentDroppedMessage);
    }
    FIsReady = true;
    accept();
}

} // namespace trevolo
