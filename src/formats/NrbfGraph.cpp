#include "formats/NrbfGraph.h"

namespace kelno::formats::nrbf {

const Value* ClassObject::Member(std::string_view name) const {
    const std::vector<std::string>& names = Metadata->MemberNames;
    for (size_t i = 0; i < names.size() && i < Values.size(); ++i)
        if (names[i] == name) return &Values[i];
    return nullptr;
}

const Object* Graph::Find(int32_t id) const {
    auto found = Objects.find(id);
    return found == Objects.end() ? nullptr : &found->second;
}

}  // namespace kelno::formats::nrbf
