#include "framework/build_variant.h"

#include <cmath>

namespace moldra {

namespace {

const BuildVariant standardVariant;
const BuildVariant* installed = nullptr;

} // namespace

float BuildVariant::roundWhole(float x) const { return std::nearbyint(x); }

bool BuildVariant::pageLayoutFactors(float*, float*) const { return false; }

void BuildVariant::showSaveToOptions(QWidget*) const { }

const BuildVariant& buildVariant() { return installed ? *installed : standardVariant; }

void setBuildVariant(const BuildVariant* variant) { installed = variant; }

} // namespace moldra
