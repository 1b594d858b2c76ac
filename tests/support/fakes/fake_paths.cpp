#include "support/fakes/fake_paths.h"
