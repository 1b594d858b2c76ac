#include "support/fakes/fake_storage_status.h"
