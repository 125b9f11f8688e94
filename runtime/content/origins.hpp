// Where each object and component of a load came from: the file and JSON path of every declaration that set
// something on it, the first that made it to the last that changed it (a prefab's entry, then the instance
// entry that used the prefab, then the overrides). A place inside a prefab reads through the instances that
// hold it: "/objects/3 > prefabs/Treadmill.json /object/children/0" in the scene's file. Tools that report on
// built content (the content check) read this beside the built trees instead of reading the JSON again.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rt {

class Object;
class Component;

struct ContentPlace {
    std::string file, path;
};

class ContentOrigins {
  public:
    // Every declaration, first to last; empty for something the load did not build.
    const std::vector<ContentPlace>& of(const Object& o) const { return find(objects_, &o); }
    const std::vector<ContentPlace>& of(const Component& c) const { return find(components_, &c); }
    // The last declaration that changed it: where a fault in it is best mended.
    const ContentPlace* place(const Object& o) const { return last(of(o)); }
    const ContentPlace* place(const Component& c) const { return last(of(c)); }

    // For the loader.
    void add(const Object& o, ContentPlace p) { objects_[&o].push_back(std::move(p)); }
    void add(const Component& c, ContentPlace p) { components_[&c].push_back(std::move(p)); }

  private:
    template <class K>
    static const std::vector<ContentPlace>& find(const std::map<const K*, std::vector<ContentPlace>>& m,
                                                 const K* key) {
        static const std::vector<ContentPlace> none;
        auto it = m.find(key);
        return it == m.end() ? none : it->second;
    }
    static const ContentPlace* last(const std::vector<ContentPlace>& v) {
        return v.empty() ? nullptr : &v.back();
    }

    std::map<const Object*, std::vector<ContentPlace>> objects_;
    std::map<const Component*, std::vector<ContentPlace>> components_;
};

}  // namespace rt
