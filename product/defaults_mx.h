// The product's defaults: its registered keys on top of the framework's
// table, the initial colours that new graphics take, and the alpha switch.
#pragma once

#include "framework/defaults_kn.h"

#include <memory>

namespace moldra {

class DefaultsMX : public DefaultsKN {
    MOLDRA_OBJECT(DefaultsMX)
public:
    DefaultsMX() = default;

    // The process's defaults object, of this class when this asks first.
    static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsMX>(); }

    // The framework's keys, then the product's in their registration order;
    // a product key replaces a framework key of the same name. Every value is
    // text ("yes"/"no" for booleans) except the colours, which are archived
    // colours.
    static void loadDictionary(DefaultsDictionary& dictionary);

    // What the class does before its first use, and what the application
    // calls at start-up before anything reads a default: registers the table
    // as the registration domain of UserDefaults::standard(), then has colours
    // ignore alpha unless "AllowAlpha" reads true.
    static void registerDefaults();
};

} // namespace moldra
