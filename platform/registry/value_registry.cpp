/*
 * Implements RegWrite once for every registry that holds its own values: parseRegWrite reads the
 * arguments and the subclass's setValue stores the result.
 */
#include "platform/registry/value_registry.h"

#include "platform/registry/reg_write.h"

namespace tovrin::platform {

bool ValueRegistry::RegWrite(const std::string& name, const std::string& value,
                             const std::string& type, std::string* error) {
    const auto request = parseRegWrite(name, value, type, error);
    return request && setValue(request->key.toString(), request->valueName, request->value, error);
}

}  // namespace tovrin::platform
