// The object of the bridge's doors that live in their headers alone: through it the ring check
// sees what they read.
#include "app/bridge/LiveQuery.hpp"
#include "app/bridge/MergedWrites.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "app/bridge/PublishedValue.hpp"
#include "app/bridge/WorkAhead.hpp"
