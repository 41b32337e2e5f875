#pragma once

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitButton.hpp"
#include "kit/ui/PalvenorAccent.hpp"

#include <cstdint>

namespace palvenor {

// Sets the accent for a widget and everything below it, and tints them with its `dark` colour.
void palvenorAccent(QWidget* widget, const PalvenorAccent& accent);

struct PalvenorButtonStyle {
    enum class Kind : std::uint8_t { prominent, quiet };
    Kind kind = Kind::prominent;
};

HazelButtonLook palvenorButtonLook(PalvenorButtonStyle::Kind kind, const ButtonState& state,
                                   const KitEnvironment& environment);

// The basic components' button: a rounded rectangle in the accent (prominent) or a quiet
// neutral fill with a hairline.
class PalvenorButton : public KitButton {
    Q_OBJECT

public:
    PalvenorButton(const QString& label, PalvenorButtonStyle style = {}, QWidget* parent = nullptr);

    PalvenorButtonStyle::Kind kind() const { return style_.kind; }
    HazelButtonLook currentLook() const override;
    double cornerRadius() const override;

    QSize sizeHint() const override;

protected:
    std::optional<Animation> hoverAnimation(const KitEnvironment& environment) const override;
    std::optional<Animation> pressAnimation(bool pressedNow, const KitEnvironment& environment) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    PalvenorButtonStyle style_;
};

} // namespace palvenor
