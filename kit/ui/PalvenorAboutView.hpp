#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace palvenor {

class PalvenorAcknowledgementsView;
class PalvenorLinkButton;

// The family's about view: the application's icon, name, one line on what it is, its version,
// the website, the help links, the acknowledgements and the copyright, in a 340-point column.
class PalvenorAboutView : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 340;

    PalvenorAboutView(const QString& appName, const QString& descriptor, QWidget* parent = nullptr);

    // "Version <short>", with " (<build>)" when the build differs; the short version is "1.0"
    // when the information file has none.
    static QString versionText();
    static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);

    QSize sizeHint() const override { return {fixedWidth, heightForWidth(fixedWidth)}; }

    QLabel* versionLabel() const { return version_; }
    PalvenorLinkButton* websiteLink() const { return website_; }
    const QList<PalvenorLinkButton*>& helpLinks() const { return helpLinks_; }
    // None without a copyright in the information file.
    QLabel* copyrightLabel() const { return copyright_; }
    // None without acknowledgements in the information file; the view is there once it was opened.
    PalvenorLinkButton* acknowledgementsLink() const { return acknowledgementsLink_; }
    PalvenorAcknowledgementsView* acknowledgementsView() const;

private:
    void showAcknowledgements(const QString& text);

    QLabel* version_;
    PalvenorLinkButton* website_;
    QList<PalvenorLinkButton*> helpLinks_;
    QLabel* copyright_ = nullptr;
    PalvenorLinkButton* acknowledgementsLink_ = nullptr;
    QPointer<PalvenorAcknowledgementsView> acknowledgements_;
};

} // namespace palvenor
