#pragma once

#include "kit/ui/HazelSurfaces.hpp"

#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace palvenor {

// The plain text field meant for the dock: no frame or background of its own, the placeholder
// in the tertiary style, Return runs the submit action.
class HazelDockTextField : public QLineEdit {
    Q_OBJECT

public:
    HazelDockTextField(const QString& placeholder, std::function<void()> onSubmit, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void refreshColors();
};

// The surface of an inset dock, resolved for one environment.
SurfaceLook insetDockLook(double radius, const KitEnvironment& environment);

// The composer bar: a field on top and, under it, a row of leading and trailing accessories,
// all on one rounded surface (a glass panel or a lighter inset well).
class HazelInputDock : public QWidget {
    Q_OBJECT

public:
    enum class Surface { panel, inset };

    // The leading and trailing views may be absent; their row keeps its height.
    HazelInputDock(Surface surface, double radius, QWidget* field, QWidget* leading, QWidget* trailing,
                   QWidget* parent = nullptr);
    // A dock around a HazelDockTextField.
    HazelInputDock(Surface surface, double radius, const QString& placeholder, std::function<void()> onSubmit,
                   QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);

    Surface surface() const { return surface_; }
    double radius() const { return radius_; }
    QWidget* field() const { return field_; }
    // The text field of a dock built around one, else nothing.
    HazelDockTextField* textField() const { return qobject_cast<HazelDockTextField*>(field_); }
    QWidget* accessoryRow() const { return row_; }

private:
    Surface surface_;
    double radius_;
    QWidget* field_;
    QWidget* row_;
};

} // namespace palvenor
