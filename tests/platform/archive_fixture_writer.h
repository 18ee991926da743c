// Test-only: writes archives the way older versions of the system did, so
// that the readers of old layouts can be tested.
//
//   ArchiveFixtureWriter w;
//   // a "Circle" whose "Graphic" part has the version-300 layout
//   w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "Circle", 0 }, { "Graphic", 300 } },
//       [](Archiver& a) { a.encodeValuesOfObjCTypes("i", id); ... }));
//   // a real object whose classes are recorded with other versions
//   w.setClassVersion("Graphic", 420);
//   w.encodeObject(realCircle);
//   Unarchiver reader(w.archiverData());
//
// It can also append raw bytes, for damaged archives.
#pragma once

#include "platform/archiver.h"
#include "platform/object.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace moldra {

class ArchiveFixtureWriter : public Archiver {
public:
    using Body = std::function<void(Archiver&)>;
    using ClassChain = std::vector<std::pair<std::string, int>>;

    // Records `version` for the class name instead of its registered version.
    void setClassVersion(std::string name, int version) { versions_[std::move(name)] = version; }

    // An object that archives as an instance of the chain's first class, with
    // the chain's classes and versions (most derived first, the root left
    // out), and whose body is whatever `body` writes.
    static ObjectPtr legacyObject(ClassChain chain, Body body)
    {
        return std::make_shared<LegacyObject>(std::move(chain), std::move(body));
    }

    // The list class of old archives: "List", version 0, a count and then each
    // element as an object.
    static ObjectPtr legacyList(std::vector<ObjectPtr> elements)
    {
        return legacyObject({ { "List", 0 } }, [elements = std::move(elements)](Archiver& a) {
            a.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(elements.size()));
            for (const ObjectPtr& e : elements)
                a.encodeObject(e);
        });
    }

    // The colour record of archives below class version 400 (read back with
    // Unarchiver::decodeLegacyColor): "ffff" red, green, blue, alpha.
    void encodeLegacyColor(float red, float green, float blue, float alpha = 1)
    {
        encodeValuesOfObjCTypes("ffff", red, green, blue, alpha);
    }

    void appendRaw(const QByteArray& bytes) { appendRawBytes(bytes); }
    // Writes objects nested deeper than any reader takes.
    void liftDepthLimit() { depthLifted_ = true; }
    static QByteArray u32(std::uint32_t v)
    {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xff));
        return b;
    }

protected:
    int depthLimit() const override { return depthLifted_ ? 1 << 30 : Archiver::depthLimit(); }
    int versionForClass(const ClassInfo& info) const override
    {
        auto it = versions_.find(info.name());
        return it != versions_.end() ? it->second : Archiver::versionForClass(info);
    }

private:
    bool depthLifted_ = false;
    class LegacyObject : public Object {
    public:
        LegacyObject(ClassChain chain, Body body)
            : body_(std::move(body))
        {
            const ClassInfo* super = &Object::staticClassInfo();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                infos_.push_back(std::make_unique<ClassInfo>(it->first, super, it->second, ClassInfo::Factory()));
                super = infos_.back().get();
            }
        }
        const ClassInfo& classInfo() const override { return *infos_.back(); }
        void encodeWithCoder(Archiver& coder) const override { body_(coder); }

    private:
        std::vector<std::unique_ptr<ClassInfo>> infos_;
        Body body_;
    };

    std::map<std::string, int, std::less<>> versions_;
};

} // namespace moldra
