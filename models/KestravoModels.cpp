#include "models/KestravoModels.hpp"
