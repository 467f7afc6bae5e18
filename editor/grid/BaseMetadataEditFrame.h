#pragma once

// The property edit frames of the metadata grid: a small frame per row, bound to one metadata element, that lies
// over the row's "Waarde" cell while the row is edited. A frame shows a value of MetadataValue.h (and its
// siblings) and turns the user's gestures into that value's calls, which write into the model document at once.
// The frame's input control hands its key events to OnKeyDown and OnKeyUp first, so the grid can move between
// rows and close the editor.

#include "MetadataValue.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDialog;
class QLineEdit;

namespace trevolo {

class TBaseMetadataEdit : public QWidget {
    Q_OBJECT
public:
    // The handler consumes the key by setting it to 0.
    using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

    explicit TBaseMetadataEdit(QWidget* parent = nullptr);
    ~TBaseMetadataEdit() override;

    const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
    void SetOnKeyDown(TKeyEvent handler) { FOnKeyDown = std::move(handler); }
    const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
    void SetOnKeyUp(TKeyEvent handler) { FOnKeyUp = std::move(handler); }

    DomNode MetadataElement() const;
    // Binds the frame and fills its control from the model. Raises when the model cannot be read.
    virtual void SetMetadataElement(const DomNode& value);
    // The text the grid shows in "Waarde".
    QString Text() const { return GetText(); }
    virtual QString GetText() const;
    virtual void SetFocusToEdit();
    // Selects the whole value where it can be typed over, so that typing replaces it; the grid calls it when the
    // row's editor opens. A list picks by what is typed without it.
    virtual void SelectText() {}
    // Whether Up, Down, Tab and Shift+Tab may leave the row: not while a drop-down list is open.
    virtual bool CanAdvance() const { return true; }

    const std::shared_ptr<TMetadataValue>& Value() const { return FValue; }
    QWidget* InputControl() const { return FInputControl; }

signals:
    // The user changed the value and the model document changed with it.
    void OnChange(trevolo::TBaseMetadataEdit* sender);
    // The focus went somewhere outside the frame (not to its drop-down list or its dialog).
    void OnFocusLeave(trevolo::TBaseMetadataEdit* sender);

protected:
    virtual std::shared_ptr<TMetadataValue> CreateValue() = 0;
    // Shows the bound value in the input control; called once, after binding.
    virtual void FillFromValue() = 0;
    // A key that OnKeyDown left alone, before the input control sees it; true when the frame handled it.
    virtual bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The one control that fills the frame: it gets the focus and its keys are forwarded.
    void SetInputControl(QWidget* control);
    // Watches another widget of the input control (an editable combo box's text box) for keys and focus.
    void WatchWidget(QWidget* widget);
    // Runs a write the user asked for: OnChange when the document changed, a failure in an error dialog.
    void Write(const std::function<bool()>& write);
    // Runs the frame's dialog, made with the frame's window as its parent, modally to that whole window: meanwhile
    // the window takes no clicks, drops or close and runs no shortcut or menu, also where the window system lost the
    // dialog's modality, keys sent to the window go to the dialog, and the frame stays open under it. The caller holds
    // the frame in a QPointer: code outside the user's reach might still remove the row while the dialog runs.
    int RunDialog(QDialog& dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the input control leaves alone end here: they never reach the grid below the frame.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    std::shared_ptr<TMetadataValue> FValue;

private:
    TKeyEvent FOnKeyDown;
    TKeyEvent FOnKeyUp;
    QWidget* FInputControl = nullptr;
    int FDialogsRunning = 0;
    // Keys that went down in the frame's widgets since they last had the focus.
    QSet<int> FKeysDown;
};

// Takes out of the box's text what its value will not hold: characters that XML cannot hold, brought in by a paste, a
// drop or an input method (a key that carries one types nothing), with a vertical tab or form feed as `breaks` says.
// The cursor stays where it was in the text that is left. Call it on every edit, before the text is written.
void KeepXmlCharactersOnly(QLineEdit* box, TBreakCharacters breaks);

// Makes the combo box's drop-down list wide enough for its longest text, so that candidates of the same kind and
// package are told apart by their names, not cut off in the middle.
void FitDropDownWidth(QComboBox* combo, const QStringList& texts);

// In the combo box's open list with no item highlighted (a metadatum without a value), the first Down or Up goes to
// the first item; the list would start from the item it took for current on opening and skip that one.
void StartListAtFirstItem(QComboBox* combo);

// The frames whose control is a drop-down list without typing over a list value: booleans, options, references.
class TListEdit : public TBaseMetadataEdit {
    Q_OBJECT
public:
    explicit TListEdit(QWidget* parent = nullptr);
    bool CanAdvance() const override;

    QComboBox* ComboBox = nullptr;

protected:
    void FillFromValue() override;
    TListValue* ListValue() const { return static_cast<TListValue*>(FValue.get()); }
};

} // namespace trevolo
