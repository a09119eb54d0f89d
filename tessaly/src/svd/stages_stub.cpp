#include "svd/stages.hpp"

// Placeholders until the stages are written; the loader already calls them in order.
namespace tessaly {

void CheckAndUpdateRegistersSizes(TopArchitecture&) {}
void GenerateArrayRegister(TopArchitecture&) {}
void InheritsComponents(TopArchitecture&) {}

}  // namespace tessaly
