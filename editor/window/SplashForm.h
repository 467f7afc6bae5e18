#pragma once

#include <QLabel>
#include <QWidget>

namespace trevolo {

// The window shown while the program starts: the name and the version, on top of everything, no frame.
class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

} // namespace trevolo
