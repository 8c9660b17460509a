#pragma once

// The interface texts in the interface language. The language is chosen on the first lookup (the
// command line's, else the system's, else English) and kept for the rest of the run. Any thread.

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly
{

// The message of `key` in the interface language, else in English, else "MISSING TRANSLATION".
juce::String localise(const juce::Identifier& key);

// The message of `key` in the interface language, else in English; nothing when no table has it.
// This is the model's translator: the application installs it with
// `modelLocalisation::setTranslator(tamberly::findMessage)`.
std::optional<juce::String> findMessage(const juce::Identifier& key);

// Forgets the chosen language, so that the next lookup chooses it again. Tests only: the interface
// keeps one language for the whole run.
void forgetInterfaceLanguage();

} // namespace tamberly
