#include "link_support.h"

void LinkTestEnvironment() {}
