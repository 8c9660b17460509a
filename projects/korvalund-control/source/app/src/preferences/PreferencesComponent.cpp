#include "app/PreferencesComponent.h"

namespace tamberly
{

namespace
{
// The side list of categories and one category page beside it.
constexpr int minimumWidth = 640;
} // namespace

PreferencesComponent::PreferencesComponent(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , modalHost(model, dispatcher)
{
    setComponentID("preferencesComponent");
    modalHost.setAlwaysOnTop(true);
    addChildComponent(modalHost);
}

PreferencesComponent::~PreferencesComponent()
{
    removeChildComponent(&modalHost);
}

void PreferencesComponent::resized()
{
    modalHost.setBounds(getLocalBounds());
}

int PreferencesComponent::getMinimumWidth() const
{
    return minimumWidth;
}

} // namespace tamberly
