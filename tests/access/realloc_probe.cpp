#define LUMO_REALLOC_PROBE_INTERPOSE
#include "support/realloc_probe.hpp"
