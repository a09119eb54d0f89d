/*
 * Returns a view of the schema text without copying it.
 */
#include "tessaly/builtin_schema.hpp"

namespace tessaly {

namespace resources {
extern const std::string_view svd_schema;
}  // namespace resources

std::string_view BuiltinSvdSchema() { return resources::svd_schema; }

}  // namespace tessaly
