#include "support/fakes/fake_reachability.h"
