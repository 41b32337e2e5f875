/*
 * Renders registered views to PNG files and reports those that did not appear, and supplies the
 * host widget, empty secret store and background jobs for building such views. Each batch goes
 * through the same steps: old files are removed, the kit renders, then the expected paths are
 * looked up.
 */
#include "app/design/SnapshotRendering.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include "app/bridge/BackgroundJobs.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo {

using palvenor::PalvenorSnapshot::Options;

QStringList renderSnapshots(const palvenor::PalvenorSnapshotRegistry& views, const Options& options,
                            const QStringList& themes) {
    namespace snapshot = palvenor::PalvenorSnapshot;
    QStringList missing;
    if (!options.outputDirectory) return missing;
    const QDir folder(*options.outputDirectory);
    // Files of an earlier run are removed first, so that only this run's files count as written.
    auto file = [&](const QString& name) { return folder.filePath(name + QStringLiteral(".png")); };
    auto expect = [&](const QStringList& names, const auto& renderAll) {
        QStringList wanted;
        for (const QString& name : names) {
            // A name the filter leaves out is neither removed nor expected, so it is not reported
            // as missing.
            if (!snapshot::shouldRender(name, options.onlyNames)) continue;
            QFile::remove(file(name));
            wanted.append(file(name));
        }
        renderAll();
        for (const QString& path : wanted) {
            if (!QFileInfo::exists(path)) missing.append(path);
        }
    };
    for (const auto& view : views.views()) {
        // The kit gets the bare view name here, so these suffixes must match the files it writes:
        // a view "rank" is expected as rank-light.png and rank-dark.png. For a theme the full name
        // is passed instead.
        expect({view.name + QStringLiteral("-light"), view.name + QStringLiteral("-dark")}, [&] {
            snapshot::renderLightAndDark(view.make, view.name, folder.path(), std::nullopt, view.width, view.height,
                                         options);
        });
        for (const QString& theme : themes) {
            const QString name = view.name + QLatin1Char('-') + theme;
            expect({name}, [&] {
                snapshot::renderThemed(view.make, name, theme, folder.path(), std::nullopt, view.width, view.height,
                                       options);
            });
        }
    }
    return missing;
}

namespace {

class NoSecrets final : public SecretStore {
public:
    // A value just set still reads as absent, because set keeps nothing.
    std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
    void set(std::string_view, std::string_view) override {}
    void remove(std::string_view) override {}
};

}

std::shared_ptr<SecretStore> snapshotSecrets() { return std::make_shared<NoSecrets>(); }

// The host has no parent, so the caller owns it.
QWidget* snapshotHost() {
    auto* host = new QWidget();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return host;
}

// The jobs are deleted when owner emits destroyed, just before its children are destroyed. The
// reference must not be used after that, and owner must not be null, as nothing else deletes the
// jobs.
BackgroundJobs& snapshotJobs(QObject* owner) {
    auto* jobs = new BackgroundJobs();
    QObject::connect(owner, &QObject::destroyed, [jobs] { delete jobs; });
    return *jobs;
}

}
