/*
 * Creates each state container from its factory at the first lookup and owns it; the destructor
 * closes and deletes them in reverse creation order.
 */
#include "core/registry.h"

#include <stdexcept>
#include <string>

Registry::~Registry()
{
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
        (*it)->close();
        delete *it;
    }
}

CubitBase *Registry::lookup(std::type_index type)
{
    if (const auto found = m_instances.find(type); found != m_instances.end())
        return found->second;
    const auto factory = m_factories.find(type);
    if (factory == m_factories.end())
        throw std::logic_error(std::string("No container registered for ") + type.name());
    CubitBase *instance = factory->second();
    // Cached before the signal, so a slot on created that looks up the same type gets this
    // instance instead of a second one.
    m_instances.emplace(type, instance);
    m_creationOrder.push_back(instance);
    Q_EMIT created(instance);
    return instance;
}
