#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace trevolo {

// "Over Trevolo": name, notice, the four version numbers and the maker's home page.
class TAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFrm(QWidget* owner);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* LinkLabel1 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LinkLabel1Click();
};

} // namespace trevolo
