/*
 * Registers a snapshot builder that puts the pane and its view model on a host widget, fills in
 * the API details and generates a key.
 */
#include "app/appleads/AppleAdsSnapshots.hpp"

#include "app/appleads/AppleAdsSettingsView.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/design/SnapshotRendering.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

void registerAppleAdsSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    // The builder captures nothing, so it can run long after this function has returned.
    registry.add({QStringLiteral("AppleAdsSettings"),
                  [] {
                      auto now = std::make_shared<SystemNow>();
                      EngineContainer container = SnapshotWorld::emptyEngine(now);
                      auto* host = snapshotHost();
                      // A test or sync fails as it does without a connection.
                      auto* model = new AppleAdsSettingsViewModel(
                          container, snapshotSecrets(),
                          [](const AppleAdsCredentials&) { return SnapshotWorld::unconnectedAppleAds(); },
                          snapshotJobs(host), now, host);
                      // Model and view are both children of the host, so returning the host hands
                      // over all they need.
                      host->layout()->addWidget(new AppleAdsSettingsView(*model, host));
                      // The pane is already connected, so these values reach its fields through
                      // the model's signals.
                      model->setClientId("SEARCHADS.1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d");
                      model->setTeamId("SEARCHADS.1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d");
                      model->setKeyId("8f2c1d7e-3b4a-4c5d-9e6f-0a1b2c3d4e5f");
                      model->generateKey();
                      return host;
                  },
                  480, 560});
}

}
