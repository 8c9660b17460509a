#pragma once

// The behaviour that watches a device's factory-test signals. It subscribes through the context
// when it is made; whoever keeps it only keeps it alive.

namespace vov::kdp
{

class FactoryTestBehaviour
{
public:
    virtual ~FactoryTestBehaviour() = default;
};

// For devices without factory-test signals: watches nothing.
class NotImplementedFactoryTestBehaviour final : public FactoryTestBehaviour
{
};

} // namespace vov::kdp
