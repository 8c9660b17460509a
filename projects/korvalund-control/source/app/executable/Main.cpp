/*
 * Generates the program's entry point, which creates and runs the application object.
 */
#include "app/Application.h"

START_JUCE_APPLICATION(tamberly::Application)
