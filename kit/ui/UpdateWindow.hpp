#pragma once

#include "kit/updates/PalvenorUpdater.hpp"
#include "kit/updates/UpdateSession.hpp"

#include <QWidget>

class QLabel;
class QProgressBar;
class QScrollArea;

namespace palvenor {

class HazelCapsuleButton;

// The window of an update cycle: the check, an update waiting to be downloaded, the download
// with its progress, and the verified file with "Show in Folder". Nothing here installs or opens
// the file. Release notes are shown as plain text.
class UpdateWindow : public QWidget {
    Q_OBJECT

public:
    // The name in the window's texts; by default the hosting application's identity.
    explicit UpdateWindow(QString appName = QString(), QWidget* parent = nullptr);

    // Makes sure the updater's cycles come to a window whenever the updater presents them: one
    // window per updater, made when first needed. The kit's update views call this.
    static void attach(PalvenorUpdater& updater);

    void setSession(const UpdateSession& session);

    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }
    QLabel* notes() const { return notes_; }
    QProgressBar* progress() const { return progress_; }
    // The trailing button (Download, Show in Folder, OK) and the one before it (Cancel, Later,
    // Done); hidden where a cycle has no such choice.
    HazelCapsuleButton* primaryButton() const { return primary_; }
    HazelCapsuleButton* secondaryButton() const { return secondary_; }

Q_SIGNALS:
    // Stop, put aside or close the cycle.
    void dismissRequested();
    void downloadRequested();
    void showInFolderRequested(const QString& file);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setButtons(const QString& primary, const QString& secondary);

    QString appName_;
    UpdateSession session_;
    QLabel* title_;
    QLabel* message_;
    QProgressBar* progress_;
    QScrollArea* notesArea_;
    QLabel* notes_;
    HazelCapsuleButton* secondary_;
    HazelCapsuleButton* primary_;
};

} // namespace palvenor
