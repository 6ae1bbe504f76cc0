/*
 * Resolves a node path by searching from the instance root.
 */
#include "engine/assets/AssetContext.h"

#include "engine/scene/Node.h"

namespace engine {

Node* AssetContext::FindInInstance(std::string_view path) const { return m_root.Find(path); }

}  // namespace engine
