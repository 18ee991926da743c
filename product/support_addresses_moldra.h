// Moldra's own addresses for reports, installed as the product's settings
// when the application object is made.
#pragma once

#include "framework/support_addresses.h"

namespace moldra {

SupportAddresses moldraSupportAddresses();

} // namespace moldra
