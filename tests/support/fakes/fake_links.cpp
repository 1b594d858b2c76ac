#include "support/fakes/fake_links.h"
