#pragma once

// The main window's detail while no app is selected: what Kestravo does, in one sentence, and the
// button that opens the add-app sheet.

#include <QWidget>

class QAbstractButton;

namespace kestravo {

class AppEnvironment;

class WelcomeView : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeView(AppEnvironment& env, QWidget* parent = nullptr);

    QAbstractButton* addAppButton() const { return addApp_; }

private:
    QAbstractButton* addApp_;
};

}
