#pragma once

#include "core/cubit.h"

#include <QObject>

#include <functional>
#include <map>
#include <typeindex>
#include <vector>

// Hands out the application's state containers by type. Each is created by its factory at the
// first lookup (the moment matters: creating some containers starts their loading) and closed,
// newest first, when the registry goes away.
class Registry : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Registry() override;

    template <typename T>
    void registerFactory(std::function<T *()> factory)
    {
        m_factories[typeid(T)] = [factory = std::move(factory)]() -> CubitBase * { return factory(); };
    }

    template <typename T>
    T *get()
    {
        return static_cast<T *>(lookup(typeid(T)));
    }

    // True once the container of that type exists; never creates it.
    template <typename T>
    bool isCreated() const
    {
        return m_instances.contains(typeid(T));
    }

Q_SIGNALS:
    void created(CubitBase *container);

private:
    CubitBase *lookup(std::type_index type);

    std::map<std::type_index, std::function<CubitBase *()>> m_factories;
    std::map<std::type_index, CubitBase *> m_instances;
    std::vector<CubitBase *> m_creationOrder;
};
