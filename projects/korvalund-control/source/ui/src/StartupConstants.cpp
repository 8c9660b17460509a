/*
 * Names the preset picker's starting folder inside the user's documents, without creating it.
 */
#include "ui/StartupConstants.h"

namespace tamberly::startupConstants
{

juce::File presetFilePickerDefaultDirectory()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Korvalund Control 2");
}

} // namespace tamberly::startupConstants
