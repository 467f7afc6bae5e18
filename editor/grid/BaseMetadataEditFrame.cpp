#include "BaseMetadataEditFrame.h"

#include "Dialogs.h"
#include "Errors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringListModel>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace trevolo {

TBaseMetadataEdit::TBaseMetadataEdit(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    resize(200, 23);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TBaseMetadataEdit::~TBaseMetadataEdit() = default;

DomNode TBaseMetadataEdit::MetadataElement() const {
    return FValue ? FValue->MetadataElement() : DomNode();
}

void TBaseMetadataEdit::SetMetadataElement(const DomNode& value) {
    FValue = CreateValue();
    FValue->Bind(value);
    FillFromValue();
}

QString TBaseMetadataEdit::GetText() const {
    return FValue ? FValue->Text() : QString();
}

void TBaseMetadataEdit::SetFocusToEdit() {
    if (FInputControl != nullptr) {
        FInputControl->setFocus();
    }
}

bool TBaseMetadataEdit::HandleKeyDown(int, Qt::KeyboardModifiers) {
    return false;
}

void TBaseMetadataEdit::SetInputControl(QWidget* control) {
    FInputControl = control;
    layout()->addWidget(control);
    // Giving the frame the focus gives it to the control.
    setFocusProxy(control);
    WatchWidget(control);
}

void TBaseMetadataEdit::WatchWidget(QWidget* widget) {
    widget->installEventFilter(this);
}

void TBaseMetadataEdit::Write(const std::function<bool()>& write) {
    bool changed = false;
    try {
        changed = write();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    if (changed) {
        emit OnChange(this);
    }
}

namespace {

// Holds back the user's input to one window while a dialog over it runs. The window system may still send the
// window keys: until it has made the dialog active, and after the user activated the window through its frame. Those
// keys are the dialog's: they go to it, and none of the window's shortcuts and menus runs. A click in the window, or
// its activation, brings the dialog back to the front.
class TWindowInputGuard : public QObject {
public:
    TWindowInputGuard(QWidget* window, QDialog* dialog) : FWindow(window), FDialog(dialog) {
        qApp->installEventFilter(this);
    }
    ~TWindowInputGuard() override { qApp->removeEventFilter(this); }
    TWindowInputGuard(const TWindowInputGuard&) = delete;
    TWindowInputGuard& operator=(const TWindowInputGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (FWindow.isNull() || !OfWindow(watched)) {
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            ForwardToDialog(static_cast<QKeyEvent*>(event));
            event->accept();
            return true;
        case QEvent::InputMethod:
            // A text that no single key types comes as an input method's text, to what had the focus when it was
            // typed: it is the dialog's, as the keys around it are.
            SendToDialog(*event);
            return true;
        case QEvent::ShortcutOverride:
            // Taken, as a text box takes the keys it types: no shortcut of the window is looked for.
            event->accept();
            return true;
        case QEvent::Shortcut:
            return true;
        case QEvent::WindowActivate:
            if (watched == FWindow) {
                BringDialogBack();
            }
            return false;
        case QEvent::MouseButtonPress:
            BringDialogBack();
            event->ignore();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    // The window itself, its window-system window, a widget in it, or an object of one of them (an action, a
    // shortcut).
    bool OfWindow(QObject* object) const {
        if (object->isWindowType()) {
            return object == FWindow->windowHandle();
        }
        for (; object != nullptr; object = object->parent()) {
            if (object->isWidgetType()) {
                return static_cast<QWidget*>(object)->window() == FWindow;
            }
        }
        return false;
    }

    void ForwardToDialog(const QKeyEvent* key) {
        // The release of a key pressed before the dialog came (the one that opened it) is the window's.
        if (key->type() == QEvent::KeyPress) {
            FPressed.insert(key->key());
        } else if (!FPressed.remove(key->key())) {
            return;
        }
        SendToDialog(*key);
    }

    // A key goes to the dialog's window, which gives it to its focus widget; an input method's text goes to what has
    // the focus in it.
    void SendToDialog(const QEvent& event) {
        QWindow* window = FDialog.isNull() ? nullptr : FDialog->windowHandle();
        QObject* target = window == nullptr || event.type() != QEvent::InputMethod ? window : window->focusObject();
        if (target == nullptr) {
            return;
        }
        const std::unique_ptr<QEvent> copy(event.clone());
        QCoreApplication::sendEvent(target, copy.get());
    }

    void BringDialogBack() {
        QTimer::singleShot(0, FDialog, [dialog = FDialog] {
            if (!dialog.isNull() && dialog->isVisible()) {
                dialog->raise();
                dialog->activateWindow();
            }
        });
    }

    QPointer<QWidget> FWindow;
    QPointer<QDialog> FDialog;
    QSet<int> FPressed;
};

} // namespace

int TBaseMetadataEdit::RunDialog(QDialog& dialog) {
    QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const TWindowInputGuard guard(owner != nullptr && owner != dialog.window() ? owner : nullptr, &dialog);
    const QPointer<TBaseMetadataEdit> self(this);
    ++FDialogsRunning;
    dialog.setWindowModality(Qt::ApplicationModal);
    const int result = dialog.exec();
    if (!self.isNull()) {
        --FDialogsRunning;
    }
    return result;
}

bool TBaseMetadataEdit::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key that the focused widget leaves unaccepted travels on to its parents: it is forwarded only once, by
        // the widget that had the focus.
        if (watched != QApplication::focusWidget()) {
            break;
        }
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        int key = keyEvent->key();
        // A key that comes up here after going down elsewhere is not the frame's: the Escape that closed the
        // frame's dialog comes up once the dialog has gone, and would cancel the row's edit.
        if (down) {
            FKeysDown.insert(key);
        } else if (!FKeysDown.remove(key)) {
            break;
        }
        if (const TKeyEvent& handler = down ? FOnKeyDown : FOnKeyUp) {
            handler(watched, key, keyEvent->modifiers());
        }
        if (key == 0 || (down && HandleKeyDown(key, keyEvent->modifiers()))) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // What comes up after the focus left went down for the widget that took it.
        FKeysDown.clear();
        // Where the focus went is known once the change is complete.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // No focus at all: another program is active, and the edit goes on when the user comes back.
                // The frame's own drop-down list and dialog are windows of their own, but still the frame's.
                QWidget* focus = QApplication::focusWidget();
                if (focus == nullptr || FDialogsRunning > 0) {
                    return;
                }
                for (QWidget* widget = focus; widget != nullptr; widget = widget->parentWidget()) {
                    if (widget == this) {
                        return;
                    }
                }
                emit OnFocusLeave(this);
            },
            Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TBaseMetadataEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void TBaseMetadataEdit::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

// ---------------------------------------------------------------------------------------------------------------

void KeepXmlCharactersOnly(QLineEdit* box, TBreakCharacters breaks) {
    const QString text = box->text();
    const QString kept = XmlCharactersOnly(text, breaks);
    if (kept == text) {
        return;
    }
    // The box loses its undo steps with it; only a text that held such a character is set.
    const int cursor = int(XmlCharactersOnly(text.left(box->cursorPosition()), breaks).size());
    box->setText(kept);
    box->setCursorPosition(cursor);
}

void FitDropDownWidth(QComboBox* combo, const QStringList& texts) {
    const QFontMetrics metrics(combo->view()->font());
    int widest = 0;
    for (const QString& text : texts) {
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    // Room for a check box, the item margins and the scroll bar.
    constexpr int Room = 64;
    combo->view()->setMinimumWidth(widest + Room);
}

namespace {

class TFirstItemStart : public QObject {
public:
    explicit TFirstItemStart(QComboBox* combo) : QObject(combo), FCombo(combo), FList(combo->view()) {
        setObjectName(QStringLiteral("FirstItemStart"));
        FList->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != FList || event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (!plain || (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || FList->selectionModel() == nullptr ||
            FList->selectionModel()->hasSelection() || FList->model()->rowCount() == 0) {
            return false;
        }
        FList->setCurrentIndex(FList->model()->index(0, FCombo->modelColumn(), FCombo->rootModelIndex()));
        return true;
    }

private:
    QComboBox* FCombo;
    QAbstractItemView* FList;
};

} // namespace

void StartListAtFirstItem(QComboBox* combo) {
    if (combo->findChild<QObject*>(QStringLiteral("FirstItemStart"), Qt::FindDirectChildrenOnly) == nullptr) {
        new TFirstItemStart(combo);
    }
}

TListEdit::TListEdit(QWidget* parent) : TBaseMetadataEdit(parent) {
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(false);
    ComboBox->setFrame(false);
    SetInputControl(ComboBox);
    connect(ComboBox, &QComboBox::activated, this,
            [this](int index) { Write([this, index] { return ListValue() != nullptr && ListValue()->Pick(index); }); });
}

bool TListEdit::CanAdvance() const {
    return !ComboBox->view()->isVisible();
}

void TListEdit::FillFromValue() {
    // One model for the whole list: a reference list can hold thousands of candidates.
    ComboBox->setModel(new QStringListModel(ListValue()->ItemTexts(), ComboBox));
    ComboBox->setCurrentIndex(ListValue()->SelectedIndex());
    FitDropDownWidth(ComboBox, ListValue()->ItemTexts());
    // Not in the constructor: the list made there would miss the style that a subclass gives it.
    StartListAtFirstItem(ComboBox);
}

} // namespace trevolo
