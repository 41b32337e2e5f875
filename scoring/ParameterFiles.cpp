/*
 * Selects the shipped JSON resources whose names begin with a prefix and pairs each name with its
 * content.
 */
#include "scoring/ParameterFiles.hpp"

#include "resources/Resources.hpp"

namespace kestravo::parameterfiles {

std::vector<File> bundled(std::string_view prefix) {
    std::vector<File> files;
    for (auto name : resources::names()) {
        if (name.starts_with(prefix) && name.ends_with(".json")) files.push_back({name, *resources::find(name)});
    }
    return files;
}

}
