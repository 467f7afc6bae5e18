#pragma once

// The drop-down list with a check box per item that the three multi-choice frames share, and their common frame.

#include "BaseMetadataEditFrame.h"
#include "KeuzeValue.h"

#include <QComboBox>

class QMenu;
class QStandardItemModel;

namespace trevolo {

// A combo box whose items carry check marks. Clicking an item (or Space on it) toggles its mark and keeps the list
// open; the box shows the checked texts joined by ",". Every change of the marks made by the user raises
// CheckedChanged once, after the marks were updated.
class TCheckedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCheckedComboBox(QWidget* parent = nullptr);

    // New items and marks; raises nothing.
    void SetItems(const QStringList& texts, const QList<bool>& checked);
    QList<bool> CheckedStates() const;
    // The checked items' texts joined by ",".
    QString CheckedText() const;
    bool IsDroppedDown() const;

    // The marks as the user sets them, each raising CheckedChanged once.
    void SetChecked(int index, bool checked);
    void SelectAll();
    void DeselectAll();
    void InvertAll();

    QMenu* PopupMenu = nullptr;

signals:
    void CheckedChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAll(const std::function<bool(bool)>& mark);

    QStandardItemModel* FItems = nullptr;
};

// A multi-choice frame: the checked combo box over a TKeuzeValue.
class TKeuzeEdit : public TBaseMetadataEdit {
    Q_OBJECT
public:
    TKeuzeEdit(TKeuzeKind kind, QWidget* parent);
    bool CanAdvance() const override;

    TCheckedComboBox* CheckedComboBox = nullptr;

protected:
    std::shared_ptr<TMetadataValue> CreateValue() override;
    void FillFromValue() override;

private:
    TKeuzeValue* KeuzeValue() const { return static_cast<TKeuzeValue*>(FValue.get()); }
    TKeuzeKind FKind;
};

} // namespace trevolo
