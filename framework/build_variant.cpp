/*
 * Supplies the standard hook answers and selects the variant: installedVariant is
 * constant-initialised to null, so a library's static initialiser may set it, and null selects
 * standardVariant again.
 */
#include "framework/build_variant.h"

#include <cmath>

namespace moldra {

namespace {

const BuildVariant standardVariant;
const BuildVariant* installedVariant = nullptr;

} // namespace

float BuildVariant::roundWhole(float x) const { return std::nearbyint(x); }

bool BuildVariant::pageLayoutFactors(float*, float*) const { return false; }

void BuildVariant::showSaveToOptions(QWidget*) const { }

const BuildVariant& buildVariant() { return installedVariant ? *installedVariant : standardVariant; }

void setBuildVariant(const BuildVariant* variant) { installedVariant = variant; }

} // namespace moldra
