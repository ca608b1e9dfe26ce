// The list printers are templates; this unit keeps the module's header honest.
#include "Print.hpp"
